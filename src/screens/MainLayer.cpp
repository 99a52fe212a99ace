/*
 * Builds the main menu and decides what it opens. init finds the widgets of the screen's
 * description by name and gives them animations, click actions, red dots and idle pulses, then
 * starts the music and requests the ads. Each entry runs onEnter, which refreshes the dots and
 * works out from stored settings whether the retry notice or the rating prompt is due. Screens
 * opened from here go through pushOverMenu, while other code reaches the menu through _instance
 * and the functions placed in Commons::menuScreens.
 */
#include "src/screens/MainLayer.h"

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "spine/SkeletonAnimation.h"
#include "src/app/GlobalInitFunction.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/CampaignLayer.h"
#include "src/screens/LoadingLayer.h"
#include "src/screens/QuestLayer.h"
#include "src/screens/RateLayer.h"
#include "src/screens/SettingLayer.h"
#include "src/screens/UpgradeLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/shop/PopupShowAds.h"
#include "src/shop/ShopLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/ComingSoonLayer.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

// The menu constructed last, or null; updateCoins uses it to reach the wallet texts without being
// handed a menu.
MainLayer* MainLayer::_instance = nullptr;

namespace {

// installMenuScreens is static and touches no menu, so it can be handed over from a global object
// before any MainLayer has been built.
const GlobalInitFunction driveMenuScreens([] { MainLayer::installMenuScreens(); });

// Where the stars of the night sky stand before they are moved right by kStarShift.
const std::array<engine::Vec2, MainLayer::kStarCount> kStarPoints{{
    {40.0f, 620.0f},
    {100.0f, 400.0f},
    {220.0f, 550.0f},
    {250.0f, 300.0f},
    {880.0f, 180.0f},
    {1240.0f, 360.0f},
    {640.0f, 620.0f},
    {1100.0f, 650.0f},
    {900.0f, 620.0f},
    {740.0f, 480.0f},
}};

std::string withCommas(int count) {
    std::string digits = std::to_string(count);
    return Commons::convertString(digits);
}

int randomWholeSeconds(int from, int to) {
    return engine::RandomEngine::getInstance().randomInt(from, to);
}

// Pushes a screen over the menu with the pause flag; a screen that could not be built is skipped.
void pushOverMenu(BaseLayer* screen) {
    if (screen) LayerManager::getInstance()->pushLayer(screen, true);
}

void openShop(ShopTab tab) {
    pushOverMenu(ShopLayer::create(tab, true, true, false));
}

// Builds a new action at each call, since a running action belongs to one node. One round takes
// two seconds and ends at the scale addRedDot gives the dot, so the repeat has no jump.
engine::Action* pulsingRedDot() {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.0f, MainLayer::kRedDotPulseScale),
                                 engine::ScaleTo::create(1.0f, MainLayer::kRedDotScale)));
}

// The red dot on a button's top-right corner.
engine::Sprite* addRedDot(engine::Node* button) {
    engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(MainLayer::kRedDotFrame);
    if (!dot) return nullptr;
    // The dot is the button's child, so it is placed in the button's own coordinates: with a
    // button of 120 by 80 and an inset of 10, its middle would be at 110, 70.
    const engine::Size size = button->getContentSize();
    dot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dot->setScale(MainLayer::kRedDotScale);
    dot->setPosition(size.width - MainLayer::kRedDotInset, size.height - MainLayer::kRedDotInset);
    dot->runAction(pulsingRedDot());
    button->addChild(dot);
    return dot;
}

}  // namespace

MainLayer::MainLayer() {
    _instance = this;
}

MainLayer::~MainLayer() {
    // A new menu may be constructed before the old one is destroyed. _instance then already points
    // to the new one, and the old menu's destructor must not clear it.
    if (_instance == this) _instance = nullptr;
}

// The functions capture nothing, so they stay valid while menus come and go; updateCoins does
// nothing when there is no menu.
void MainLayer::installMenuScreens() {
    Commons::MenuScreens& screens = Commons::menuScreens();
    screens.updateCoins = [] { MainLayer::updateCoins(); };
    screens.createLoadingToMenu = [](std::function<void()> completion) -> BaseLayer* {
        return LoadingLayer::create(LoadingType::MENU, std::move(completion));
    };
    screens.createMainLayer = []() -> BaseLayer* { return MainLayer::create(); };
}

MainLayer* MainLayer::create() {
    return engine::createAutoreleased<MainLayer>();
}

// Stars are numbered from 1, the array from 0: star 3 reads index 2 and stands at 220 plus the
// shift, 550. A number outside 1 to kStarCount gives the zero point and does not read past the
// array.
engine::Vec2 MainLayer::starPosition(int number) {
    if (number < 1 || number > kStarCount) return engine::Vec2();
    const engine::Vec2& point = kStarPoints[static_cast<std::size_t>(number - 1)];
    return engine::Vec2(point.x + kStarShift, point.y);
}

// Null stands for a missing container as well as a missing widget, so callers have one result to
// test.
engine::Node* MainLayer::widgetIn(const char* container, const char* name) const {
    engine::Node* parent = getChildByName(container);
    return parent ? parent->getChildByName(name) : nullptr;
}

// ---- building

bool MainLayer::init() {
    // 1. A full screen with the widgets of its description.
    if (!BaseLayer::init(200.0f)) return false;
    initBackground();
    initStars();
    initWallet();
    initButtons();
    initRedDots();
    initIdlePulses();
    // 9. No rewarded ads exist on a weak device: nothing to watch.
    if (engine::Node* watchVideo = getChildByName(kWatchVideoButtonName)) {
        watchVideo->setVisible(!corvane::admob::isWeakDevice());
    }
    // 10. Back from a stage the menu music starts again; from the start screen it starts at all.
    if (!SoundUtils::isMusicPlaying()) SoundUtils::playMusic(kMusic, true);
    preloadAds();
    return true;
}

void MainLayer::initBackground() {
    spine::SkeletonAnimation* sky = SpineManager::getInstance()->newAnim(kBackgroundSkeleton, 1.0f);
    if (!sky) return;
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    sky->setAnimation(0, kBackgroundSkeleton, true);
    // Width and height are scaled separately to fill the window, so the proportions may change: a
    // background 1000 wide in a window 1500 wide is stretched by 1.5 across, whatever its factor
    // is in height.
    sky->setScale(window.width / kBackgroundWidth, window.height / kBackgroundHeight);
    sky->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    sky->setPosition(window.width * 0.5f, 0.0f);
    // Behind the children added at order 0, such as the stars.
    addChild(sky, -1);
}

void MainLayer::initStars() {
    for (int number = 1; number <= kStarCount; ++number) {
        engine::Sprite* star = engine::Sprite::create(kStarImage);
        if (!star) continue;
        star->setPosition(starPosition(number));
        // The name carries the number, and twinkle finds the star by it; a star that could not be
        // made is skipped in both places.
        addChild(star, 0, "star" + std::to_string(number));
    }
    // Drawn once for each menu and then reused: with 7, a pair of stars twinkles every 7 seconds
    // for as long as this menu exists.
    _twinkleWait = randomWholeSeconds(6, 10);
    runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(static_cast<float>(_twinkleWait)),
                                 engine::CallFunc::create([this] { twinkle(); }))));
}

void MainLayer::twinkle() {
    // The two ranges do not overlap, so the same star is never picked twice in one round.
    const int first = randomWholeSeconds(1, 5);
    const int second = randomWholeSeconds(6, 10);
    for (int number : {first, second}) {
        engine::Node* star = getChildByName("star" + std::to_string(number));
        if (!star) continue;
        // Ends at scale 1, the size the star started with, so repeated rounds do not make it grow.
        star->runAction(engine::Sequence::create(engine::ScaleTo::create(kStarStepSeconds, kStarScale),
                                                 engine::ScaleTo::create(kStarStepSeconds, 1.0f),
                                                 engine::ScaleTo::create(kStarStepSeconds, kStarScale),
                                                 engine::ScaleTo::create(kStarStepSeconds, 1.0f)));
    }
}

void MainLayer::initWallet() {
    replaceIcon(kGemIconName, kGemSkeleton, kGemAnimation);
    replaceIcon(kGoldIconName, kGoldSkeleton, kGoldAnimation);
    _txtGold = widgetIn(kTopBarName, kGoldTextName);
    _txtGem = widgetIn(kTopBarName, kGemTextName);
    // Comes after both lookups because it skips a text whose pointer is still null.
    updateCoinTexts();
}

void MainLayer::replaceIcon(const char* iconName, const char* skeleton, const char* animation) {
    engine::Node* icon = widgetIn(kTopBarName, iconName);
    if (!icon) return;
    // The icon is hidden but stays in the tree: its position, parent and drawing order place the
    // animation, so moving it in the description moves the animation too.
    icon->setVisible(false);
    spine::SkeletonAnimation* light = SpineManager::getInstance()->newAnim(skeleton, 1.0f);
    if (!light || !icon->getParent()) return;
    light->setAnimation(0, animation, true);
    light->setPosition(icon->getPosition());
    icon->getParent()->addChild(light, icon->getLocalZOrder());
}

void MainLayer::initButtons() {
    struct Click {
        const char* container;  // null: on the screen itself
        const char* name;
        std::function<void()> action;
    };
    // The actions create their screens when the click comes, not now, so each click gets a newly
    // built screen.
    const Click clicks[] = {
        {kTopBarName, kAddGemButtonName, [] { openShop(ShopTab::GEM); }},
        {kTopBarName, kAddGoldButtonName, [] { openShop(ShopTab::GOLD); }},
        {kFooterName, kShopButtonName, [] { openShop(ShopTab::PACK); }},
        {nullptr, kSettingButtonName, [] { pushOverMenu(SettingLayer::create()); }},
        {kFooterName, kPvpButtonName, [] { pushOverMenu(ComingSoonLayer::create()); }},
        {kFooterName, kUpgradeButtonName, [] { pushOverMenu(UpgradeLayer::create()); }},
        {kFooterName, kQuestButtonName, [] { pushOverMenu(QuestLayer::create()); }},
        {nullptr, kWatchVideoButtonName,
         [] {
             // Logged before the popup is created, so the click is counted even if the popup
             // cannot be built.
             FireUtils::Analytics::logEvent(kWatchVideoEvent,
                                            {{"watch_video_reward_ev_button", "none"},
                                             {"watch_video_reward_ev_level", Analytics::Property::getCurrentLevel()}});
             pushOverMenu(PopupShowAds::create());
         }},
        {nullptr, kRateButtonName, [] { pushOverMenu(RateLayer::create({})); }},
        {nullptr, kMoreGameButtonName, [] { corvane::common::showMoreAppInStore(); }},
    };
    for (const Click& click : clicks) {
        engine::Node* node = click.container ? widgetIn(click.container, click.name) : getChildByName(click.name);
        // One test covers both a missing widget and one that is not a button.
        auto* button = dynamic_cast<engine::ui::Button*>(node);
        if (!button) continue;
        // The table is local to this method, so the listener takes its own copy of the action and
        // no reference into the table.
        std::function<void()> action = click.action;
        button->addClickEventListener([action](engine::Ref*) { action(); });
    }
    initCampaignButton();
    if (auto* pvp = dynamic_cast<engine::ui::Button*>(widgetIn(kFooterName, kPvpButtonName))) {
        pvp->setTitleText(LanguageManager::getInstance()->getString("pvp_text"));
    }
    if (auto* moreGame = dynamic_cast<BaseButton*>(getChildByName(kMoreGameButtonName))) {
        moreGame->delayTime = kMoreGameClickDelay;
    }
}

void MainLayer::initCampaignButton() {
    auto* button = dynamic_cast<engine::ui::Button*>(widgetIn(kFooterName, kCampaignButtonName));
    if (!button) return;
    button->setTitleText(LanguageManager::getInstance()->getString("campaign_text"));
    if (spine::SkeletonAnimation* glow = SpineManager::getInstance()->newAnim(kCampaignSkeleton, 1.0f)) {
        glow->setAnimation(0, kCampaignSkeleton, true);
        // Centred on the button's lower edge: for a button 200 wide the point is 100, 0. As a
        // child, the glow moves and scales with the button.
        glow->setPosition(button->getContentSize().width * 0.5f, 0.0f);
        button->addChild(glow);
    }
    // The shift is relative to where the title stands, so running this method twice on one button
    // would lower it by 10.
    if (engine::Label* title = button->getTitleRenderer()) title->setPositionY(title->getPositionY() - 5.0f);
    button->addClickEventListener([](engine::Ref*) { pushOverMenu(CampaignLayer::create()); });
}

void MainLayer::initRedDots() {
    if (engine::Node* quest = widgetIn(kFooterName, kQuestButtonName)) {
        // The quest dot is created even when there is nothing to claim and is then hidden, so a
        // later entry can show it by name.
        if (engine::Sprite* dot = addRedDot(quest)) {
            dot->setName(kQuestRedDotName);
            dot->setVisible(questReadyToClaim());
        }
    }
    // The shop dot is created only if there is news while the menu is being built; otherwise
    // _shopRedDot stays null and refreshRedDots passes over it.
    if (!shopHasNews()) return;
    if (engine::Node* shop = widgetIn(kFooterName, kShopButtonName)) _shopRedDot = addRedDot(shop);
}

void MainLayer::initIdlePulses() {
    const std::pair<const char*, float> pulses[] = {
        {kMoreGameButtonName, kPulseLow},
        {kRateButtonName, kPulseLow},
        {kWatchVideoButtonName, kWatchVideoPulseLow},
    };
    for (const auto& [name, low] : pulses) {
        engine::Node* button = getChildByName(name);
        if (!button) continue;
        // Drawn for each button separately, so the buttons need not pulse together. With 4, a
        // button rests for 4 seconds, goes high, low, high, low, and rests again at its low scale.
        const float wait = static_cast<float>(randomWholeSeconds(3, 5));
        button->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::DelayTime::create(wait), engine::ScaleTo::create(kPulseStepSeconds, kPulseHigh),
            engine::ScaleTo::create(kPulseStepSeconds, low), engine::ScaleTo::create(kPulseStepSeconds, kPulseHigh),
            engine::ScaleTo::create(kPulseStepSeconds, low))));
    }
}

void MainLayer::preloadAds() {
    corvane::admob::loadBanner();
    // The number must match the one onBackPressed passes to showInterstitial, so that the ad
    // requested here is the one shown before the quit question.
    corvane::admob::loadInterstitial(0);
    corvane::admob::loadRewarded(0);
    for (int slot : kNativeSlots) corvane::admob::loadNative(slot);
}

bool MainLayer::shopHasNews() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A setting that was never stored counts as news, so both must have been stored as false
    // before the dot goes.
    return settings.getBoolForKey(kRedDotWeaponSetting, true) || settings.getBoolForKey(kRedDotPackSetting, true);
}

bool MainLayer::questReadyToClaim() {
    const QuestManager* quests = QuestManager::getInstance();
    return quests->checkClaimChapterQuests() || quests->checkClaimDailyQuest() || quests->checkClaimOnlineQuests();
}

// ---- entering

void MainLayer::onEnter() {
    // Runs at each entry, not once per menu, so the steps below must find out for themselves
    // whether their work is already done.
    BaseLayer::onEnter();
    // Quests may have become claimable, or the shop's news may have been seen, since the last
    // entry.
    refreshRedDots();
    scheduleRetryNotice();
    scheduleRatePrompt();
}

void MainLayer::refreshRedDots() {
    if (engine::Node* dot = findChildByName(kQuestRedDotName)) dot->setVisible(questReadyToClaim());
    if (_shopRedDot) _shopRedDot->setVisible(shopHasNews());
}

void MainLayer::scheduleRetryNotice() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A negative value means not armed, 1 armed and 0 shown. The first entry reads -1, stores 1
    // and stops; a later one reads 1 and may show the notice, which stores 0; entries after that
    // stop at the 0.
    const int state = settings.getIntegerForKey(kRetryPromptSetting, -1);
    if (state < 0) {
        // The launch's first entry only arms the notice.
        settings.setIntegerForKey(kRetryPromptSetting, 1);
        return;
    }
    if (state == 0) return;
    // These returns leave the state at 1, so the notice stays armed and a later entry tests the
    // conditions again.
    if (!StageManager::getInstance()->getStageData(0, 0).isFinished) return;
    if (corvane::admob::isNoAds() || corvane::common::isNetworkConnected()) return;
    // The notice counts as shown once it is on the stack: a menu left before the next frame takes
    // the one-shot with it, and the next entry may show it still.
    scheduleOnce(
        [](float) {
            pushOverMenu(RetryPopup::create(1, 5000, RetryPopup::kMenuForm, {}, {}));
            // Written inside the delayed call, after the push, and not when the call is scheduled;
            // until then the state still reads as armed.
            engine::UserDefault::getInstance().setIntegerForKey(kRetryPromptSetting, 0);
        },
        0.0f, kRetryPromptKey);
}

void MainLayer::scheduleRatePrompt() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // Compares for equality, so a count that has gone past kRateLaunch does not bring the prompt
    // up.
    if (settings.getIntegerForKey(kLaunchCountSetting, 0) != kRateLaunch) return;
    if (settings.getIntegerForKey(kRateSetting, -1) == RateLayer::kRated) return;
    // Replaces the count itself, so the next entry no longer finds kRateLaunch. This holds as long
    // as the two constants differ.
    settings.setIntegerForKey(kLaunchCountSetting, kRateShown);
    // Has a key of its own, apart from the retry notice's, because both may be scheduled in the
    // same entry.
    scheduleOnce([](float) { pushOverMenu(RateLayer::create({})); }, 0.0f, kRatePromptKey);
}

// ---- leaving

bool MainLayer::onBackPressed() {
    // A press on a menu that has exited, or while the ad's completion is still awaited, is
    // consumed without effect; otherwise a second press would ask for another ad and another
    // question.
    if (isExited() || _quitPending) return true;
    _quitPending = true;
    // The completion may come after this menu has gone (a new stack, the app closing): it holds
    // the menu, and asks only while it is the screen on top.
    engine::RefPtr<MainLayer> self(this);
    corvane::admob::showInterstitial(
        0,
        [self](bool) {
            // Cleared before the test of the top screen, so the back button works again even when
            // no question is asked. The completion's argument is ignored: the question does not
            // depend on it.
            self->_quitPending = false;
            if (LayerManager::getInstance()->getTopLayer() == self.get()) self->askToQuit();
        },
        false);
    return true;
}

void MainLayer::askToQuit() {
    // The game ends only from the dialog's callback. If the dialog cannot be built nothing is
    // pushed, and the next back press starts over.
    DialogLayer* question = DialogLayer::create(LanguageManager::getInstance()->getString(kQuitQuestion),
                                                [] { engine::Director::getInstance()->end(); }, {}, true, false,
                                                true);
    pushOverMenu(question);
}

// ---- wallet

void MainLayer::updateCoins() {
    // Reached through the hook in Commons, which may be called while no menu exists.
    if (_instance) _instance->updateCoinTexts();
}

void MainLayer::updateCoinTexts() {
    // Reads the balances from Commons at each call and keeps no copy, so callers must change the
    // balance first and then call updateCoins.
    if (_txtGold) WidgetText::setString(_txtGold, withCommas(Commons::getCurrentGold()));
    if (_txtGem) WidgetText::setString(_txtGem, withCommas(Commons::getCurrentGem()));
}
