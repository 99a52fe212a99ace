/*
 * Shows one skill at a time and sells its next level. init builds the widgets, and later changes
 * of view go through selectSkill, which moves the marker, redraws the tree and fills _purchase
 * with the price and level on show. buy works from that record: it checks the wallet, pays, raises
 * the level and calls selectSkill again, so the screen and the next purchase start from the new
 * level. Widgets that could not be made stay null and are tested before use.
 */
#include "src/screens/UpgradeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Text.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/services/Analytics.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"

const engine::Color4B UpgradeLayer::kLevelReachedColour(255, 172, 24, 255);
const engine::Color4B UpgradeLayer::kLevelGreyColour(150, 150, 150, 255);
const engine::Color4B UpgradeLayer::kCostColour(251, 240, 151, 255);
const engine::Color4B UpgradeLayer::kShortColour(255, 0, 0, 255);

namespace {

constexpr const char* kFont = "arial-bold.ttf";
// Indexed by the integer value of SkillType: init casts a position in this array back to a
// SkillType for the click, so the order here must match the enum.
constexpr const char* kSkillButtons[SkillManager::kSkillCount] = {"btnSkillCharacter", "btnSkillShuriken",
                                                                  "btnSkillBurrowed", "btnSkillDash"};
// Where the level texts "1" to "7" stand on the tree, in the panel.
const engine::Vec2 kLevelPositions[UpgradeLayer::kTreeLevels] = {
    {1085, -420}, {1178, -390}, {1087, -349}, {1175, -317}, {1087, -274}, {1177, -245}, {1132, -183}};
constexpr float kLiftOfMaxedTitle = 5.0f;

engine::ui::Text* makeText(const std::string& text, float size, const engine::Color4B& colour) {
    engine::ui::Text* label = engine::ui::Text::create(text, kFont, size);
    if (label) label->setTextColor(colour);
    return label;
}

engine::Sprite* frameSprite(const char* frame) {
    return engine::Sprite::createWithSpriteFrameName(frame);
}

// A missing key or a value that is not a number reads as 0, so a step without "gold_cost" costs no
// gold.
int intMember(const engine::ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() || !found->second.isNumber() ? 0 : found->second.asInt();
}

std::string withCommas(int amount) {
    std::string digits = std::to_string(amount);
    return Commons::convertString(digits);
}

// Holds up to 31 characters and cuts off the rest; the longest result here, such as
// "skill_4_desc", has 12.
std::string formatted(const char* pattern, int number) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

}  // namespace

bool UpgradeLayer::init() {
    // 1. A dark popup; the panel and its buttons.
    if (!BaseLayer::init(200.0f)) return false;
    _parentNode = getChildByName("parentNode");
    // The steps below add children to the panel without testing it, so an empty node stands in
    // when the description has none.
    if (!_parentNode) {
        _parentNode = engine::Node::create();
        addChild(_parentNode, 0, "parentNode");
    }
    auto button = [this](const char* name) { return dynamic_cast<BaseButton*>(_parentNode->getChildByName(name)); };
    for (int i = 0; i < SkillManager::kSkillCount; ++i) _skillButtons[std::size_t(i)] = button(kSkillButtons[i]);
    _btnUpgrade = button("btnUpgrade");
    _btnMaxed = button("btnMaxed");

    // 2-4. The buy button's price, the stat texts, the maxed button.
    decorateBuyButton();
    addStatTexts();
    if (_btnMaxed) {
        _btnMaxed->setTouchEnabled(false);
        if (engine::Label* title = _btnMaxed->getTitleRenderer())
            title->setPositionY(title->getPositionY() + kLiftOfMaxedTitle);
    }

    // 5. The selection marker, the skill's picture and its description.
    _marker = frameSprite("btn_skill_enable");
    if (_marker) {
        if (BaseButton* first = _skillButtons[0]) _marker->setPosition(first->getPosition());
        // Over the panel, under the skill buttons (z 2 in the description): it frames the one shown.
        _parentNode->addChild(_marker, 1);
    }
    _picture = engine::Sprite::create();
    if (_picture) {
        _picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _picture->setPosition(engine::Vec2(607, -310));
        _parentNode->addChild(_picture);
    }
    _description = makeText("", 20, engine::Color4B(67, 29, 6, 255));
    if (_description) {
        _description->setTextAreaSize(engine::Size(820, 0));
        // The top left corner is pinned, so a longer description grows downwards from the same
        // first line.
        _description->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        _description->setPosition(engine::Vec2(205, -510));
        _parentNode->addChild(_description);
    }

    // 6. The tree and its level texts.
    initUpgradeTree();

    // 7. Each skill button shows its skill; the character first.
    for (int i = 0; i < SkillManager::kSkillCount; ++i) {
        if (BaseButton* skill = _skillButtons[std::size_t(i)]) {
            skill->addClickEventListener([this, i](engine::Ref*) { selectSkill(static_cast<SkillType>(i)); });
        }
    }
    if (_btnUpgrade) _btnUpgrade->addClickEventListener([this](engine::Ref*) { buy(); });
    // Comes last because it writes to the marker, the texts, the tree and the buy button made
    // above; it also fills _purchase before the first click can reach buy.
    selectSkill(SkillType::CHARACTER);
    return true;
}

void UpgradeLayer::decorateBuyButton() {
    if (!_btnUpgrade) return;
    auto icon = [this](const char* frame, const engine::Vec2& at, float scale) {
        if (engine::Sprite* sprite = frameSprite(frame)) {
            sprite->setPosition(at);
            sprite->setScale(scale);
            _btnUpgrade->addChild(sprite);
        }
    };
    icon("ic_up", {30, 45}, 1.0f);
    icon("ic_gold", {160, 58}, 0.4f);
    icon("ic_diamond", {160, 28}, 0.3f);
    auto cost = [this](const engine::Vec2& at) {
        engine::ui::Text* text = makeText("", 20, kCostColour);
        if (!text) return text;
        // The right edge is pinned at x 140, so a longer price grows to the left, away from its
        // currency icon at x 160.
        text->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        text->setPosition(at);
        _btnUpgrade->addChild(text);
        return text;
    };
    _goldCost = cost({140, 61});
    _gemCost = cost({140, 31});
}

void UpgradeLayer::addStatTexts() {
    for (engine::ui::Text*& stat : _statTexts) {
        stat = makeText("", 15, engine::Color4B(0, 0, 0, 255));
        if (!stat) continue;
        stat->setTextAreaSize(engine::Size(160, 0));
        stat->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        stat->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        stat->setPosition(engine::Vec2(1127, -475));
        _parentNode->addChild(stat);
    }
}

void UpgradeLayer::initUpgradeTree() {
    _tree = SpineManager::getInstance()->newAnim(kTreeSkeleton, 1.0f);
    if (_tree) {
        _tree->setPosition(engine::Vec2(1130, -320));
        _tree->setScale(0.9f);
        _parentNode->addChild(_tree);
    }
    // The texts exist even when the skeleton does not, so the level can still be read from their
    // colours. They sit at z 1 to stay above the tree.
    for (int i = 0; i < kTreeLevels; ++i) {
        engine::ui::Text* level = makeText(std::to_string(i + 1), 30, kLevelGreyColour);
        _levelTexts[std::size_t(i)] = level;
        if (!level) continue;
        level->setPosition(kLevelPositions[i]);
        _parentNode->addChild(level, 1);
    }
}

// An index outside the skills is ignored before anything changes, which also guards the array
// accesses below.
void UpgradeLayer::selectSkill(SkillType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= SkillManager::kSkillCount) return;
    // 1-2. Marker and description.
    if (_marker && _skillButtons[std::size_t(index)]) _marker->setPosition(_skillButtons[std::size_t(index)]->getPosition());
    // Description keys count from 1 while picture frames count from 0: the first skill uses
    // "skill_1_desc" and "bg_skill_0".
    if (_description)
        _description->setString(LanguageManager::getInstance()->getString(formatted("skill_%d_desc", index + 1)));
    // 3. The tree at the skill's level.
    SkillManager* skills = SkillManager::getInstance();
    const int level = skills->getSkillLevel(type);
    showTree(level);
    // 4-5. What comes next, and what the buy button buys.
    _purchase = Purchase{type, 0, 0, level};
    showNextStep(skills->getCurrentUpgradeSkillData(type));
    // 6. The picture.
    const std::string picture = formatted("bg_skill_%d", index);
    // A frame that is not in the cache leaves the picture as it was.
    if (_picture && engine::SpriteFrameCache::getInstance().hasSpriteFrame(picture)) _picture->setSpriteFrame(picture);
}

// Each reached level loops its own animation on its own track, so they play together. At level 3,
// tracks 0 to 2 play "1", "2" and "3", those three texts take the reached colour and the other
// four are grey.
void UpgradeLayer::showTree(int level) {
    if (_tree) {
        // Tracks left from a skill of higher level would go on playing, and clearing them alone
        // leaves the skeleton in its last pose; the setup pose removes that too.
        _tree->clearTracks();
        _tree->setToSetupPose();
    }
    for (int i = 0; i < kTreeLevels; ++i) {
        const bool reached = i < level;
        if (reached && _tree) _tree->setAnimation(i, std::to_string(i + 1), true);
        if (engine::ui::Text* text = _levelTexts[std::size_t(i)])
            text->setTextColor(reached ? kLevelReachedColour : kLevelGreyColour);
    }
}

void UpgradeLayer::showNextStep(const engine::Value& step) {
    // A step that is not a map is how the end of the upgrades is recognised. The maxed button then
    // takes the place of the buy button, and the costs stay 0.
    if (step.getType() != engine::Value::Type::MAP) {
        // The last step: nothing to buy.
        if (_btnUpgrade) _btnUpgrade->setVisible(false);
        if (_btnMaxed) {
            _btnMaxed->setVisible(true);
            _btnMaxed->setEnabled(false);
        }
        for (engine::ui::Text* stat : _statTexts) {
            if (stat) stat->setVisible(false);
        }
        return;
    }
    const engine::ValueMap& next = step.asValueMap();
    _purchase.gems = intMember(next, "diamond_cost");
    _purchase.gold = intMember(next, "gold_cost");
    if (_gemCost) {
        _gemCost->setString(withCommas(_purchase.gems));
        // Red only when the wallet is below the price; an exact match can be bought. buy applies
        // the same comparison, so colour and outcome agree.
        _gemCost->setTextColor(Commons::getCurrentGem() < _purchase.gems ? kShortColour : kCostColour);
    }
    if (_goldCost) {
        _goldCost->setString(withCommas(_purchase.gold));
        _goldCost->setTextColor(Commons::getCurrentGold() < _purchase.gold ? kShortColour : kCostColour);
    }
    auto stats = next.find("stats");
    if (stats != next.end() && stats->second.getType() == engine::Value::Type::MAP) showStats(stats->second.asValueMap());
    if (_btnUpgrade) _btnUpgrade->setVisible(true);
    if (_btnMaxed) _btnMaxed->setVisible(false);
}

void UpgradeLayer::showStats(const engine::ValueMap& stats) {
    // By name, at most one per stat text.
    std::vector<std::string> names;
    for (const auto& [name, value] : stats) {
        if (value.isNumber()) names.push_back(name);
    }
    // Sorting gives each stat a fixed place whatever order the map yields; cutting the list to the
    // number of texts keeps the indexing below in range.
    std::sort(names.begin(), names.end());
    if (names.size() > _statTexts.size()) names.resize(_statTexts.size());
    if (names.empty()) return;
    engine::ui::Text* first = _statTexts[0];
    engine::ui::Text* second = _statTexts[1];
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (engine::ui::Text* text = _statTexts[i]) {
            // A maxed skill shown before this one may have hidden the texts, so they are made
            // visible again here.
            text->setVisible(true);
            text->setString(statText(names[i], stats.at(names[i]).asDouble()));
        }
    }
    if (!first) return;
    if (names.size() == 1) {
        first->setPositionY(-485);
        if (second) second->setVisible(false);
        return;
    }
    // Two: the first reads from its bottom up, the second stands above it.
    first->setPositionY(-495);
    first->setTextVerticalAlignment(engine::TextVAlignment::BOTTOM);
    if (second) {
        // Needs the first text's string set already, since its height decides the gap. With a
        // height of 40 the second centre lands at -495 + 20 + 20 = -455.
        second->setPositionY(first->getPositionY() + first->getContentSize().height / 2.0f + 20.0f);
        second->setTextVerticalAlignment(engine::TextVAlignment::TOP);
    }
}

std::string UpgradeLayer::statText(const std::string& stat, double value) {
    const LanguageManager* texts = LanguageManager::getInstance();
    // A step of 1.5 must not read as 2: only whole amounts lose their decimals.
    char amount[32];
    // The tolerance lets a value such as 2.0000001 count as whole. 2.0 gives "+2" and 1.5 gives
    // "+1.5"; a negative value brings its own sign, so only a space goes before it.
    if (std::fabs(value - std::round(value)) < 1e-6) {
        std::snprintf(amount, sizeof amount, "%lld", std::llround(value));
    } else {
        std::snprintf(amount, sizeof amount, "%.1f", value);
    }
    std::string text = texts->getString(stat) + (value > 0.0 ? " +" : " ") + amount;
    // The text after the amount comes from a second key, the stat's name with "_value" added;
    // "life" has none added.
    if (stat != "life") text += texts->getString(stat + "_value");
    return text;
}

void UpgradeLayer::buy() {
    // A copy, because selectSkill below overwrites _purchase with the following step while the
    // level just bought from is still needed for the quest.
    const Purchase step = _purchase;
    // 1. A short wallet: the refusal, nothing else.
    if (Commons::getCurrentGem() < step.gems || Commons::getCurrentGold() < step.gold) {
        const std::string message = LanguageManager::getInstance()->getString(kNotEnoughMoney);
        if (DialogLayer* box = DialogLayer::create(message, {}, {}, false)) LayerManager::getInstance()->pushLayer(box, true);
        return;
    }
    // 2. Seven levels at most, whatever the configuration holds.
    if (step.level >= kTreeLevels) return;
    SoundUtils::playSound(kUpgradeSound);
    if (step.gems > 0) Commons::useGem(step.gems);
    if (step.gold > 0) Commons::useGold(step.gold);
    SkillManager::getInstance()->upgradeSkill(step.skill);
    // Has to follow both the payment and the upgrade: it reads the level and the next step again
    // and colours the new price against the reduced wallet.
    selectSkill(step.skill);
    const int skill = static_cast<int>(step.skill);
    Analytics::Event::upgradeSkill(formatted("skill_%d", skill).c_str());
    // The quantity is the level reached, not the number of levels bought: going from 2 to 3
    // reports 3, with the skill's index as the target.
    QuestManager::getInstance()->addQuestProgress(
        QuestTargetType::SKILL_LEVEL,
        engine::ValueMap{{"quantity", engine::Value(step.level + 1)}, {"target", engine::Value(skill)}});
}
