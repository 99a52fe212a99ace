#include "src/screens/MainLayer.h"

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "spine/SkeletonAnimation.h"
#include "src/progression/Commons.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class MainLayerTest : public screen_tests::ContentPackTest {
protected:
    MainLayerTest() {
        engine.writeResource("configs/scenes.json", R"([{"name": "Main", "elements": [
            {"type": 2, "name": "txtGold", "parentName": "topBar"},
            {"type": 2, "name": "txtGem", "parentName": "topBar"}]}])");
        resetScreenServices();
    }
};

TEST_F(MainLayerTest, WalletChangesRefreshTheLiveMainMenu) {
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

    Commons::addGold(1233568);
    Commons::addGem(12000);
    EXPECT_EQ(textOf(gold), "1,234,567");
    EXPECT_EQ(textOf(gems), "12,000");
    Commons::useGold(1234567);
    EXPECT_EQ(textOf(gold), "0");
}

TEST_F(MainLayerTest, OnlyTheMenuThatExistsIsRefreshed) {
    MainLayer::updateCoins();  // none alive: nothing happens
    EXPECT_EQ(MainLayer::_instance, nullptr);

    // The way back from a stage builds a new main menu while the old one is still being released.
    stack->setLayer(MainLayer::create());
    MainLayer* second = MainLayer::create();
    stack->setLayer(second);
    engine.tick();
    EXPECT_EQ(MainLayer::_instance, second) << "the old menu's end leaves the new one live";
    Commons::addGem(5);
    EXPECT_EQ(textOf(second->findChildByName("txtGem")), "5");

    stack->setLayer(TestScreen::create("Game"));
    engine.tick();
    EXPECT_EQ(MainLayer::_instance, nullptr);
    Commons::addGem(5);  // during a stage: nothing to refresh
}

TEST_F(MainLayerTest, ANewDayOnTheMainMenuShowsTheWaitingOverlayForFiveSeconds) {
    MainLayer* menu = MainLayer::create();
    stack->setLayer(menu);
    engine.tick();
    EXPECT_EQ(top(), menu);

    DayRollover::storeNewDay(Utils::getDayPlay() - 1, Utils::getYearPlay());
    engine.tick();
    EXPECT_EQ(topName(), "Waiting");
    EXPECT_TRUE(menu->isExited());
    engine.advance(5.1f);
    EXPECT_EQ(top(), menu);
}

TEST_F(MainLayerTest, HomeAfterAStageGoesThroughTheLoadingScreenToANewMainMenu) {
    showBaseScreen("Win");
    engine::UserDefault::getInstance().setBoolForKey(Commons::kHardModeSetting, true);
    Commons::showAdBeforeHome();  // no interstitial ready: at once
    engine.tick();
    ASSERT_EQ(topName(), "Loading");
    for (int i = 0; i < 600 && topName() == "Loading"; ++i) engine.runBackgroundTasks();
    EXPECT_EQ(topName(), "Main");
    EXPECT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(MainLayer::_instance, top());
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey(Commons::kHardModeSetting, true));
}

// The campaign button of the sample "Main" description.
class MainLayerCampaignTest : public screen_tests::ContentPackTest {};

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
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getPositionY(), size.height / 2.0f + 5.0f - 5.0f)
        << "moved down by 5 from where the button lifts its titles";
    spine::SkeletonAnimation* glow = nullptr;
    for (engine::Node* child : button->getChildren()) {
        if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(child)) glow = skeleton;
    }
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getPosition(), engine::Vec2(size.width / 2.0f, 0.0f));
    EXPECT_NE(glow->getCurrent(0), nullptr);

    tapNode(button);
    EXPECT_EQ(topName(), "Campaign");
    EXPECT_EQ(stack->getLayerCount(), 2u);
    EXPECT_TRUE(menu->isExited()) << "the menu waits paused below";
    waitOutClickLock();
    tapNode(top()->getCloseButton());
    EXPECT_EQ(top(), menu);
    EXPECT_FALSE(menu->isExited());
}

}  // namespace
