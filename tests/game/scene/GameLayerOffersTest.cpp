// The stage's offers for rewarded videos (the life item, the ad immortal, the weapon offer) and the
// lives flown to the HUD, on the real scene with the simulated device's videos.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/ui/Text.h"
#include "src/objects/ItemLife.h"
#include "src/scene/GameLayer.h"
#include "src/scene/PopupGetLife.h"
#include "src/shop/WeaponLayer.h"
#include "tests/game/enemies/SupporterFixture.h"
#include "tests/game/ui/ScreenFixture.h"

namespace offers_tests {
namespace {

using supporter_tests::kFloorTop;
using supporter_tests::MapBuilder;
using ui_tests::TestScreen;

// The extra tenth of a second puts the checks after the landing, when the lives or immortals have
// been added and the HUD text rewritten.
constexpr float kFlight = 1.1f;  // the "+n" takes a second to reach the HUD

// Offers are opened by posting the stage's events or by calling the scene directly. An event needs
// a tick before its popup is on the stack, and a grant needs kFlight more before the counters and
// HUD text can be read.
class GameLayerOffersTest : public supporter_tests::SupporterTest {
protected:
    // Both flags are cleared before load() builds a scene, so a test starts with no weapon offer
    // pending and sets the flag it needs itself.
    GameLayerOffersTest() {
        useQuests({14});
        settings().setBoolForKey("show_weapon_popup", false);
        settings().setBoolForKey("show_weapon_popup_retry", false);
    }
    // Settings outlive the fixture, so the keys these tests write are put back and do not steer
    // the next test's scene.
    ~GameLayerOffersTest() override {
        settings().setBoolForKey("show_weapon_popup", false);
        settings().setBoolForKey("show_weapon_popup_retry", false);
        settings().setIntegerForKey("immortal_receive_day", 0);
    }
    void load() { loadAndSettle(floorMap()); }
    GameLayer* scene() const { return stage().scene(); }
    static void post(const std::string& event, const engine::Value& value = engine::Value()) {
        BroadcastEvent::getInstance()->postEvent(event, value);
    }
    // Searches the whole stack, so an offer lying under another screen is found too. Tests assert
    // the result before using it, since a missing offer gives null.
    PopupGetLife* lifeOffer() const { return dynamic_cast<PopupGetLife*>(stack->getLayerByName(PopupGetLife::kSceneName)); }
    // Adds one for each matching layer, which reveals a second offer stacked on the first;
    // lifeOffer() would hand back one of them and hide the duplicate.
    int lifeOffers() const {
        int count = 0;
        for (const auto& layer : stack->getLayers()) count += layer->getName() == PopupGetLife::kSceneName;
        return count;
    }
    // Replaces the whole list instead of adding to it, so own({}) also takes away what an earlier
    // case owned.
    static void own(const std::vector<std::string>& weapons) { ShopManager::getInstance()->ownedPacks = weapons; }
    std::string equippedWeapon() const { return hero()->weapon.image; }
    // A static total that is not tied to one scene, so tests compare it with a reading taken
    // before the action.
    int videosWatched() const { return Analytics::_watchVideoFromStart; }
};

// ---- the life item

TEST_F(GameLayerOffersTest, TheLifeItemOffersTwoLivesOnceForAVideoThatPays) {
    MapBuilder map = floorMap();
    map.object(ItemLife::kType, 50, 400, kFloorTop, 32, 32);
    loadAndSettle(map);
    const int lives = scene()->_lives;
    // With false the videos close without paying; the later call with true changes the outcome
    // while the same offer is still open.
    startVideos(false);
    // 416 is the item's 400 plus half its width of 32, so the hero overlaps the item and the next
    // step reports the touch.
    placeHero({416.0f, kFloorTop});
    stage().tick();
    ASSERT_EQ(lifeOffers(), 1) << "opened after the step that touched the item";
    post("show_icon_life");  // a second report of the same touch
    stage().tick();
    EXPECT_EQ(lifeOffers(), 1);

    // A video closed early: the offer stays and can be taken again.
    press(lifeOffer()->getOkButton());
    EXPECT_EQ(topName(), PopupGetLife::kSceneName);
    // The full flight is waited out although no lives are due, so that a grant arriving late would
    // still be caught.
    stage().advance(kFlight);
    EXPECT_EQ(scene()->_lives, lives);

    startVideos(true);
    press(lifeOffer()->getOkButton());
    EXPECT_EQ(lifeOffers(), 0);
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    stage().advance(kFlight);
    EXPECT_EQ(scene()->_lives, lives + 2);
    EXPECT_EQ(WidgetText::getString(scene()->_textLife), "x" + std::to_string(lives + 2));
    // Taking the item's offer uses up the ghost's two lives as well, unlike the two lives that
    // stand in for a weapon offer.
    EXPECT_TRUE(scene()->_twoLivesOfferTaken);
}

TEST_F(GameLayerOffersTest, ASecondPressWhileTheLifeVideoIsOutGrantsNothingMore) {
    load();
    const int lives = scene()->_lives;
    // The second argument keeps the video open until closeVideo(), which leaves room for another
    // press before the reward comes.
    startVideos(true, false);
    post("show_icon_life");
    stage().tick();
    ASSERT_NE(lifeOffer(), nullptr);
    // Holds the popup so that the second press acts on a live object, whatever the first press did
    // to the stack.
    engine::RefPtr<PopupGetLife> offer(lifeOffer());
    press(offer->getOkButton());
    press(offer->getOkButton());
    closeVideo();
    stage().advance(kFlight);
    EXPECT_EQ(scene()->_lives, lives + 2);
    EXPECT_EQ(lifeOffers(), 0);
}

TEST_F(GameLayerOffersTest, TheCloseButtonAndTheBackKeyGiveTheLifeOfferUp) {
    load();
    const int lives = scene()->_lives;
    for (bool backKey : {false, true}) {
        SCOPED_TRACE(backKey ? "back key" : "close button");
        post("show_icon_life");
        stage().tick();
        ASSERT_NE(lifeOffer(), nullptr);
        if (backKey) {
            engine.pressBack();
            stage().advance(0.3f);
        } else {
            press(lifeOffer()->getCloseButton());
        }
        EXPECT_EQ(topName(), GameLayer::kSceneName);
    }
    // One wait after both rounds is enough: lives granted by either way of closing would have
    // landed by now.
    stage().advance(kFlight);
    EXPECT_EQ(scene()->_lives, lives);
}

TEST_F(GameLayerOffersTest, TwoLivesQueuedForASceneThatLeftTheStackAreNotGranted) {
    load();
    // The reference keeps the scene alive after it leaves the stack, so its counters and children
    // can still be inspected.
    engine::RefPtr<GameLayer> left(scene());
    const int lives = left->_lives;
    left->queueX2Life(true);
    // The stack is changed before any time passes, so the queued grant comes due when its scene is
    // no longer on it.
    stack->setLayer(TestScreen::create("Main"));
    engine.advance(kFlight);
    EXPECT_EQ(left->_lives, lives);
    EXPECT_FALSE(left->_twoLivesOfferTaken);
    for (engine::Node* child : left->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        EXPECT_FALSE(label && label->getString() == "+2") << "nothing flies on a scene that has gone";
    }
    // Nobody holds the next one's scene but the queue: the grant finds it gone from the stack.
    freshStage();
    load();
    scene()->queueX2Life(true);
    stack->setLayer(TestScreen::create("Main"));
    // No expectation follows, because getting through this wait without a crash is the check.
    engine.advance(kFlight);
}

// ---- the ad immortal

TEST_F(GameLayerOffersTest, TheAdImmortalOffersOneImmortalForAVideo) {
    load();
    settings().setIntegerForKey("immortal_receive_day", 1);
    const int immortals = Commons::getImmortal();
    // The unpaid round comes first and leaves the count alone, so the one reading of immortals
    // serves as the base for both rounds.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "closed early");
        startVideos(watched);
        post("ads_immortal");
        stage().tick();
        EXPECT_FALSE(scene()->_btnImmortal->isEnabled());
        EXPECT_TRUE(scene()->_btnImmortal->isBright()) << "off, but drawn as usual";
        ASSERT_EQ(boxMessage(), localised("ads_immortal"));
        pressOk();
        if (!watched) {
            EXPECT_EQ(topName(), GameLayer::kSceneName);
            EXPECT_EQ(Commons::getImmortal(), immortals);
            EXPECT_EQ(scene()->_ghostDeathCount, 0);
            EXPECT_TRUE(scene()->_btnImmortal->isEnabled()) << "the frame gives it back";
            continue;
        }
        EXPECT_EQ(Commons::getImmortal(), immortals + 1);
        EXPECT_EQ(settings().getIntegerForKey("immortal_receive_day"), 2);
        // The grant sets the death count to -1, the state in which later deaths no longer count
        // towards the ghost.
        EXPECT_EQ(scene()->_ghostDeathCount, -1);
        stage().advance(kFlight);
        EXPECT_EQ(WidgetText::getString(scene()->_textIMT), std::to_string(immortals + 1));
        EXPECT_TRUE(scene()->_btnImmortal->isEnabled());
    }
}

TEST_F(GameLayerOffersTest, AnAdImmortalWhoseSceneLeftBeforeTheVideoEndedGrantsNothing) {
    load();
    const int immortals = Commons::getImmortal();
    startVideos(true, false);
    post("ads_immortal");
    stage().tick();
    pressOk();
    // The scene leaves while the video is still out. Immortals are kept by Commons and not by the
    // scene, so a wrong grant would show even with the scene gone.
    stack->setLayer(TestScreen::create("Main"));
    settle();
    closeVideo();
    EXPECT_EQ(Commons::getImmortal(), immortals);
}

// ---- the weapon offer

TEST_F(GameLayerOffersTest, TheWeaponOfferDrawsAWeaponThePlayerDoesNotOwn) {
    struct Case {
        std::vector<std::string> owned;
        int draw;
        const char* offered;
    };
    // The draw picks among the weapons not owned: with none owned, 0 gives skin_shuriken_4 and 1
    // gives skin_shuriken_5, but once skin_shuriken_4 is owned, 0 gives skin_shuriken_5.
    const Case cases[] = {
        {{}, 0, "skin_shuriken_4"},
        {{}, 1, "skin_shuriken_5"},
        {{"skin_shuriken_4"}, 0, "skin_shuriken_5"},
        {{"skin_shuriken_5"}, 0, "skin_shuriken_4"},
    };
    load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        own(c.owned);
        // Set again in each round because opening the offer clears it.
        settings().setBoolForKey("show_weapon_popup_retry", true);
        queueDraw(c.draw);
        scene()->adsShuriken();
        auto* offer = dynamic_cast<WeaponLayer*>(stack->getTopLayer());
        ASSERT_NE(offer, nullptr);
        EXPECT_FALSE(settings().getBoolForKey("show_weapon_popup_retry"));
        EXPECT_EQ(WidgetText::getString(offer->findChildByName("weaponName")),
                  SkinManager::getInstance()->getSkinShurikenByName(c.offered).name);
        backToStage();
    }
}

TEST_F(GameLayerOffersTest, ATriedWeaponIsTheHerosForTheStageWithALetsGoLine) {
    load();
    // With one of the two weapons owned there is a single one left to offer, so no draw has to be
    // queued.
    own({"skin_shuriken_4"});
    startVideos(true);
    scene()->adsShuriken();
    auto* offer = dynamic_cast<WeaponLayer*>(stack->getTopLayer());
    ASSERT_NE(offer, nullptr);
    press(offer->getTrialButton());
    EXPECT_EQ(equippedWeapon(), "skin_shuriken_5");
    ASSERT_EQ(boxMessage(), localised("ready_use"));
    auto* box = stack->getTopLayer();
    auto* message = box->findChildByName<engine::ui::Text>("textMessage");
    ASSERT_NE(message, nullptr);
    engine::Label* line = nullptr;
    // The line is found by its class among the message's siblings; if there were several labels,
    // the last would be taken.
    for (engine::Node* sibling : message->getParent()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(sibling)) line = label;
    }
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getString(), localised("lets_go") + "!");
    EXPECT_FLOAT_EQ(line->getFontSize(), message->getFontSize() + 5.0f);
    EXPECT_EQ(line->getPosition(), message->getPosition() - engine::Vec2(0.0f, 45.0f));
    pressOk();
    EXPECT_EQ(topName(), GameLayer::kSceneName);
}

TEST_F(GameLayerOffersTest, WithBothWeaponsOwnedTheOfferIsTwoLivesExceptOnAWeaponStageFirstPlayed) {
    load();
    own({"skin_shuriken_4", "skin_shuriken_5"});
    // The weapon stage played for the first time: nothing.
    settings().setBoolForKey("show_weapon_popup", true);
    // The retry flag is still false from the constructor, so the stage counts as played for the
    // first time and the layer count stays at the stage alone.
    scene()->adsShuriken();
    EXPECT_EQ(stack->getLayerCount(), 1u);

    // A retry of it: two lives for a video, counted as a watched video.
    settings().setBoolForKey("show_weapon_popup_retry", true);
    scene()->adsShuriken();
    ASSERT_NE(lifeOffer(), nullptr);
    EXPECT_FALSE(settings().getBoolForKey("show_weapon_popup_retry"));
    const int lives = scene()->_lives;
    startVideos(true);
    press(lifeOffer()->getOkButton());
    stage().advance(kFlight);
    EXPECT_EQ(scene()->_lives, lives + 2);
    EXPECT_FALSE(scene()->_twoLivesOfferTaken) << "the ghost's two lives may still come";
    EXPECT_EQ(questProgress(QuestTargetType::WATCH_AD), 1);
}

TEST_F(GameLayerOffersTest, TheSampleWeaponStageOffersAWeaponShortlyAfterItAppears) {
    own({});
    // Stage indexes start at zero, so (0, 5) goes with the map 1_6.
    playStage(0, 5);
    ASSERT_TRUE(stage().loadMap(testing_support::TestEngine::sourcePath("assets/maps/1_6.tmx")));
    EXPECT_TRUE(settings().getBoolForKey("show_weapon_popup"));
    // Loading sets the flag but opens nothing yet; the offer comes within the next 0.2 seconds,
    // over a stage already on screen.
    EXPECT_EQ(topName(), GameLayer::kSceneName);
    stage().advance(0.2f);
    EXPECT_EQ(topName(), WeaponLayer::kSceneName);
}

// ---- lives from another screen

TEST_F(GameLayerOffersTest, LivesFromTheLoseScreenFlyInAndAreAddedOnlyWhenAsked) {
    load();
    const int lives = scene()->_lives;
    // The round without adding comes first, so the final text is the starting lives plus 2 and not
    // plus 4.
    for (bool add : {false, true}) {
        SCOPED_TRACE(add);
        const int videos = videosWatched();
        post("show_anim_life", engine::Value(engine::ValueMap{{"index", engine::Value(2)},
                                                             {"show_and_add", engine::Value(add)}}));
        // Looked for before time advances, while the label is still on its way to the HUD.
        bool flying = false;
        for (engine::Node* child : scene()->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            flying = flying || (label && label->getString() == "+2");
        }
        EXPECT_TRUE(flying);
        stage().advance(kFlight);
        EXPECT_EQ(scene()->_lives, lives + (add ? 2 : 0));
        EXPECT_EQ(videosWatched(), videos + (add ? 1 : 0));
        EXPECT_EQ(questProgress(QuestTargetType::WATCH_AD), add ? 1 : 0);
    }
    EXPECT_EQ(WidgetText::getString(scene()->_textLife), "x" + std::to_string(lives + 2));
}

}  // namespace
}  // namespace offers_tests
