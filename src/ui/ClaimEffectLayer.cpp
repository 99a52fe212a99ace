/*
 * Shows a claimed reward on top of its box. The init step fills the header from the wallet, hides
 * the currency that is not claimed and hands each positive amount to animAddGold or animAddGem.
 * Those credit the wallet first, so all that follows is display and a missing skeleton or text
 * costs no reward. Both then use countUp, which keeps its running figure in shownGold or shownGem
 * and ends on the wallet's own total.
 */
#include "src/ui/ClaimEffectLayer.h"

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/ui/WidgetText.h"

namespace {

std::string withCommas(int count) {
    std::string digits = std::to_string(count);
    return Commons::convertString(digits);
}

void setVisibleIfAny(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

ClaimEffectLayer* ClaimEffectLayer::create(bool showGold, int goldAmount, bool showGem, int gemAmount) {
    return engine::createAutoreleasedWith<ClaimEffectLayer>(
        [&](ClaimEffectLayer* layer) { return layer->init(showGold, goldAmount, showGem, gemAmount); });
}

// Each upper bound belongs to its own band: 2000 counts in 20 steps of 100, 2001 in 10 steps of
// 200. Amounts under 100 give no whole step, which countUp handles.
int ClaimEffectLayer::goldStep(int amount) {
    if (amount <= 2000) return 100;
    if (amount <= 4000) return 200;
    if (amount <= 11000) return 500;
    if (amount <= 25000) return 1000;
    return 5000;
}

// The smallest step is 1, so any positive gem amount gets at least one step: 10 gives 10 steps, 15
// gives 3 steps of 5.
int ClaimEffectLayer::gemStep(int amount) {
    if (amount <= 10) return 1;
    if (amount <= 20) return 5;
    if (amount <= 200) return 10;
    if (amount <= 500) return 20;
    if (amount <= 1000) return 50;
    return 100;
}

bool ClaimEffectLayer::init(bool showGold, int goldAmount, bool showGem, int gemAmount) {
    // 1. Fully transparent, and touches pass through to the box below.
    if (!BaseLayer::init(0.0f)) return false;

    // 2. The header icons give way to their looping lights.
    engine::Node* gemLight = addIconLight("ic_diamond", "gem", "gems_light");
    engine::Node* goldLight = addIconLight("ic_gold", "icon_gold", "gold_light");

    // 3. The totals as the wallet holds them before the reward.
    currenciesNode = getChildByName("currenciesNode");
    txtGold = currenciesNode ? currenciesNode->getChildByName("txtGold") : nullptr;
    txtGem = currenciesNode ? currenciesNode->getChildByName("txtGem") : nullptr;
    WidgetText::setString(txtGold, withCommas(Commons::getCurrentGold()));
    WidgetText::setString(txtGem, withCommas(Commons::getCurrentGem()));

    // 4. Only the currencies being claimed show.
    setVisibleIfAny(gemLight, showGem);
    setVisibleIfAny(txtGem, showGem);
    setVisibleIfAny(findChildByName("bar_gem"), showGem);
    setVisibleIfAny(goldLight, showGold);
    setVisibleIfAny(txtGold, showGold);
    setVisibleIfAny(findChildByName("bar_gold"), showGold);

    // 5. The rewards.
    if (showGold && goldAmount > 0) animAddGold(goldAmount);
    // Both counts may run at once, since each has its own text, shown field and sound key.
    if (showGem && gemAmount > 0) animAddGem(gemAmount);
    return true;
}

engine::Node* ClaimEffectLayer::addIconLight(const char* iconName, const char* skeleton,
                                             const char* animation) {
    engine::Node* icon = findChildByName(iconName);
    if (!icon) return nullptr;
    // Hidden before the light is made, so the icon stays hidden even when null is returned.
    icon->setVisible(false);
    engine::Node* parent = icon->getParent();
    spine::SkeletonAnimation* light = SpineManager::getInstance()->newAnim(skeleton, 1.0f);
    if (!light || !parent) return nullptr;
    light->setAnimation(0, animation, true);
    light->setPosition(icon->getPosition());
    // Same parent, position and z order as the icon, so the light takes its exact place.
    parent->addChild(light, icon->getLocalZOrder());
    return light;
}

void ClaimEffectLayer::playClaim(const char* skeleton, const engine::Vec2& position) {
    spine::SkeletonAnimation* claim = SpineManager::getInstance()->newAnim(skeleton, 1.0f);
    if (!claim) return;
    // The skeleton's name is also its animation's name; it plays once, without looping.
    claim->setAnimation(0, skeleton, false);
    claim->setPosition(position);
    addChild(claim, (currenciesNode ? currenciesNode->getLocalZOrder() : 0) + 1);
}

void ClaimEffectLayer::animAddGold(int amount) {
    if (amount <= 0) return;
    // The wallet is credited before anything moves, so a screen that reads it meanwhile sees the
    // reward already there.
    shownGold = Commons::getCurrentGold();
    Commons::addGold(amount);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    playClaim("claim_gold", engine::Vec2(window.width / 2.0f - 50.0f, window.height / 2.0f));
    countUp(txtGold, shownGold, amount, goldStep(amount), [] { return Commons::getCurrentGold(); });
    scheduleOnce([](float) { SoundUtils::playSound(kGoldSound); }, kSoundDelay, kGoldSoundKey);
}

void ClaimEffectLayer::animAddGem(int amount) {
    if (amount <= 0) return;
    // Must be read before addGem: read afterwards, the count would start at the new total, run
    // past it and drop back at the end.
    shownGem = Commons::getCurrentGem();
    Commons::addGem(amount);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    playClaim("claim_gem", engine::Vec2(window.width / 2.0f, window.height / 2.0f - 15.0f));
    countUp(txtGem, shownGem, amount, gemStep(amount), [] { return Commons::getCurrentGem(); });
    scheduleOnce([](float) { SoundUtils::playSound(kGemSound); }, kSoundDelay, kGemSoundKey);
}

void ClaimEffectLayer::countUp(engine::Node* text, std::int32_t& shown, int amount, int step,
                               const std::function<int()>& total) {
    if (!text) return;
    // A count still running would go on adding to the same shown value as the new one.
    text->stopActionByTag(kCountUpTag);
    // Whole steps only: 2500 gold at 200 a step gives 12 steps, which add 2400; the closing call
    // supplies the last 100. The step must not be 0.
    const int steps = amount / step;
    // Returning here also keeps the delay below from dividing by zero.
    if (steps <= 0) {
        // Less than one step: nothing to count, the text just shows the new total.
        shown = total();
        WidgetText::setString(text, withCommas(shown));
        return;
    }
    // The actions run after this call returns, so `shown` must be a field of the layer and not a
    // caller's local.
    std::int32_t* value = &shown;
    auto* oneStep =
        engine::Sequence::create(engine::DelayTime::create(kCountUpSeconds / static_cast<float>(steps)),
                                 engine::CallFunc::create([text, value, step] {
                                     *value += step;
                                     WidgetText::setString(text, withCommas(*value));
                                 }));
    // `total` is copied into the closure because the reference may point to a temporary that ends
    // with the caller's statement.
    auto* action = engine::Sequence::create(engine::Repeat::create(oneStep, static_cast<unsigned int>(steps)),
                                            engine::CallFunc::create([text, value, total = total] {
                                                *value = total();
                                                WidgetText::setString(text, withCommas(*value));
                                            }));
    // The tag goes on the outer sequence, the one that runs on the text, so that stopActionByTag
    // finds it.
    action->setTag(kCountUpTag);
    text->runAction(action);
}
