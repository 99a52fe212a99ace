/*
 * Builds the popup for a won stage and carries the player out of it. `init` does the setup in one
 * pass: it fills the result panel and hides it, saves the win, then starts the victory animation.
 * When that ends, `onVictoryEnd` either puts up the gold offer or goes to `showResults`, where a
 * declined or paid offer ends up too. Home, Retry and Next first have to win `leave()`, then run
 * as a chain of callbacks through the rate prompt and the ads. `_zone` and `_stage` keep the won
 * stage throughout, even after `StageManager` has moved on.
 */
#include "src/scene/WinLayer.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/LoadingLayer.h"
#include "src/screens/RateLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/services/NativeAdManager.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

namespace {

constexpr const char* kFont = "arial-bold.ttf";
constexpr float kLineFontSize = 25.0f;
const engine::Color4B kTitleColor(64, 36, 25, 255);
const engine::Color4B kValueColor(159, 40, 0, 255);
const engine::Color4B kHeadlineColor(254, 118, 37, 255);
const engine::Color4B kOutline(0, 0, 0, 255);
// Offsets inside one result line, measured from the line node's own origin. A text line starts its
// title at -250 and its value at 50; an icon line packs icon, colon and value closer together at
// -200, -175 and -150.
constexpr float kTitleX = -250.0f;
constexpr float kValueX = 50.0f;
constexpr float kIconX = -200.0f;
constexpr float kIconScale = 1.15f;
constexpr float kIconLineValueX = -150.0f;
constexpr float kIconLineTitleX = -175.0f;
// In the same order as `counts` in `addResultLines`, and so as `_iconLines`. `watchAdForBonus`
// relies on gold being entry 0.
constexpr const char* kIconImages[] = {"ic_quest_gold.png", "ic_quest_gem.png", "ic_quest_immor.png", "ic_quest_cp.png"};
// Stages whose first win brings the rate prompt, as (zone, stage).
constexpr int kRateStages[][2] = {{0, 2}, {0, 7}, {1, 3}, {1, 7}, {2, 3}, {3, 0}, {5, 0}};
// Next from the last stage of these zones waits until the tokens of the campaign so far are more
// than this many.
struct TokenGate {
    int zone;
    int tokensAbove;
};
// The comparison is strict: after zone 2 a total of 65 keeps Next disabled and 66 enables it.
constexpr TokenGate kTokenGates[] = {{2, 65}, {4, 89}};

std::string localised(const char* id) { return LanguageManager::getInstance()->getString(id); }

// Accepts null because the nodes of this screen are optional: a name missing from the layout or an
// asset that fails to load leaves its pointer null.
void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Null when the label cannot be created, so callers check before placing it. The colour is left to
// the caller.
engine::Label* headline(const std::string& text, float size) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->enableOutline(kOutline, 3);
    label->enableBold();
    return label;
}

// Zones 3 and 5 are treated as having one stage only, their stage 0.
bool isSingleBossZoneStage(int zone, int stage) { return stage == 0 && (zone == 3 || zone == 5); }

// Sums the normal-mode tokens of zones 0 to `lastZone` inclusive; hard-mode tokens live in another
// field and do not count. It walks all `kStageCount` slots of every zone, the single-stage ones
// included.
int normalTokensUpTo(int lastZone) {
    StageManager* stages = StageManager::getInstance();
    int total = 0;
    for (int zone = 0; zone <= lastZone; ++zone) {
        for (int stage = 0; stage < StageManager::kStageCount; ++stage) total += stages->getRawStageData(zone, stage).token;
    }
    return total;
}

// An interstitial that, shown or not, then runs the continuation while the win screen is still on
// the stack.
void afterInterstitial(engine::RefPtr<WinLayer> screen, std::function<void()> continuation) {
    // The callback owns a reference to the screen, so the pointer stays valid however long the ad
    // takes. Being alive is not enough, though: the screen may have left the stack meanwhile, and
    // then the continuation is dropped so that it cannot replace whatever is showing now.
    corvane::admob::showInterstitial(
        0,
        [screen, continuation = std::move(continuation)](bool) {
            if (!LayerManager::getInstance()->contains(screen.get())) return;
            continuation();
        },
        false);
}

// Takes no stage argument. Retry gets here with `StageManager` unchanged, Next only after
// `setNextStage` has advanced it.
void showNewStage() {
    if (GameLayer* stage = GameLayer::create()) LayerManager::getInstance()->setLayer(stage);
}

}  // namespace

WinLayer* WinLayer::create(int tokens, int kills, int gold, int deaths, int gems, int immortals, int checkPoints,
                           bool hardMode) {
    return engine::createAutoreleasedWith<WinLayer>([&](WinLayer* screen) {
        return screen->init(tokens, kills, gold, deaths, gems, immortals, checkPoints, hardMode);
    });
}

// Levels number the stages in one run, `kStageCount` to a zone. Zone 3, stage 0 is level 3 *
// `kStageCount`; adding a whole `kStageCount` gives zone 4, stage 0, and skips the slots that zone
// 3 does not use.
int WinLayer::nextHighestLevel(int zone, int stage) {
    const int level = zone * StageManager::kStageCount + stage;
    // The single boss stage leads to the first stage of the next zone, as the next stage does.
    return level + (isSingleBossZoneStage(zone, stage) ? StageManager::kStageCount : 1);
}

bool WinLayer::init(int tokens, int kills, int gold, int deaths, int gems, int immortals, int checkPoints,
                    bool hardMode) {
    // 1. A dark popup.
    if (!BaseLayer::init(200.0f)) return false;
    // 2. Where the stage stands, and the buttons.
    const StageManager* stages = StageManager::getInstance();
    // Copied once, before anything can advance the stage. `goToNextStage` later compares the new
    // zone with this copy to notice a zone change.
    _zone = static_cast<int>(stages->_zone);
    _stage = static_cast<int>(stages->_stage);
    _gold = gold;
    _hardMode = hardMode;
    findButtons();
    // 3.-5. The panel's title, tokens and result lines.
    addTitle();
    showTokens(tokens);
    addResultLines(kills, deaths, gold, gems, immortals, checkPoints);
    // 6.-8. The win itself.
    recordWin(tokens, hardMode);
    // Has to follow `recordWin`, since the sum is read back from the stage records and should
    // count the tokens just won.
    gateNextOnTokens();
    raiseHighestLevel();
    // 9. The panel waits for the victory.
    showNode(_parentNode, false);
    // Hidden on its own besides the panel; `showResults` turns both on again.
    showNode(_btnHome, false);
    // 10.-13. The victory, and the gold offer that may follow it.
    addVictory();
    // The switch and both offer buttons must be in place before `playVictory`, because the end of
    // the animation reads them to choose between the offer and the results.
    _bonusSwitch = FireUtils::RemoteConfig::getBool(kBonusSwitch, false);
    addNoThanks();
    completeWatchAdsButton();
    // 14.
    playVictory();
    // 15.
    SoundUtils::stopMusic(false);
    SoundUtils::playSound(kSound);
    // 16.
    reportQuests(kills, deaths);
    // 17. This screen's native ad goes away when the player taps it.
    NativeAdManager::getInstance()->clickCallbacks[kNativeSlot] = [] { corvane::admob::hideNative(kNativeSlot); };
    return true;
}

// Looks the buttons up by name inside `parentNode`, or directly in this layer when there is no
// such node. A missing child or one of another type comes out of the cast as null, so each button
// is tested before use.
void WinLayer::findButtons() {
    _parentNode = getChildByName("parentNode");
    engine::Node* root = _parentNode ? _parentNode : this;
    auto button = [root](const char* name) { return dynamic_cast<BaseButton*>(root->getChildByName(name)); };
    _btnHome = button("btnHome");
    _btnRetry = button("btnRetry");
    _btnNext = button("btnNext");
    for (BaseButton* b : {_btnHome, _btnRetry, _btnNext}) {
        if (b) b->delayTime = kDelayedRelease;
    }
    if (_btnHome) _btnHome->addClickEventListener([this](engine::Ref*) { backToMenu(); });
    if (_btnRetry) {
        _btnRetry->addClickEventListener([this](engine::Ref*) { retry(); });
        if (engine::Label* title = _btnRetry->getTitleRenderer()) {
            title->setDimensions(200.0f, 0.0f);
            title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        }
    }
    if (_btnNext) {
        _btnNext->addClickEventListener([this](engine::Ref*) { next(); });
        // The campaign's last stage, and in hard mode the first zone's boss, have no next here.
        const bool last = _zone == 6 && _stage == 7;
        const bool hardFirstBoss = _hardMode && _zone == 0 && _stage == 7;
        // `gateNextOnTokens` also sets this state later in `init`, but only for zones 2 and 4, so
        // it cannot undo the disabling done here for zones 6 and 0.
        if (last || hardFirstBoss) _btnNext->setEnabled(false);
    }
}

void WinLayer::addTitle() {
    if (!_parentNode) return;
    engine::Label* title = headline(localised("level_complete"), 50.0f);
    if (!title) return;
    title->setTextColor(kHeadlineColor);
    title->setPosition(656.0f, -92.0f);
    _parentNode->addChild(title);
}

// Icon i + 1 shows once at least that many tokens were taken: 2 tokens show icons 1 and 2 and hide
// 3, while 0 hides them all.
void WinLayer::showTokens(int tokens) {
    engine::Node* root = _parentNode ? _parentNode : this;
    for (int i = 0; i < 3; ++i) {
        engine::Node* icon = root->getChildByName("iconToken" + std::to_string(i + 1));
        _tokenIcons[i] = icon;
        if (!icon) continue;
        // The icons only display a count, so one that happens to be a widget must not take
        // touches.
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(icon)) widget->setTouchEnabled(false);
        icon->setVisible(tokens >= i + 1);
    }
}

engine::Node* WinLayer::createLine(const std::string& title, const std::string& value) {
    engine::Node* line = engine::Node::create();
    auto label = [line](const std::string& text, const engine::Color4B& colour, float x, const char* name) {
        engine::Label* text_ = engine::Label::createWithTTF(text, kFont, kLineFontSize);
        if (!text_) return;
        text_->setName(name);
        text_->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        text_->setTextColor(colour);
        text_->setPosition(x, 0.0f);
        line->addChild(text_);
    };
    // The colon is added even to an empty title, which the icon lines make use of.
    label(title + ":", kTitleColor, kTitleX, "titleLabel");
    label(value, kValueColor, kValueX, "textValue");
    return line;
}

void WinLayer::addResultLines(int kills, int deaths, int gold, int gems, int immortals, int checkPoints) {
    if (!_parentNode) return;
    engine::Node* killLine = createLine(localised("enemy_killed"), std::to_string(kills));
    killLine->setPosition(740.0f, -300.0f);
    _parentNode->addChild(killLine);
    engine::Node* deathLine = createLine(localised("death_count"), std::to_string(deaths));
    deathLine->setPosition(740.0f, -340.0f);
    _parentNode->addChild(deathLine);

    const int counts[] = {gold, gems, immortals, checkPoints};
    std::vector<engine::Node*> shown;
    for (int i = 0; i < 4; ++i) {
        // With an empty title the label is just ":", and it is moved below to stand between the
        // icon and the number.
        engine::Node* line = createLine("", std::to_string(counts[i]));
        if (engine::Sprite* icon = engine::Sprite::create(kIconImages[i])) {
            icon->setPositionX(kIconX);
            icon->setScale(kIconScale);
            line->addChild(icon);
        }
        if (engine::Node* value = line->getChildByName("textValue")) value->setPositionX(kIconLineValueX);
        if (engine::Node* title = line->getChildByName("titleLabel")) title->setPositionX(kIconLineTitleX);
        line->setPositionY(kIconRowY);
        // A line with a zero count is still created, added and stored, only hidden. `_iconLines`
        // therefore keeps its fixed order, and just the visible lines take part in the spacing.
        line->setVisible(counts[i] >= 1);
        if (counts[i] >= 1) shown.push_back(line);
        _iconLines[i] = line;
        _parentNode->addChild(line);
    }
    // The visible ones side by side, centred on the row.
    const float n = static_cast<float>(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // With one line the position is 820 - 90 * 2 + 180 = 820, the centre itself. With two it
        // is 820 - 90 * 3 + 180 = 730 and then 910, and with four the row runs 550, 730, 910,
        // 1090.
        shown[i]->setPositionX(kIconRowCentre - kIconSpacing / 2.0f * (n + 1.0f) +
                               kIconSpacing * static_cast<float>(i + 1));
    }
}

// Works on a copy of the record and changes only the fields of the mode just played, so a
// hard-mode win leaves the normal-mode result as it was, and the other way round.
void WinLayer::recordWin(int tokens, bool hardMode) {
    StageManager* stages = StageManager::getInstance();
    StageData data = stages->getCurrentStageData();
    // Must be read before the fields below are set. Afterwards the record of a normal-mode win
    // always says finished, and `checkPopupRate` could no longer tell a first win from a replay.
    _wasStageFinished = data.isFinished;
    if (hardMode) {
        data.tokenHardCore = tokens;
        data.isUnlockedHardCore = true;
        data.isFinishedHardCore = true;
    } else {
        data.token = tokens;
        data.isUnlocked = true;
        data.isFinished = true;
    }
    stages->setCurrentStageData(data, hardMode);
}

// Only stage 7 of a gated zone is affected; on other stages Next keeps the state `findButtons`
// gave it. Normal-mode tokens decide, even when the win was in hard mode.
void WinLayer::gateNextOnTokens() {
    if (!_btnNext || _stage != 7) return;
    for (const TokenGate& gate : kTokenGates) {
        if (_zone == gate.zone) _btnNext->setEnabled(normalTokensUpTo(gate.zone) > gate.tokensAbove);
    }
}

// Moves the highest level on only when the stage just won is exactly that level. With nothing
// saved the default of 0 matches zone 0, stage 0, and the first win stores 1. Winning the same
// stage again then finds 1 instead of 0 and changes nothing, so the analytics value is sent only
// on a real advance.
void WinLayer::raiseHighestLevel() {
    SaveManager* save = SaveManager::getInstance();
    const int level = _zone * StageManager::kStageCount + _stage;
    // A replay of an earlier stage leaves the highest level where it is.
    if (save->getInt(SaveKey::HIGHEST_LEVEL, 0) != level) return;
    const int reached = nextHighestLevel(_zone, _stage);
    save->setInt(SaveKey::HIGHEST_LEVEL, reached);
    Analytics::setHighestLevel(Commons::convertToAnalyticLevel(reached));
}

// Both nodes share one position, and the label is added second so that it draws over the skeleton.
// They belong to this layer and not to `_parentNode`, which is hidden while they play.
void WinLayer::addVictory() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 at(window.width / 2.0f, window.height / 2.0f + 100.0f);
    _victorySkeleton = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    if (_victorySkeleton) {
        _victorySkeleton->setPosition(at);
        addChild(_victorySkeleton);
    }
    _victoryLabel = headline(localised("victory"), 75.0f);
    if (_victoryLabel) {
        _victoryLabel->setPosition(at);
        addChild(_victoryLabel);
    }
}

void WinLayer::addNoThanks() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _btnNoThanks = BaseButton::create(kNoThanksImage, "", "");
    if (!_btnNoThanks) return;
    _btnNoThanks->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
    _btnNoThanks->setPosition(window.width - 30.0f, window.height * 0.2f);
    _btnNoThanks->setVisible(false);
    addChild(_btnNoThanks);
    // The three moves add up to zero (10 - 15 + 5), so the button ends each 1.5 second cycle where
    // it began and does not drift as the sequence repeats.
    auto step = [](float dx) { return engine::EaseInOut::create(engine::MoveBy::create(0.5f, engine::Vec2(dx, 0.0f)), 1.25f); };
    _btnNoThanks->runAction(engine::RepeatForever::create(engine::Sequence::create(step(10.0f), step(-15.0f), step(5.0f))));
    _btnNoThanks->addClickEventListener([this](engine::Ref*) { showResults(); });
}

// Finishes a button that the layout already holds as a direct child of this layer. If it is
// absent, `_btnWatchAds` stays null and `onVictoryEnd` skips the offer.
void WinLayer::completeWatchAdsButton() {
    _btnWatchAds = dynamic_cast<BaseButton*>(getChildByName("btnWatchAds"));
    if (!_btnWatchAds) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    _btnWatchAds->setPositionX(window.width / 2.0f);
    _btnWatchAds->setVisible(false);
    _btnWatchAds->delayTime = kDelayedRelease;
    const engine::Size size = _btnWatchAds->getContentSize();
    if (spine::SkeletonAnimation* glow = SpineManager::getInstance()->newAnim(kAdSkeleton, 1.0f)) {
        glow->setPosition(size.width / 2.0f, size.height / 2.0f);
        // Checked first, so a skeleton without this animation is still added, just not animated.
        if (glow->findAnimation(kAdAnimation)) glow->setAnimation(0, kAdAnimation, true);
        _btnWatchAds->addChild(glow);
    }
    engine::Label* title = _btnWatchAds->getTitleRenderer();
    engine::Sprite* icon = engine::Sprite::create(kGoldIconImage);
    if (title && icon) {
        // Scaled before it is measured, because the bounding box below includes the scale.
        icon->setScale(0.75f);
        const float iconWidth = icon->getBoundingBox().size.width;
        // The title and the icon together are centred where the title was.
        title->setPositionX(title->getPositionX() - iconWidth / 2.0f);
        const float titleWidth = title->getBoundingBox().size.width;
        // Places the icon against the title's right end with an overlap of 5. For a title 100 wide
        // and an icon 40 wide, the title's centre moves 20 left and the icon's centre lands 50 +
        // 20 - 5 = 65 to the right of it.
        icon->setPosition(title->getPosition() + engine::Vec2(titleWidth / 2.0f + iconWidth / 2.0f - 5.0f, 0.0f));
        _btnWatchAds->addChild(icon, title->getLocalZOrder() + 1);
        // A child of the icon, so its position is in the icon's own coordinates and it scales and
        // pulses along with it.
        if (engine::Label* times = engine::Label::createWithTTF("x1.5", kFont, 40.0f)) {
            times->setTextColor(engine::Color4B(_btnWatchAds->getTitleColor(), 255));
            times->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
            times->setPosition(-5.0f, icon->getContentSize().height / 2.0f);
            icon->addChild(times, 1);
        }
        auto pulse = [](float scale) { return engine::EaseInOut::create(engine::ScaleTo::create(0.4f, scale), 0.75f); };
        // `ScaleTo` targets are absolute: the first pulse takes the icon from its layout scale of
        // 0.75 to 0.9, and from then on it swings between 0.9 and 1.0.
        icon->runAction(engine::RepeatForever::create(engine::Sequence::create(pulse(0.9f), pulse(1.0f))));
    }
    _btnWatchAds->addClickEventListener([this](engine::Ref*) { watchAdForBonus(); });
}

// May call `showResults` at once, still inside `init`, so it runs after all nodes have been
// created and hidden.
void WinLayer::playVictory() {
    // Without the animation there is nothing to wait for.
    if (!_victorySkeleton || !_victorySkeleton->findAnimation(kVictoryAnimation)) {
        showResults();
        return;
    }
    spine::TrackEntry* victory = _victorySkeleton->setAnimation(0, kVictoryAnimation, false);
    if (!victory) {
        showResults();
        return;
    }
    // On the victory entry alone: the loop that follows completes every cycle.
    victory->setCompleteListener([this](spine::TrackEntry*) { onVictoryEnd(); });
}

// Without the remote switch or the button there is no offer to make, and the results follow
// directly. Otherwise the screen waits here, with the victory loop running if the skeleton has
// one, until one of the two buttons is pressed.
void WinLayer::onVictoryEnd() {
    if (!_bonusSwitch || !_btnWatchAds) {
        showResults();
        return;
    }
    if (_victorySkeleton && _victorySkeleton->findAnimation(kVictoryLoopAnimation)) {
        _victorySkeleton->setAnimation(0, kVictoryLoopAnimation, true);
    }
    showNode(_btnNoThanks, true);
    showNode(_btnWatchAds, true);
}

// Two numberings meet here: the stage targets use the level index counted from 0, while the kill
// data and the zone target count zones and stages from 1. A win without deaths reports both finish
// quests.
void WinLayer::reportQuests(int kills, int deaths) {
    QuestManager* quests = QuestManager::getInstance();
    const engine::Value level(_zone * StageManager::kStageCount + _stage);
    quests->addQuestProgress(QuestTargetType::FINISH_STAGE, {{"quantity", engine::Value(1)}, {"target", level}});
    if (deaths == 0) {
        quests->addQuestProgress(QuestTargetType::FINISH_STAGE_NO_DEATH, {{"quantity", engine::Value(1)}, {"target", level}});
    }
    quests->setDataKillInStage(_zone + 1, _stage + 1, kills);
    quests->addQuestProgress(QuestTargetType::KILL_ZONE_ENEMIES,
                             {{"target", engine::Value(_zone + 1)},
                              {"quantity", engine::Value(StageManager::getInstance()->getEnemyInZone(_zone + 1))}});
}

bool WinLayer::showsResults() const { return _parentNode && _parentNode->isVisible(); }

// Every path to the results ends here. It only switches visibility, so a second call, such as a
// paid video returning after "no thanks" was pressed, changes nothing more.
void WinLayer::showResults() {
    showNode(_btnWatchAds, false);
    showNode(_btnNoThanks, false);
    showNode(_victoryLabel, false);
    showNode(_victorySkeleton, false);
    showNode(_btnHome, true);
    showNode(_parentNode, true);
}

// ---- the gold offer

void WinLayer::watchAdForBonus() {
    // One video at a time: a second press while it plays would pay the bonus twice.
    if (_adPending || _leaving) return;
    _adPending = true;
    if (_btnWatchAds) _btnWatchAds->setEnabled(false);
    // Keeps the screen alive until the video reports back. If it has left the stack by then, the
    // callback stops before touching the gold or the panel.
    engine::RefPtr<WinLayer> self(this);
    corvane::admob::showRewarded(0, [self](bool paid) {
        if (!LayerManager::getInstance()->contains(self.get())) return;
        self->_adPending = false;
        showNode(self->_btnNoThanks, false);
        // Read before the bonus is added, so analytics gets the wallet as it was before the
        // reward.
        const int walletGold = Commons::getCurrentGold();
        if (!paid) {
            showNode(self->_btnNoThanks, true);
            // An unpaid video puts the offer back as it was, and the player may try again or
            // decline. After a paid one the button stays disabled.
            if (self->_btnWatchAds) self->_btnWatchAds->setEnabled(true);
            Analytics::Event::watchVideo(walletGold, 0, kAdButtonName);
            return;
        }
        SoundUtils::playSound(kBonusSound);
        const int gold = self->_gold;
        // Half of the run's gold, rounded up: 7 gives 3 + 1 = 4 and the line shows 11, while 0
        // gives 0. Only the bonus goes to the wallet here, not the total shown.
        const int bonus = gold / 2 + gold % 2;
        if (engine::Node* line = self->_iconLines[0]) WidgetText::setString(line->getChildByName("textValue"), std::to_string(gold + bonus));
        Analytics::Event::watchVideo(walletGold, bonus, kAdButtonName);
        if (gold >= 1) Commons::addGold(bonus);
        self->showResults();
    });
}

// ---- the ways out

bool WinLayer::checkPopupRate() const {
    if (engine::UserDefault::getInstance().getIntegerForKey(kRateSetting, -1) == kRated) return false;
    // Uses the state saved by `recordWin`, since the stage record itself has been updated by now.
    if (_wasStageFinished) return false;
    for (const auto& stage : kRateStages) {
        if (stage[0] == _zone && stage[1] == _stage) return true;
    }
    return false;
}

// The flag is never cleared, so the first way out taken blocks the other two, and also a new
// video. Call it once per press, before starting anything else.
bool WinLayer::leave() {
    if (_leaving) return false;
    _leaving = true;
    return true;
}

void WinLayer::afterRatePrompt(std::function<void()> action) {
    if (checkPopupRate()) {
        // The action is passed on without being moved from, because it is still needed below if
        // the prompt cannot be created.
        if (RateLayer* prompt = RateLayer::create(action)) {
            // Pushed on top instead of replacing the stack: this screen has to remain in it, or
            // `afterInterstitial` would drop the continuation.
            LayerManager::getInstance()->pushLayer(prompt, true);
            return;
        }
    }
    action();
}

void WinLayer::backToMenu() {
    if (!leave()) return;
    afterRatePrompt([] { Commons::showAdBeforeHome(); });
}

void WinLayer::retry() {
    if (!leave()) return;
    engine::RefPtr<WinLayer> self(this);
    afterRatePrompt([self] { afterInterstitial(self, showNewStage); });
}

void WinLayer::next() {
    if (!leave()) return;
    engine::RefPtr<WinLayer> self(this);
    afterRatePrompt([self] { self->nextAfterNotice(); });
}

// Tells an offline player about the connection before going on; with ads removed or a network
// present there is no notice. Either answer continues, as does a notice that cannot be created.
void WinLayer::nextAfterNotice() {
    engine::RefPtr<WinLayer> self(this);
    auto go = [self] {
        // The notice's two answers, or its red OK and then its close, continue only once.
        if (self->_nextContinued) return;
        // Kept in the screen and not in the lambda, because the popup receives two copies of `go`
        // that must share it. `_leaving` cannot serve here, as `next` has already set it.
        self->_nextContinued = true;
        afterInterstitial(self, [self] { self->goToNextStage(); });
    };
    if (corvane::admob::isNoAds() || corvane::common::isNetworkConnected()) {
        go();
        return;
    }
    RetryPopup* notice = RetryPopup::create(1, 5000, RetryPopup::kStageForm, go, go);
    if (!notice) {
        go();
        return;
    }
    LayerManager::getInstance()->pushLayer(notice, true);
}

void WinLayer::goToNextStage() {
    StageManager* stages = StageManager::getInstance();
    // Advances the shared stage before the zones are compared; `_zone` still holds the zone just
    // won.
    stages->setNextStage();
    const int zone = static_cast<int>(stages->_zone);
    if (zone == _zone) {
        showNewStage();
        return;
    }
    // A new zone loads its own resources first.
    engine::UserDefault::getInstance().setBoolForKey("show_snow", zone == 2);
    if (LoadingLayer* loading = LoadingLayer::create(LoadingType::STAGE, showNewStage)) {
        // The stage starts from the loading screen's callback; without a loading screen it starts
        // directly.
        LayerManager::getInstance()->setLayer(loading);
    } else {
        showNewStage();
    }
}
