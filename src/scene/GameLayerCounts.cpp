// The HUD's counts brought level with the wallet after it changed in another screen (a supporter's
// shop, a reward popup, the item shop): each text counts from the scene's copy of its count to the
// wallet's, and its icon or button pulses.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/WidgetText.h"

namespace {

// Tags the pulse of an icon or button, so a second count does not start one over it.
constexpr int kPulseTag = 0x5055;
constexpr float kWalletCountSeconds = 0.5f;
constexpr float kItemCountSeconds = 0.05f;
constexpr float kWalletPulseSeconds = 0.25f;
constexpr float kItemPulseSeconds = 0.025f;

// One count of the HUD: the scene's copy and the wallet's value, the text and how it is written,
// the node that pulses (grows by `pulseGrowth` and returns, each half in `pulseSeconds`), the time
// the whole count takes, and the node while whose showing the text shows (none: the text shows
// while its count is above 0; the two wallet texts always show).
struct Rule {
    int GameLayer::*mirror;
    int (*wallet)();
    engine::Node* (*text)(const GameLayer&);
    bool grouped;
    engine::Node* (*pulsed)(const GameLayer&);
    float pulseGrowth;
    float pulseSeconds;
    float countSeconds;
    bool showsText;
    engine::Node* (*shownWith)(const GameLayer&);
};

// In the order a purchase elsewhere counts them.
enum Counted { GOLD, GEM, CHECKPOINT, IMMORTAL, TIME_STOP, BOOSTER, BOMB, COUNTED };

const Rule kRules[COUNTED] = {
    {&GameLayer::_goldMirror, &Commons::getCurrentGold, [](const GameLayer& s) { return s._textGold; }, true,
     [](const GameLayer& s) { return s._icGold; }, 0.6f / 0.4f, kWalletPulseSeconds, kWalletCountSeconds, false,
     nullptr},
    {&GameLayer::_gemMirror, &Commons::getCurrentGem, [](const GameLayer& s) { return s._textDiamond; }, true,
     [](const GameLayer& s) { return s._icDiamond; }, 0.5f / 0.27f, kWalletPulseSeconds, kWalletCountSeconds, false,
     nullptr},
    {&GameLayer::_checkPointMirror, &Commons::getCheckPoint, [](const GameLayer& s) { return s._textCP; }, false,
     [](const GameLayer& s) -> engine::Node* { return s._btnCheckPoint; }, 1.0f / 0.7f, kItemPulseSeconds,
     kItemCountSeconds, true, [](const GameLayer& s) -> engine::Node* { return s._btnImmortal; }},
    {&GameLayer::_immortalMirror, &Commons::getImmortal, [](const GameLayer& s) { return s._textIMT; }, false,
     [](const GameLayer& s) -> engine::Node* { return s._btnImmortal; }, 1.0f / 0.7f, kItemPulseSeconds,
     kItemCountSeconds, true, [](const GameLayer& s) -> engine::Node* { return s._btnCheckPoint; }},
    {&GameLayer::_timeStopMirror, &Commons::getTimeStop, [](const GameLayer& s) { return s._textTimeStop; }, false,
     [](const GameLayer& s) -> engine::Node* { return s._btnTimeStop; }, 1.0f / 0.8f, kItemPulseSeconds,
     kItemCountSeconds, true, [](const GameLayer& s) -> engine::Node* { return s._btnTimeStop; }},
    {&GameLayer::_boosterMirror, &Commons::getBoosterQuickly, [](const GameLayer& s) { return s._textBoosterQuickly; },
     false, [](const GameLayer& s) -> engine::Node* { return s._btnBoosterQuickly; }, 1.0f / 0.8f, kItemPulseSeconds,
     kItemCountSeconds, true, [](const GameLayer& s) -> engine::Node* { return s._btnBoosterQuickly; }},
    {&GameLayer::_bombMirror, &Commons::getBomb, [](const GameLayer& s) { return s._textBomb; }, false,
     [](const GameLayer&) -> engine::Node* { return nullptr; }, 1.0f, 0.0f, kItemCountSeconds, true, nullptr},
};

std::string written(int amount, bool grouped) {
    std::string digits = std::to_string(amount);
    return grouped ? Commons::convertString(digits) : digits;
}

void pulse(engine::Node* node, float growth, float seconds) {
    // A pulse already running goes on: the node's resting scale is the one it comes back to.
    if (!node || node->getActionByTag(kPulseTag)) return;
    const float restX = node->getScaleX();
    const float restY = node->getScaleY();
    auto* action = engine::Sequence::create(engine::ScaleTo::create(seconds, restX * growth, restY * growth),
                                            engine::ScaleTo::create(seconds, restX, restY));
    action->setTag(kPulseTag);
    node->runAction(action);
}

// At most one step a frame: a large difference moves in bigger steps, never in more label updates
// than the frames of the count; each step takes its share of what is left to the wallet as it is
// then, so the last lands on it exactly and two counts on one text never pass it. The count runs
// on its text (on the scene without one), which goes with the scene.
void countToWallet(GameLayer& scene, const Rule& rule, std::function<void()> completion) {
    int& mirror = scene.*rule.mirror;
    const int difference = std::abs(mirror - rule.wallet());
    if (difference == 0) return;
    pulse(rule.pulsed(scene), rule.pulseGrowth, rule.pulseSeconds);
    const double frame = std::max(engine::Director::getInstance()->getAnimationInterval(), 1e-3);
    const int frames = std::max(1, static_cast<int>(std::floor(rule.countSeconds / frame + 1e-4)));
    const int steps = std::min(difference, frames);
    auto left = std::make_shared<int>(steps);
    GameLayer* owner = &scene;
    auto step = engine::CallFunc::create([owner, &rule, left, completion = std::move(completion)] {
        int& counted = owner->*rule.mirror;
        const int rest = rule.wallet() - counted;
        int move = *left > 1 ? rest / *left : rest;
        if (move == 0 && rest != 0) move = rest > 0 ? 1 : -1;
        counted += move;
        --*left;
        engine::Node* text = rule.text(*owner);
        WidgetText::setString(text, written(counted, rule.grouped));
        if (rule.showsText && text) {
            engine::Node* with = rule.shownWith ? rule.shownWith(*owner) : nullptr;
            text->setVisible(rule.shownWith ? counted >= 1 && with && with->isVisible() : counted > 0);
        }
        if (*left == 0 && completion) completion();
    });
    const float wait = rule.countSeconds / static_cast<float>(steps);
    engine::Node* runner = rule.text(scene) ? rule.text(scene) : &scene;
    runner->runAction(engine::Repeat::create(engine::Sequence::create(engine::DelayTime::create(wait), step), steps));
}

// The copy moves by what the wallet took; one that lags behind the wallet or runs ahead of it
// still stays within an int.
void followWallet(int& copy, int walletBefore, int walletAfter) {
    const std::int64_t moved = static_cast<std::int64_t>(copy) + walletAfter - walletBefore;
    copy = static_cast<int>(std::clamp<std::int64_t>(moved, INT_MIN, INT_MAX));
}

}  // namespace

// ---- credits of gold and gems

void GameLayer::creditGold(int amount) {
    const int before = Commons::getCurrentGold();
    Commons::addGold(amount);
    followWallet(_goldMirror, before, Commons::getCurrentGold());
}

void GameLayer::creditGems(int amount) {
    const int before = Commons::getCurrentGem();
    Commons::addGem(amount);
    followWallet(_gemMirror, before, Commons::getCurrentGem());
}

// ---- the family: one per count of the HUD

void GameLayer::animTextGold(std::function<void()> completion) { countToWallet(*this, kRules[GOLD], std::move(completion)); }
void GameLayer::animTextGem(std::function<void()> completion) { countToWallet(*this, kRules[GEM], std::move(completion)); }
void GameLayer::animTextCheckPoint(std::function<void()> completion) {
    countToWallet(*this, kRules[CHECKPOINT], std::move(completion));
}
void GameLayer::animTextImmortal(std::function<void()> completion) {
    countToWallet(*this, kRules[IMMORTAL], std::move(completion));
}
void GameLayer::animTextTimeStop(std::function<void()> completion) {
    countToWallet(*this, kRules[TIME_STOP], std::move(completion));
}
void GameLayer::animTextBooster(std::function<void()> completion) {
    countToWallet(*this, kRules[BOOSTER], std::move(completion));
}
void GameLayer::animTextBoom(std::function<void()> completion) { countToWallet(*this, kRules[BOMB], std::move(completion)); }

// ---- after a purchase elsewhere

void GameLayer::geishaPack() {
    for (const Rule& rule : kRules) {
        if (this->*rule.mirror != rule.wallet()) countToWallet(*this, rule, {});
    }
}
