/*
 * Drives the main menu through the simulated engine and checks what a player would meet: wallet
 * texts, the screen behind each button, red dots, prompts on entry and the quit question. A case
 * puts the menu on the shared layer stack, ticks or advances the engine, then reads the top layer,
 * the saved settings or the simulated ads. The fixtures share one base but differ in scene data:
 * one writes a tiny "Main" of its own, the others use the content pack's, and the last also starts
 * ads and analytics. Order matters, because prompts need a frame after the entry and repeated taps
 * must wait out the click lock.
 */
#include "src/screens/MainLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/SoundUtils.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/RetryPopup.h"
#include "src/scene/RewardGemGame.h"
#include "src/screens/CampaignLayer.h"
#include "src/screens/QuestLayer.h"
#include "src/screens/RateLayer.h"
#include "src/screens/UpgradeLayer.h"
#include "src/shop/ShopLayer.h"
#include "src/ui/ClaimEffectLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using cloud::analytics::LoggedEvent;
using screen_tests::TestScreen;

// Swaps the scene list for a "Main" that holds two wallet texts and nothing else, so its cases
// show what the menu does from the bare minimum. GoogleTest builds a new fixture object for each
// case, so the list is written again before every test body.
class MainLayerTest : public screen_tests::ContentPackTest {
protected:
    MainLayerTest() {
        // Neither element is a button or an icon, so a case that has to tap something belongs to
        // one of the other fixtures.
        engine.writeResource("configs/scenes.json", R"([{"name": "Main", "elements": [
            {"type": 2, "name": "txtGold", "parentName": "topBar"},
            {"type": 2, "name": "txtGem", "parentName": "topBar"}]}])");
        resetScreenServices();
    }
};

// Covers both ways an amount reaches the screen: read while the menu comes up, and pushed into the
// live menu by addGold, addGem and useGold. The text nodes are looked up once and read again after
// each change, so a refresh must update these same nodes instead of replacing them.
TEST_F(MainLayerTest, WalletChangesRefreshTheLiveMainMenu) {
    // Added while no menu exists, so the 999 read below can only come from the new menu asking the
    // wallet itself.
    Commons::addGold(999);
    MainLayer* menu = MainLayer::create();
    ASSERT_NE(menu, nullptr);
    stack->setLayer(menu);
    EXPECT_EQ(MainLayer::_instance, menu);
    EXPECT_EQ(menu->getName(), "Main");
    engine::Node* gold = menu->findChildByName("txtGold");
    engine::Node* gems = menu->findChildByName("txtGem");
    EXPECT_EQ(textOf(gold), "999");
    EXPECT_EQ(textOf(gems), "0");

    // The 999 already held plus 1,233,568 makes 1,234,567, long enough to need two thousands
    // separators.
    Commons::addGold(1233568);
    Commons::addGem(12000);
    EXPECT_EQ(textOf(gold), "1,234,567");
    EXPECT_EQ(textOf(gems), "12,000");
    // Spends the exact balance, so the text has to come down to 0 and not keep its last amount.
    Commons::useGold(1234567);
    EXPECT_EQ(textOf(gold), "0");
}

// MainLayer::_instance names the menu that a refresh reaches. The case goes through no menu, two
// overlapping menus and no menu again, because a pointer cleared by the wrong menu's end would cut
// the live one off from refreshes.
TEST_F(MainLayerTest, OnlyTheMenuThatExistsIsRefreshed) {
    MainLayer::updateCoins();  // none alive: nothing happens
    EXPECT_EQ(MainLayer::_instance, nullptr);

    // The way back from a stage builds a new main menu while the old one is still being released.
    stack->setLayer(MainLayer::create());
    // Created while the first menu is still on the stack, so two menus exist at the same time
    // before setLayer replaces the older one.
    MainLayer* second = MainLayer::create();
    stack->setLayer(second);
    // Gives the replaced menu a frame to end. Checking the pointer any earlier would miss a clear
    // that comes late.
    engine.tick();
    EXPECT_EQ(MainLayer::_instance, second) << "the old menu's end leaves the new one live";
    Commons::addGem(5);
    EXPECT_EQ(textOf(second->findChildByName("txtGem")), "5");

    // A plain screen takes the whole stack, which ends the last menu, so the pointer has to be
    // null before the gem is added below.
    stack->setLayer(TestScreen::create("Game"));
    engine.tick();
    EXPECT_EQ(MainLayer::_instance, nullptr);
    Commons::addGem(5);  // during a stage: nothing to refresh
}

TEST_F(MainLayerTest, AMenuWhoseDescriptionLacksItsButtonsStillBuildsEntersAndAsks) {
    // No icons, buttons or red-dot hosts at all, news in the shop and the second launch's entry.
    engine::UserDefault::getInstance().setIntegerForKey(MainLayer::kLaunchCountSetting, 2);
    MainLayer* menu = MainLayer::create();
    ASSERT_NE(menu, nullptr);
    stack->setLayer(menu);
    // The rate prompt arrives a frame after the entry, so this tick is what puts on the stack the
    // layer that popLayer removes further down.
    engine.tick();
    EXPECT_EQ(menu->getShopRedDot(), nullptr);
    EXPECT_EQ(menu->findChildByName(MainLayer::kQuestRedDotName), nullptr);
    EXPECT_EQ(menu->widgetIn(MainLayer::kFooterName, MainLayer::kShopButtonName), nullptr);
    // The container is missing here, so null is expected whatever widget is asked for inside it.
    EXPECT_EQ(menu->widgetIn("noSuchContainer", MainLayer::kGoldTextName), nullptr);
    stack->popLayer();  // the rate prompt of the second launch
    engine.tick();
    EXPECT_EQ(top(), menu);
    engine.pressBack();
    EXPECT_EQ(topName(), "Dialog") << "no ads started: the question at once";
}

TEST_F(MainLayerTest, ANewDayOnTheMainMenuShowsTheWaitingOverlayForFiveSeconds) {
    MainLayer* menu = MainLayer::create();
    stack->setLayer(menu);
    engine.tick();
    EXPECT_EQ(top(), menu);

    // Stores a day one lower than the current one under the same year while the menu is running,
    // so the next frame finds that the day has changed.
    DayRollover::storeNewDay(Utils::getDayPlay() - 1, Utils::getYearPlay());
    engine.tick();
    EXPECT_EQ(topName(), "Waiting");
    EXPECT_TRUE(menu->isExited());
    // A tenth over the five seconds, so rounding in the frame steps cannot leave the overlay up at
    // the check.
    engine.advance(5.1f);
    EXPECT_EQ(top(), menu);
}

TEST_F(MainLayerTest, HomeAfterAStageGoesThroughTheLoadingScreenToANewMainMenu) {
    showBaseScreen("Win");
    engine::UserDefault::getInstance().setBoolForKey(Commons::kHardModeSetting, true);
    Commons::showAdBeforeHome();  // no interstitial ready: at once
    engine.tick();
    ASSERT_EQ(topName(), "Loading");
    // Loading moves on through background tasks, so they are run by hand. The cap of 600 turns
    // keeps a loading screen that never finishes from hanging the run; the check after the loop
    // then fails instead.
    for (int i = 0; i < 600 && topName() == "Loading"; ++i) engine.runBackgroundTasks();
    EXPECT_EQ(topName(), "Main");
    // One layer means the loading screen replaced the stack; a menu pushed over the "Win" screen
    // would give two or more.
    EXPECT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(MainLayer::_instance, top());
    // The default is true, so false comes back only if the trip home really stored it. A key that
    // was merely removed would fail here.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey(Commons::kHardModeSetting, true));
}

// The campaign button of the sample "Main" description.
class MainLayerCampaignTest : public screen_tests::ContentPackTest {};

// Follows one button the whole way: its title and glow as built, the tap that opens the stage
// select, and the close button that brings the same menu back to life.
TEST_F(MainLayerCampaignTest, TheCampaignButtonOpensStageSelectOverThePausedMenu) {
    MainLayer* menu = MainLayer::create();
    ASSERT_NE(menu, nullptr);
    stack->setLayer(menu);
    engine::Node* footer = menu->getChildByName(MainLayer::kFooterName);
    ASSERT_NE(footer, nullptr);
    auto* button = dynamic_cast<engine::ui::Button*>(footer->getChildByName(MainLayer::kCampaignButtonName));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Campaign");
    const engine::Size size = button->getContentSize();
    // The button lifts its title 5 above the middle and the menu lowers it by 5 again, so the
    // title ends exactly in the middle. For a height of 100 that is 50 + 5 - 5 = 50.
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPositionY(), size.height / 2.0f + 5.0f - 5.0f)
        << "moved down by 5 from where the button lifts its titles";
    // The glow is found by its type among the button's children. With several skeletons the loop
    // would keep the last one.
    spine::SkeletonAnimation* glow = nullptr;
    for (engine::Node* child : button->getChildren()) {
        if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child)) glow = skeleton;
    }
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getPosition(), engine::Vec2(size.width / 2.0f, 0.0f));
    // Without an entry on track 0 the glow would be present but stand still.
    EXPECT_NE(glow->getCurrent(0), nullptr);

    tapNode(button);
    EXPECT_EQ(topName(), "Campaign");
    EXPECT_EQ(stack->getLayerCount(), 2u);
    EXPECT_TRUE(menu->isExited()) << "the menu waits paused below";
    // The tap on the campaign button started the click lock, and a tap on the close button within
    // it would not count.
    waitOutClickLock();
    tapNode(top()->getCloseButton());
    EXPECT_EQ(top(), menu);
    EXPECT_FALSE(menu->isExited());
}

// The main menu of the sample content pack with the ads bridge started on the simulated device,
// analytics on and the first launch's settings.
class MainMenuTest : public screen_tests::ContentPackTest {
protected:
    MainMenuTest() {
        // Dropped here as well as in the destructor, so stage records left behind by a case of
        // another fixture cannot reach the first menu of this one.
        StageManager::destroyInstance();
        FireUtils::init();
        startAds(heldAds());
    }
    // The stage records won here stay with this case.
    ~MainMenuTest() override { StageManager::destroyInstance(); }
    // Full-screen ads wait for the player, so tests decide when they close.
    static sdk::java::SimulationConfig heldAds() {
        // With autoClose off an opened ad stays up until a test calls closeAd, which leaves room
        // to press keys or change the stack while the ad still covers the game.
        sdk::java::SimulationConfig config;
        config.interstitial.autoClose = false;
        config.rewarded.autoClose = false;
        return config;
    }
    // Replaces the whole stack, so a second call in one case starts over with a new menu, and the
    // tick lets prompts scheduled by the entry appear before the caller looks. The null check is
    // an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    MainLayer* showMenu() {
        MainLayer* menu = MainLayer::create();
        EXPECT_NE(menu, nullptr);
        stack->setLayer(menu);
        engine.tick();
        return menu;
    }
    // A popup over the menu and back: the menu enters again, and its prompts get their frame.
    void enterAgain() {
        // The first tick lets the cover settle, the second runs what the new entry has scheduled.
        // On return the top layer may therefore be a prompt and not the menu.
        stack->pushLayer(TestScreen::popup("Cover"), true);
        engine.tick();
        stack->popLayer();
        engine.tick();
    }
    // A null container means the button hangs directly from the menu; otherwise widgetIn looks
    // inside the named container. The result is null both when the node is missing and when it is
    // not a Button.
    static engine::ui::Button* button(MainLayer* menu, const char* container, const char* name) {
        engine::Node* node = container ? menu->widgetIn(container, name) : menu->getChildByName(name);
        return dynamic_cast<engine::ui::Button*>(node);
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    // Counts the recorded calls that begin with the prefix: rfind with position 0 can match only
    // at the start. With "load(" a call such as "load(1)" counts and "reload(1)" does not, and the
    // bracket keeps longer method names out.
    static int countCalls(const sdk::java::AdSnapshot& ad, const std::string& prefix) {
        int count = 0;
        for (const std::string& call : ad.calls) count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
    // Returns copies in the order of the log, so an event logged later cannot change what a test
    // already holds.
    static std::vector<LoggedEvent> eventsNamed(const std::string& name) {
        std::vector<LoggedEvent> found;
        for (const LoggedEvent& event : cloud::analytics::loggedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    // Sets just the two flags on the record at (0, 0) and writes it back, so its other fields keep
    // their values. The offline notice stays quiet until this stage is won.
    static void winFirstStage() {
        StageData first = StageManager::getInstance()->getStageData(0, 0);
        first.isUnlocked = first.isFinished = true;
        StageManager::getInstance()->setStageData(0, 0, first, false);
    }
    // Searched afresh on each call, because showMenu makes a new menu and a node kept from the old
    // one would no longer be the one on screen.
    static engine::Node* questRedDot(MainLayer* menu) { return menu->findChildByName(MainLayer::kQuestRedDotName); }
};

// Walks one menu through a table of buttons. Each turn taps, checks the screen on top and pops it
// again, so the next row starts from the same menu on a stack of one.
TEST_F(MainMenuTest, EachButtonOpensItsScreenOverThePausedMenu) {
    // A null container marks a button that sits directly on the menu, and a shopTab of -1 a screen
    // that is not the shop, for which the tab checks are skipped.
    struct Case {
        const char* container;
        const char* name;
        const char* scene;
        int shopTab;
    };
    const Case cases[] = {
        {MainLayer::kTopBarName, MainLayer::kAddGemButtonName, "Shop", 5},
        {MainLayer::kTopBarName, MainLayer::kAddGoldButtonName, "Shop", 6},
        {MainLayer::kFooterName, MainLayer::kShopButtonName, "Shop", 0},
        {nullptr, MainLayer::kSettingButtonName, "Settings", -1},
        {MainLayer::kFooterName, MainLayer::kCampaignButtonName, "Campaign", -1},
        {MainLayer::kFooterName, MainLayer::kPvpButtonName, "ComingSoon", -1},
        {MainLayer::kFooterName, MainLayer::kUpgradeButtonName, "Upgrade", -1},
        {MainLayer::kFooterName, MainLayer::kQuestButtonName, "Quest", -1},
        {nullptr, MainLayer::kWatchVideoButtonName, "PopupShowAds", -1},
        {nullptr, MainLayer::kRateButtonName, "Rate", -1},
    };
    // Set before the menu opens and read back at the end as the level in the video event, where it
    // has to arrive unchanged as 205.
    Analytics::Property::setCurrentLevel(205);
    MainLayer* menu = showMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        waitOutClickLock();
        tapNode(button(menu, c.container, c.name));
        // Stops the case on a wrong screen, since the cast and the pop below would otherwise work
        // on a layer the row does not mean.
        ASSERT_EQ(topName(), c.scene);
        EXPECT_EQ(stack->getLayerCount(), 2u);
        EXPECT_TRUE(menu->isExited()) << "paused below";
        // Three buttons lead to the same shop and differ only in the tab they select: 5 from the
        // gem plus, 6 from the gold plus, 0 from the footer.
        if (c.shopTab >= 0) {
            auto* shop = dynamic_cast<ShopLayer*>(top());
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(shop->getSelectedTab(), c.shopTab);
            EXPECT_TRUE(shop->isMenuShop());
            EXPECT_FALSE(shop->isFromLastChance());
            for (int tab = 0; tab < ShopLayer::kTabCount; ++tab) EXPECT_NE(shop->getTabButton(tab), nullptr) << tab;
        }
        stack->popLayer();
        engine.tick();
        EXPECT_EQ(top(), menu);
    }
    // The log is read after everything has settled, so a report that arrives late is still seen.
    // All ten buttons were tapped, yet exactly one event of this name may exist.
    settle();
    const std::vector<LoggedEvent> videos = eventsNamed(MainLayer::kWatchVideoEvent);
    ASSERT_EQ(videos.size(), 1u) << "the menu's report of its video button";
    EXPECT_EQ(videos[0].parameter("watch_video_reward_ev_button").stringValue(), "none");
    EXPECT_EQ(videos[0].parameter("watch_video_reward_ev_level").int64Value(), 205);
    EXPECT_EQ(textOf(button(menu, MainLayer::kFooterName, MainLayer::kPvpButtonName)->getTitleRenderer()), "Duel");
}

TEST_F(MainMenuTest, TheMoreGameButtonOpensTheOtherGamesPageAQuarterSecondAfterTheTap) {
    // Names the package whose page the button should open. Only this name is looked for in the
    // opened address, so the rest of the address may change freely.
    corvane::common::init("com.example.other");
    MainLayer* menu = showMenu();
    tapNode(button(menu, nullptr, MainLayer::kMoreGameButtonName));
    EXPECT_TRUE(engine::Application::getOpenedUrls().empty());
    engine.advance(0.25f);
    const std::vector<std::string> opened = engine::Application::getOpenedUrls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("com.example.other"), std::string::npos) << opened[0];
    EXPECT_EQ(top(), menu) << "the store page opens outside the game";
}

// Random waits are queued beforehand, which fixes the timeline: the side buttons start to pulse at
// 3 s and the stars twinkle at 7 s. The later advances are measured against those two moments, so
// a changed wait needs changed advances too.
TEST_F(MainMenuTest, TheSkyTheStarsTheWalletLightsAndTheMusic) {
    engine::RandomEngine& random = engine::RandomEngine::getInstance();
    // Queued values are used up in order, so the menu has to draw the stars' wait before the
    // pulses' waits. A swapped order would show as 3 instead of 7 at getTwinkleWait below.
    for (int value : {7, 3, 3, 3}) random.queueInt(value);  // the stars' wait, the three pulses' waits
    MainLayer* menu = showMenu();

    spine::SkeletonAnimation* sky = nullptr;
    for (engine::Node* child : menu->getChildren()) {
        if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child)) sky = skeleton;
    }
    ASSERT_NE(sky, nullptr);
    // An order of -1 puts the sky behind siblings that keep order 0.
    EXPECT_EQ(sky->getLocalZOrder(), -1);
    EXPECT_EQ(sky->getPosition(), engine::Vec2(640.0f, 0.0f));
    // Both ratios come to 0.8, so the sky shrinks evenly to an area of 1280 by 720 and is not
    // stretched. Its x of 640 is half that width.
    EXPECT_FLOAT_EQ(sky->getScaleX(), 1280.0f / 1600.0f);
    EXPECT_FLOAT_EQ(sky->getScaleY(), 720.0f / 900.0f);
    ASSERT_NE(sky->getCurrent(0), nullptr);
    EXPECT_EQ(sky->getCurrent(0)->getAnimationName(), "BG");

    // Each icon of the wallet gives way to its light, in its place.
    for (const auto& [icon, animation] : {std::pair{MainLayer::kGoldIconName, MainLayer::kGoldAnimation},
                                          std::pair{MainLayer::kGemIconName, MainLayer::kGemAnimation}}) {
        engine::Node* picture = menu->widgetIn(MainLayer::kTopBarName, icon);
        ASSERT_NE(picture, nullptr) << icon;
        // The picture is hidden but stays in the tree, because its position and z-order still tell
        // where the light has to be.
        EXPECT_FALSE(picture->isVisible());
        spine::SkeletonAnimation* light = nullptr;
        // Both wallet icons live in the top bar, so the type alone may not tell their lights
        // apart. The name of the animation running on track 0 does.
        for (engine::Node* child : picture->getParent()->getChildren()) {
            auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child);
            if (skeleton && skeleton->getCurrent(0) && skeleton->getCurrent(0)->getAnimationName() == animation)
                light = skeleton;
        }
        ASSERT_NE(light, nullptr) << animation;
        EXPECT_EQ(light->getPosition(), picture->getPosition());
        EXPECT_EQ(light->getLocalZOrder(), picture->getLocalZOrder());
    }
    EXPECT_EQ(SoundUtils::getLastMusic(), MainLayer::kMusic);
    EXPECT_TRUE(SoundUtils::isMusicPlaying());

    // Ten stars; after the wait two of them twinkle, one of the first five and one of the others.
    for (int number = 1; number <= MainLayer::kStarCount; ++number) {
        engine::Node* star = menu->getChildByName("star" + std::to_string(number));
        ASSERT_NE(star, nullptr) << number;
        EXPECT_EQ(star->getPosition(), MainLayer::starPosition(number));
    }
    // Written out as numbers on purpose: the loop above compares each star with starPosition
    // itself and would accept a wrong table.
    EXPECT_EQ(MainLayer::starPosition(1), engine::Vec2(90.0f, 620.0f));
    EXPECT_EQ(MainLayer::starPosition(10), engine::Vec2(790.0f, 480.0f));
    EXPECT_EQ(menu->getTwinkleWait(), 7);

    // The side buttons pulse after their wait, each down to its own low scale at the end.
    engine.advance(3.0f + 4.0f * MainLayer::kPulseStepSeconds + 0.05f);
    struct Pulse {
        const char* name;
        float low;
    };
    for (const Pulse& pulse : {Pulse{MainLayer::kMoreGameButtonName, 0.9f}, Pulse{MainLayer::kRateButtonName, 0.9f},
                               Pulse{MainLayer::kWatchVideoButtonName, 0.85f}}) {
        EXPECT_NEAR(menu->getChildByName(pulse.name)->getScale(), pulse.low, 0.01f) << pulse.name;
    }

    // Takes off the time already spent, so both advances together come to 6.9 s, just short of the
    // stars' wait of 7 s. The two values queued next are thus in place before the twinkle draws
    // them.
    engine.advance(6.9f - 3.0f - 4.0f * MainLayer::kPulseStepSeconds - 0.05f);
    // The first draw picks from stars 1 to 5 and the second from 6 to 10, so 2 and 9 have to be
    // queued in this order.
    random.queueInt(2);
    random.queueInt(9);
    // The 0.1 s completes the wait of 7 s, and one star step then brings the two chosen stars to
    // their full scale.
    engine.advance(0.1f + MainLayer::kStarStepSeconds);
    for (int number = 1; number <= MainLayer::kStarCount; ++number) {
        const float scale = menu->getChildByName("star" + std::to_string(number))->getScale();
        // Stars 2 and 9 should be at kStarScale and the rest still at 1. The tolerance of 0.03
        // absorbs the frame or two by which the clock may be off.
        EXPECT_NEAR(scale, number == 2 || number == 9 ? MainLayer::kStarScale : 1.0f, 0.03f) << number;
    }
    // With the step already taken this makes four, up and down twice, so the star should be back
    // at 1.
    engine.advance(3.0f * MainLayer::kStarStepSeconds);
    EXPECT_NEAR(menu->getChildByName("star9")->getScale(), 1.0f, 0.03f) << "two twinkles in 3 s";
}

TEST_F(MainMenuTest, AMenuBuiltWhileMusicPlaysKeepsIt) {
    // Three letters are enough for the simulated player to report music as playing. The ASSERT
    // below confirms it, since otherwise the menu would be right to start its own track.
    engine.writeResource("sounds/music/other.mp3", "ID3");
    SoundUtils::playMusic("sounds/music/other.mp3", true);
    ASSERT_TRUE(SoundUtils::isMusicPlaying());
    showMenu();
    EXPECT_EQ(SoundUtils::getLastMusic(), "sounds/music/other.mp3");
}

TEST_F(MainMenuTest, TheWatchVideoButtonIsHiddenOnAWeakDevice) {
    // The two sizes lie on either side of the limit: 1536 still counts as weak and 1537 does not,
    // so comparing with "at least" where "more than" is meant would fail the first row.
    for (const auto& [memory, shown] : {std::pair{1536, false}, std::pair{1537, true}}) {
        // Read, changed in one field and written back, so the ads stay held open as the fixture
        // set them. The menu is built only afterwards and so meets the new memory size.
        sdk::java::SimulationConfig config = simulation().getConfig();
        config.deviceMemoryMb = memory;
        simulation().setConfig(config);
        MainLayer* menu = showMenu();
        EXPECT_EQ(menu->getChildByName(MainLayer::kWatchVideoButtonName)->isVisible(), shown) << memory;
    }
}

// Compares the number of load calls before and after the menu opens. Differences are used because
// starting the ads may already have loaded some of them.
TEST_F(MainMenuTest, TheMenuLoadsTheAdsOfTheScreensItOpens) {
    using sdk::java::AdKind;
    // Position i of the result belongs to ad i of that kind in the simulation, so a reading before
    // and one after can be subtracted entry by entry.
    auto loadsOf = [](AdKind kind) {
        std::vector<int> loads;
        for (const sdk::java::AdSnapshot& ad : simulation().ads(kind)) loads.push_back(countCalls(ad, "load("));
        return loads;
    };
    const std::vector<int> banner = loadsOf(AdKind::Banner), interstitials = loadsOf(AdKind::Interstitial),
                           rewarded = loadsOf(AdKind::Rewarded), natives = loadsOf(AdKind::Native);
    showMenu();
    // The second reading waits until everything has settled, so a load that reaches the device
    // late is still counted.
    settle();
    const std::vector<int> bannerAfter = loadsOf(AdKind::Banner), interstitialsAfter = loadsOf(AdKind::Interstitial),
                           rewardedAfter = loadsOf(AdKind::Rewarded), nativesAfter = loadsOf(AdKind::Native);
    ASSERT_EQ(bannerAfter.size(), 1u);
    EXPECT_EQ(bannerAfter[0] - banner[0], 1);
    ASSERT_FALSE(interstitialsAfter.empty());
    ASSERT_FALSE(rewardedAfter.empty());
    // Just the first interstitial is loaded by the menu, and the first rewarded ad below. For the
    // others the difference has to be 0, not merely small.
    for (std::size_t i = 0; i < interstitialsAfter.size(); ++i)
        EXPECT_EQ(interstitialsAfter[i] - interstitials[i], i == 0 ? 1 : 0) << "interstitial " << i;
    for (std::size_t i = 0; i < rewardedAfter.size(); ++i)
        EXPECT_EQ(rewardedAfter[i] - rewarded[i], i == 0 ? 1 : 0) << "rewarded " << i;
    const std::vector<sdk::java::AdSnapshot> nativeAds = simulation().ads(AdKind::Native);
    ASSERT_EQ(nativeAds.size(), natives.size());
    // Native ads are matched by their slot number and not by their place in the list, because the
    // wanted slots have a gap: 9 is loaded while 7 and 8 are not.
    for (std::size_t i = 0; i < nativeAds.size(); ++i) {
        const int slot = nativeAds[i].slot;
        const bool wanted = std::find(MainLayer::kNativeSlots.begin(), MainLayer::kNativeSlots.end(), slot) !=
                            MainLayer::kNativeSlots.end();
        EXPECT_EQ(nativesAfter[i] - natives[i], wanted ? 1 : 0) << "native slot " << slot;
    }
    // Pins the list itself, since the loop above takes its expectation from it and would follow
    // any change.
    EXPECT_EQ(MainLayer::kNativeSlots, (std::array<int, 7>{1, 2, 3, 4, 5, 6, 9}));
}

// Dots are worked out when the menu enters. Each step therefore changes the quest book or a
// setting first and then enters again, and the quest steps also check that nothing moved in
// between.
TEST_F(MainMenuTest, TheRedDotsFollowTheQuestsAndTheShopOnEveryEntry) {
    engine.writeResource("configs/quests.json",
                         R"({"chapter_quest": [{"type": 0, "quantity": 1, "gold": 100}],
                             "daily_quest": [{"type": 5, "quantity": 1, "gold": 10}],
                             "online_quest": [{"time": 300, "gold": 50}]})");
    // The old file may still be cached and the old manager still holds its book. Both have to go
    // before getInstance and init can see the quests written above.
    JSONParser::clearFileCache();
    QuestManager::destroyInstance();
    QuestManager* quests = QuestManager::getInstance();
    quests->init();
    // Takes the whole pool as the day's quests in place of the draw, so dailyQuests[0] is a known
    // quest of quantity 1.
    quests->dailyQuests = quests->dailyPool;
    // Either flag alone is enough for a dot on the shop, as the end of this case shows, so both
    // must be off to start without one.
    settings().setBoolForKey(MainLayer::kRedDotPackSetting, false);
    settings().setBoolForKey(MainLayer::kRedDotWeaponSetting, false);

    MainLayer* menu = showMenu();
    ASSERT_NE(questRedDot(menu), nullptr);
    EXPECT_FALSE(questRedDot(menu)->isVisible()) << "nothing to claim";
    EXPECT_EQ(questRedDot(menu)->getParent(), menu->widgetIn(MainLayer::kFooterName, MainLayer::kQuestButtonName));
    EXPECT_EQ(menu->getShopRedDot(), nullptr) << "no news in the shop: no dot at all";

    // Each list that has a quest to claim shows the dot on the next entry.
    struct Case {
        const char* list;
        std::function<void()> ready;
        std::function<void()> undo;
    };
    // The chapter quest is undone by taking its progress back, the daily and online ones by
    // marking them claimed, so both reasons for having nothing to claim are covered.
    const Case cases[] = {
        {"chapter", [&] { quests->chapterQuests[0].progress = 1; }, [&] { quests->chapterQuests[0].progress = 0; }},
        {"daily", [&] { quests->dailyQuests[0].progress = 1; }, [&] { quests->dailyQuests[0].isClaimed = true; }},
        {"online", [&] { quests->onlineQuests[0].remainingTime = 0.0f; },
         [&] { quests->onlineQuests[0].isClaimed = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        c.ready();
        EXPECT_FALSE(questRedDot(menu)->isVisible()) << "not before the entry";
        enterAgain();
        EXPECT_TRUE(questRedDot(menu)->isVisible());
        c.undo();
        enterAgain();
        EXPECT_FALSE(questRedDot(menu)->isVisible());
    }

    // News in the shop: a dot on the shop button, hidden on the first entry after the news is seen.
    settings().setBoolForKey(MainLayer::kRedDotWeaponSetting, true);
    // Needs a new menu: the first one was built without news and made no shop dot that could be
    // shown later.
    menu = showMenu();
    engine::Node* dot = menu->getShopRedDot();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getParent(), menu->widgetIn(MainLayer::kFooterName, MainLayer::kShopButtonName));
    const engine::Size size = dot->getParent()->getContentSize();
    // Twenty in from the button's top right corner. On a button of 100 by 80 that is (80, 60).
    EXPECT_EQ(dot->getPosition(), engine::Vec2(size.width - 20.0f, size.height - 20.0f));
    EXPECT_TRUE(dot->isVisible());
    settings().setBoolForKey(MainLayer::kRedDotWeaponSetting, false);
    enterAgain();
    EXPECT_FALSE(dot->isVisible());
    // The other kind of news brings back the same dot node, so one node serves both settings.
    settings().setBoolForKey(MainLayer::kRedDotPackSetting, true);
    enterAgain();
    EXPECT_TRUE(dot->isVisible());
}

// The setting works as a small state. A launch's first entry stores 1 for armed, a later entry
// that meets the conditions shows the notice and stores 0, and entries after that stay quiet.
TEST_F(MainMenuTest, TheOfflineNoticeShowsOnceALaunchAndNeverOnItsFirstEntry) {
    goOffline();
    winFirstStage();
    showMenu();
    EXPECT_EQ(topName(), "Main") << "the launch's first entry only arms the notice";
    // Reading with a default of -1 tells a value that was never stored from a 0 that was.
    EXPECT_EQ(settings().getIntegerForKey(MainLayer::kRetryPromptSetting, -1), 1);

    stack->pushLayer(TestScreen::popup("Shop"), true);
    engine.tick();
    stack->popLayer();
    EXPECT_EQ(topName(), "Main") << "on the next frame, not inside the entry";
    engine.tick();
    auto* notice = dynamic_cast<RetryPopup*>(top());
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isMenuForm());
    EXPECT_EQ(settings().getIntegerForKey(MainLayer::kRetryPromptSetting, -1), 0);
    stack->popLayer();
    engine.tick();
    enterAgain();
    EXPECT_EQ(topName(), "Main") << "once a launch";
}

TEST_F(MainMenuTest, TheOfflineNoticeWaitsForAWonFirstStageAdsAndNoNetwork) {
    struct Case {
        const char* name;
        bool won;
        bool noAds;
        bool offline;
    };
    // Each row breaks exactly one of the three conditions and keeps the other two met, so a row
    // that fails names the condition at fault.
    for (const Case& c : {Case{"first stage not won", false, false, true}, Case{"ads removed", true, true, true},
                          Case{"online", true, false, false}}) {
        SCOPED_TRACE(c.name);
        if (c.offline) goOffline();
        if (!c.offline) engine::Application::setNetworkConnected(true);
        // Puts an empty record in place, so a win stored for another row cannot carry over and the
        // order of the rows does not matter.
        StageManager::getInstance()->setStageData(0, 0, StageData{}, false);
        if (c.won) winFirstStage();
        corvane::admob::setNoAds(c.noAds);
        // Armed by hand, so only the row's condition holds the notice back. The value still has to
        // be 1 afterwards, since a notice that was not shown may not be used up.
        settings().setIntegerForKey(MainLayer::kRetryPromptSetting, 1);
        showMenu();
        enterAgain();
        EXPECT_EQ(topName(), "Main");
        EXPECT_EQ(settings().getIntegerForKey(MainLayer::kRetryPromptSetting, -1), 1) << "still armed";
    }
}

// Makes both prompts due, the armed notice and the rate prompt of the second launch, then replaces
// the menu before a frame has passed. A prompt that outlived its menu would open over the stage.
TEST_F(MainMenuTest, AMenuThatLeavesBeforeTheNextFrameTakesItsPromptsAlong) {
    goOffline();
    winFirstStage();
    settings().setIntegerForKey(MainLayer::kRetryPromptSetting, 1);
    settings().setIntegerForKey(MainLayer::kLaunchCountSetting, 2);
    stack->setLayer(MainLayer::create());
    stack->setLayer(TestScreen::create("Game"));
    engine.advance(0.1f);
    EXPECT_EQ(topName(), "Game");
    EXPECT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(settings().getIntegerForKey(MainLayer::kRetryPromptSetting, -1), 1) << "the notice is still owed";
}

// The launch count also records that the prompt was shown: at 2 it appears and the count moves to
// 3, so it cannot come back. RateLayer::kRated holds it off and leaves the count at 2, whereas an
// earlier no does not hold it off.
TEST_F(MainMenuTest, TheRatePromptShowsOnTheFirstEntryOfTheSecondLaunchUnlessRated) {
    struct Case {
        int launches;
        int rated;
        bool shown;
        int launchesAfter;
    };
    for (const Case c : {Case{1, -1, false, 1}, Case{2, -1, true, 3}, Case{2, RateLayer::kRated, false, 2},
                         Case{2, RateLayer::kAnsweredNo, true, 3}, Case{3, -1, false, 3}}) {
        SCOPED_TRACE(testing::Message() << c.launches << " launches, rate_me " << c.rated);
        settings().setIntegerForKey(MainLayer::kLaunchCountSetting, c.launches);
        settings().setIntegerForKey(MainLayer::kRateSetting, c.rated);
        showMenu();
        EXPECT_EQ(topName(), c.shown ? "Rate" : "Main");
        EXPECT_EQ(settings().getIntegerForKey(MainLayer::kLaunchCountSetting, 0), c.launchesAfter);
        if (c.shown) {
            // The prompt has to leave before enterAgain lays its cover, or popping the cover would
            // uncover the prompt and not enter the menu.
            stack->popLayer();
            engine.tick();
            enterAgain();
            EXPECT_EQ(topName(), "Main") << "once";
        }
    }
}

// The first back key shows the loaded interstitial and marks a quit as pending; the question
// follows when the ad closes. Presses in between must not start a second round.
TEST_F(MainMenuTest, TheBackKeyAsksOnceAfterTheInterstitialAndYesEndsTheGame) {
    MainLayer* menu = showMenu();
    settle();  // interstitial 0 loaded
    engine.pressBack();
    EXPECT_TRUE(menu->isQuitPending());
    EXPECT_EQ(topName(), "Main") << "the interstitial first";
    engine.pressBack();
    settle();
    // The snapshot is a copy, so it is taken after both presses have settled and its call list is
    // complete. It also supplies the unit id that closeAd needs.
    const sdk::java::AdSnapshot interstitial = simulation().ads(sdk::java::AdKind::Interstitial).at(0);
    EXPECT_EQ(countCalls(interstitial, "show("), 1) << "a second back key asks for nothing more";
    ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Interstitial, interstitial.adUnitId));
    settle();
    auto* question = dynamic_cast<DialogLayer*>(top());
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isTwoButtons());
    EXPECT_EQ(textOf(question->findChildByName("textMessage")), "Do you want to leave the game?");
    EXPECT_TRUE(menu->isExited());
    // The mark is cleared once the question is up, or the next back key on the menu would be
    // ignored as a repeat.
    EXPECT_FALSE(menu->isQuitPending());
    engine.pressBack();  // the box's own back key: closed, nothing asked again
    engine.tick();
    EXPECT_EQ(top(), menu);
    EXPECT_EQ(stack->getLayerCount(), 1u);

    // Without an interstitial to show the question comes at once; yes ends the game.
    corvane::admob::resetForTesting();
    waitOutClickLock();
    engine.pressBack();
    question = dynamic_cast<DialogLayer*>(top());
    ASSERT_NE(question, nullptr);
    waitOutClickLock();
    // Yes closes the box straight away, while the end of the game is looked for one frame later.
    question->btnYes->releaseUpEvent();
    EXPECT_EQ(top(), menu);
    engine.tick();
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

// The question belongs to the menu, so an ad that closes while another layer is on top has to drop
// it. One row covers the menu with a popup, the other replaces the stack and the menu with it.
TEST_F(MainMenuTest, AnInterstitialThatClosesOverAnotherScreenAsksNothing) {
    struct Case {
        const char* name;
        bool replaceStack;
    };
    for (const Case c : {Case{"a popup over the menu", false}, Case{"a new stack", true}}) {
        SCOPED_TRACE(c.name);
        MainLayer* menu = showMenu();
        settle();
        engine.pressBack();
        ASSERT_TRUE(menu->isQuitPending());
        if (c.replaceStack) {
            stack->setLayer(TestScreen::create("Game"));
        } else {
            stack->pushLayer(TestScreen::popup("Cover"), true);
        }
        engine.tick();
        const sdk::java::AdSnapshot interstitial = simulation().ads(sdk::java::AdKind::Interstitial).at(0);
        ASSERT_TRUE(simulation().closeAd(sdk::java::AdKind::Interstitial, interstitial.adUnitId));
        settle();
        EXPECT_EQ(topName(), c.replaceStack ? "Game" : "Cover");
        // Searches the whole stack, so a question slipped in below the top layer would be caught
        // as well.
        EXPECT_EQ(stack->getLayerByName(DialogLayer::kSceneName), nullptr);
        // The menu is read only in the row that kept it on the stack; after setLayer it may
        // already be released.
        if (!c.replaceStack) {
            stack->popLayer();
            engine.tick();
            EXPECT_FALSE(menu->isQuitPending()) << "the next back key asks again";
        }
    }
}

// Checks each name twice, against the loading lists and against the pack itself, because a listed
// name can lack its data and a present file can be missing from the list.
TEST_F(MainMenuTest, TheMenuLoadingCoversTheSkeletonsAndSoundsOfTheMenuScreens) {
    const engine::Value lists = JSONParser::valueFromFile("configs/resources.json");
    ASSERT_EQ(lists.getType(), engine::Value::Type::MAP);
    // Joins the names of one kind from the "common" and "menu" groups. The order plays no part,
    // since the loops below ask only whether a name is there.
    auto listed = [&](const char* kind) {
        std::vector<std::string> names;
        for (const char* group : {"common", "menu"}) {
            const engine::ValueMap& groupMap = lists.asValueMap().at(group).asValueMap();
            for (const engine::Value& name : groupMap.at(kind).asValueVector()) names.push_back(name.asString());
        }
        return names;
    };
    const std::vector<std::string> spines = listed("spines"), sounds = listed("sounds");
    for (const char* skeleton : {MainLayer::kBackgroundSkeleton, MainLayer::kGemSkeleton, MainLayer::kGoldSkeleton,
                                 MainLayer::kCampaignSkeleton, UpgradeLayer::kTreeSkeleton, RewardGemGame::kSkeleton,
                                 "loading", "claim_gold", "claim_gem", "button_zone4", "hard_level_zone"}) {
        EXPECT_NE(std::find(spines.begin(), spines.end(), skeleton), spines.end()) << skeleton;
        EXPECT_NE(SpineManager::getInstance()->newAnim(skeleton, 1.0f), nullptr) << skeleton << " in the pack";
    }
    for (const char* sound : {MainLayer::kMusic, CampaignLayer::kStartSound, CampaignLayer::kClickSound,
                              UpgradeLayer::kUpgradeSound, QuestLayer::kClaimSound, ShopLayer::kBuySound,
                              ShopLayer::kEquipSound, ClaimEffectLayer::kGoldSound, ClaimEffectLayer::kGemSound}) {
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound), sounds.end()) << sound;
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(sound)) << sound << " in the pack";
    }
}

}  // namespace
