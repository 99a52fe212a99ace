// The stage scene's answers to the supporters and the bosses: the kill count, the five settle
// events of a boss's rewards, the ghost's reward (also the item buttons' videos), the immortal and
// the lives it grants, and the text that flies to the HUD with them.

#include "src/scene/GameLayer.h"

#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/platform/UserDefault.h"
#include "src/enemies/SupporterLocation.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/BaseButton.h"
#include "src/ui/WidgetText.h"

using engine::Value;

namespace {

constexpr const char* kLocationEvent = "location_ghost_geisha_ev";
constexpr const char* kImmortalsTodaySetting = "immortal_receive_day";
constexpr const char* kGhostCheckPointName = "ghost_ads_check_point";
constexpr const char* kRevivalGhostName = "ghost_2life_2";
constexpr const char* kCheckPointGhostName = "ghost_2life_1";
constexpr int kFlyingTextZOrder = 1000;
constexpr float kFlyingSeconds = 1.0f;

enum GhostReward { TWO_LIVES = 0, IMMORTAL = 1, CHECKPOINT = 2 };

bool flag(const engine::ValueMap& values, const char* key) {
    auto found = values.find(key);
    return found != values.end() && found->second.asBool();
}

float number(const engine::ValueMap& values, const char* key) {
    auto found = values.find(key);
    return found != values.end() ? found->second.asFloat() : 0.0f;
}

void reportGhostReward(int type, float x) {
    FireUtils::Analytics::logEvent(kLocationEvent, {{"location_ghost_geisha_ev_level", Analytics::Property::getCurrentLevel()},
                                                    {"location_ghost_geisha_ev_type", type},
                                                    {"location_ghost_geisha_ev_location", supporterLocation(x)}});
}

void removeNamed(engine::Node* parent, const char* name) {
    if (!parent) return;
    if (engine::Node* node = parent->findChildByName(name)) node->removeFromParent();
}

}  // namespace

void GameLayer::onEnemyDie() { ++_kills; }

// ---- a boss's rewards: each kind settled sets its flag; the frame wins once all five are set

void GameLayer::receiGold() { _bossGoldReceived = true; }
void GameLayer::receiGem() { _bossGemReceived = true; }
void GameLayer::receiWeapon() { _bossWeaponReceived = true; }
void GameLayer::receiImmortal() { _bossImmortalReceived = true; }
void GameLayer::receiCheckPoint() { _bossCheckPointReceived = true; }

// ---- the ghost's reward, after its video was watched

void GameLayer::adsGhost(const std::string&, const Value& offer) {
    const engine::ValueMap values = offer.getType() == Value::Type::MAP ? offer.asValueMap() : engine::ValueMap();
    const engine::Vec2 at(number(values, "x"), number(values, "y"));
    // A checkpoint where the offer was taken, unless the hero stands by the map's last one.
    auto checkPointUnlessNear = [this, &at] {
        engine::Node* hero = getHero();
        if (hero && isNearLastCheckPoint(hero->getPosition())) return false;
        placeCheckPoint(at, false);
        return true;
    };
    // 1. The ghost's checkpoint first, whatever else it held.
    if (flag(values, "is_checkpoint")) {
        reportGhostReward(CHECKPOINT, at.x);
        Analytics::Event::watchVideo(0, 0, "ghost_checkpoint");
        if (!checkPointUnlessNear()) return;
        runWhenUnlocked([this] { removeNamed(_mapNode, kGhostCheckPointName); });
        QuestManager::getInstance()->addQuestProgress(QuestTargetType::GHOST_SUPPORTER_AD,
                                                      {{"quantity", Value(1)}, {"title", Value("CheckPoint")}});
        return;
    }
    // 2. The checkpoint button's video.
    if (flag(values, "is_use_checkpoint")) {
        Analytics::Event::watchVideo(Commons::getCheckPoint(), 0, "btn_checkpoint_ads");
        checkPointUnlessNear();
        return;
    }
    // 3. The immortal button's video.
    if (flag(values, "is_use_immortal")) {
        startImmunity();
        Analytics::Event::watchVideo(Commons::getImmortal(), 0, "btn_immortal_ads");
        return;
    }
    removeNamed(_mapNode, kRevivalGhostName);
    removeNamed(_mapNode, kCheckPointGhostName);
    // 4. The ghost's immortal.
    if (flag(values, "is_immortal")) {
        reportGhostReward(IMMORTAL, at.x);
        giveVideoImmortal();
        QuestManager::getInstance()->addQuestProgress(QuestTargetType::GHOST_SUPPORTER_AD,
                                                      {{"quantity", Value(1)}, {"title", Value("Immortal")}});
        return;
    }
    // 5. The ghost's two lives.
    reportGhostReward(TWO_LIVES, at.x);
    Analytics::Event::watchVideo(_lives, 2, "ghost_2_life");
    x2Life(true);
}

void GameLayer::giveVideoImmortal() {
    Analytics::Event::watchVideo(Commons::getImmortal(), 1, "ghost_immortal");
    Commons::addImmortal(1);
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    settings.setIntegerForKey(kImmortalsTodaySetting, settings.getIntegerForKey(kImmortalsTodaySetting, 0) + 1);
    // No more late-death ghosts in this run.
    _ghostDeathCount = -1;
    flyText("+1", _textIMT, [this] {
        _immortalMirror = Commons::getImmortal();
        WidgetText::setString(_textIMT, std::to_string(_immortalMirror));
        if (_btnImmortal) _btnImmortal->setEnabled(true);
    });
}

void GameLayer::x2Life(bool twoLivesOffer) {
    flyText("+2", _textLife, [this, twoLivesOffer] {
        _lives += 2;
        WidgetText::setString(_textLife, "x" + std::to_string(_lives));
        if (twoLivesOffer) _twoLivesOfferTaken = true;
    });
}

void GameLayer::flyText(const std::string& text, engine::Node* target, std::function<void()> completion) {
    engine::Label* label = engine::Label::createWithTTF(text, "arial-bold.ttf", 50.0f);
    // Without a text to fly, or a counter to fly to, the grant still happens.
    if (!label || !target) {
        if (completion) completion();
        return;
    }
    label->setPosition(640.0f, 360.0f);
    addChild(label, kFlyingTextZOrder);
    const engine::Vec2 goal = convertToNodeSpace(target->getPosition() + engine::Vec2(0.0f, 720.0f));
    label->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kFlyingSeconds, goal), engine::ScaleTo::create(kFlyingSeconds, 0.5f)),
        engine::CallFunc::create([completion] {
            if (completion) completion();
        }),
        engine::RemoveSelf::create()));
}
