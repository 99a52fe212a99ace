/*
 * Drives the in-game HUD with simulated touches and posted events, then checks the commands it
 * sends and what it shows: the pad and buttons, cooldowns, the boss bar, music, the screen shake,
 * the header and the pause button. Touches go through the engine to the widgets, whose commands
 * reach a recorder attached to the event manager. Events go the other way, from a test to the
 * scene, which changes its widgets in answer. Cooldowns, the click lock and the shake depend on
 * time, so the tests advance the engine between their steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/ui/Text.h"
#include "src/core/EventManager.h"
#include "src/core/SoundUtils.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/scene/TutorialManager.h"
#include "engine/nodes/Label.h"
#include "src/scene/PauseLayer.h"
#include "src/ui/UIManager.h"
#include "src/ui/WidgetText.h"
#include "tests/game/scene/SceneFixture.h"

namespace scene_tests {
namespace {

using engine::Value;
using engine::Vec2;

// Every command the controls send, in order.
class CommandRecorder : public EventHandler {
public:
    // Attaches to the ids 0 to 8 and detaches from the same ones in the destructor. The two loops
    // must match, or the event manager would keep a pointer to a recorder that no longer exists.
    CommandRecorder() {
        for (int id = 0; id <= 8; ++id) EventManager::getInstance()->attachEvent(static_cast<EventId>(id), this);
    }
    ~CommandRecorder() override {
        for (int id = 0; id <= 8; ++id) EventManager::getInstance()->detachEvent(static_cast<EventId>(id), this);
    }
    // Kept as plain numbers for short comparisons. In the tests below 0 is run right, 1 run left,
    // 2 stop, 3 jump, 4 dash and 5 attack.
    void handleEvent(crv::Event& event) override { sent.push_back(static_cast<int>(event.getId())); }
    std::vector<int> sent;
};

// Holds the lookups the HUD tests share. The helpers read real widgets, so a tap lands where the
// layout has put a button, not on fixed coordinates.
class GameLayerHudTest : public SceneTest {
public:
    // A floor with the hero on it, the HUD over it.
    GameLayer* showFloor() {
        GameLayer* scene = showMap(MapBuilder(80, 25).ground(1, 0, 0, 2560, 64).spawn(600, 64));
        if (scene) frames(2);
        return scene;
    }
    // Half the content size is a point in the node's own space, so the result does not depend on
    // the node's anchor or on where its parents stand.
    static Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
    }
    // Returns the first text among the badge's children, or an empty string if there is none,
    // which no price matches.
    static std::string priceOn(const engine::Node* badge) {
        for (engine::Node* child : badge->getChildren()) {
            if (dynamic_cast<engine::ui::Text*>(child)) return WidgetText::getString(child);
        }
        return {};
    }
    // The cast also gives null when the button has no child of that name, so the tests check the
    // result before they use it.
    static engine::ProgressTimer* overlayOf(const engine::Node* button) {
        return dynamic_cast<engine::ProgressTimer*>(button->getChildByName("cooldown"));
    }
    // The number of times the recording backend started a file.
    static int plays(const std::string& file) {
        // Counts over the whole recording, earlier scenes included, so a test compares the number
        // before and after.
        int count = 0;
        for (const auto& playback : engine::AudioEngine::getRecordingBackend()->getPlaybacks()) {
            // The recorded path is a full one, so only its end is compared. The length is checked
            // first, because the subtraction in the comparison would wrap round for a path shorter
            // than the name.
            if (playback.fullPath.size() >= file.size() &&
                playback.fullPath.compare(playback.fullPath.size() - file.size(), file.size(), file) == 0) {
                ++count;
            }
        }
        return count;
    }

    // As a member of this class it is made after the base fixture and destroyed before it, so it
    // attaches and detaches while the fixture still stands.
    CommandRecorder commands;
};

TEST_F(GameLayerHudTest, TheMovePadTurnsWhereTheFingerCrossesItsMiddleAndAlwaysStopsOnRelease) {
    GameLayer* scene = showFloor();
    ASSERT_TRUE(scene && scene->_btnMove);
    const Vec2 middle = centreOf(scene->_btnMove);
    ASSERT_EQ(middle.x, scene->_btnMove->getPositionX());  // the footer sits at the window's left edge
    engine.touchDown(middle);
    engine.touchMove(middle + Vec2(-1, 0));
    engine.touchMove(middle + Vec2(-60, 0));
    engine.touchMove(middle + Vec2(40, 0));
    // The release comes within the click lock of another button: the pad is exempt from it.
    Commons::setEnableButton(false);
    engine.touchUp(middle + Vec2(40, 0));
    // The middle itself counts as right (0), one pixel left of it as left (1). The move to -60
    // sends 1 again although the direction is the same, +40 gives 0, and the release gives 2.
    EXPECT_EQ(commands.sent, (std::vector<int>{0, 1, 1, 0, 2}));
    // The lock is global, so it has to be lifted again for the touches that follow.
    Commons::setEnableButton(true);

    // A pad hidden under a held finger sends nothing more, not even the stop.
    commands.sent.clear();
    // Touching 30 px left of the middle sends 1, the single command expected in this part. The
    // later move, the release and the tap all meet a hidden pad.
    engine.touchDown(middle + Vec2(-30, 0));
    post("show_control", Value(false));
    EXPECT_FALSE(scene->_btnMove->isVisible());
    EXPECT_FALSE(scene->_skillNode->isVisible());
    engine.touchMove(middle + Vec2(30, 0));
    engine.touchUp(middle + Vec2(30, 0));
    engine.tap(middle);
    EXPECT_EQ(commands.sent, (std::vector<int>{1}));

    post("show_control", Value(true));
    EXPECT_TRUE(scene->_btnMove->isVisible());
    EXPECT_TRUE(scene->getHeroPhysics()->isEnabled());
}

TEST_F(GameLayerHudTest, JumpAndAttackActOnTheTouchTheDirectionArrowOnlyForTheFirstLesson) {
    GameLayer* scene = showFloor();
    ASSERT_TRUE(scene && scene->_btnJump && scene->_btnShuriken && scene->_btnMoveRight);
    engine.touchDown(centreOf(scene->_btnJump));
    // The command is there before the finger lifts, and the list after the next tap shows that the
    // release added nothing.
    EXPECT_EQ(commands.sent, (std::vector<int>{3}));
    engine.touchUp(centreOf(scene->_btnJump));
    engine.tap(centreOf(scene->_btnShuriken));
    EXPECT_EQ(commands.sent, (std::vector<int>{3, 5}));
    // Stage 1_1 with the first lesson pending shows the arrow, which runs right while held.
    ASSERT_TRUE(scene->_btnMoveRight->isVisible());
    commands.sent.clear();
    engine.touchDown(centreOf(scene->_btnMoveRight));
    engine.touchUp(centreOf(scene->_btnMoveRight));
    EXPECT_EQ(commands.sent, (std::vector<int>{0, 2}));

    // Elsewhere, or once the lesson is learnt, there is no arrow.
    setStage(0, 1);
    // The lesson is still pending here, so it is the stage alone that hides the arrow.
    EXPECT_FALSE(showFloor()->_btnMoveRight->isVisible());
    setStage(0, 0);
    TutorialManager::getInstance()->setTutorial(1, false);
    GameLayer* learnt = showFloor();
    EXPECT_FALSE(learnt->_btnMoveRight->isVisible());
    commands.sent.clear();
    // Shown by force, because a hidden button would ignore the tap anyway. An empty list now means
    // that the button has nothing to send.
    learnt->_btnMoveRight->setVisible(true);
    engine.tap(centreOf(learnt->_btnMoveRight));
    EXPECT_TRUE(commands.sent.empty()) << "no action was bound";
}

TEST_F(GameLayerHudTest, DashCoolsDownForItsTimeHalvedByTheBoosterAndNotAtAllWhenUpgradedToNothing) {
    GameLayer* scene = showFloor();
    ASSERT_TRUE(scene && scene->_btnDash);
    engine::ProgressTimer* overlay = overlayOf(scene->_btnDash);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(scene->_dashCooldown, 3.0f);
    struct Case {
        const char* what;
        float cooldown;
        float boosterLeft;
        float coolsFor;  // seconds; 0: no overlay at all
    };
    const Case cases[] = {
        {"the dash skill's own cooldown", 3.0f, 0.0f, 3.0f},
        {"halved while the booster runs", 4.0f, 5.0f, 2.0f},
        {"a cooldown brought to nothing", 0.0f, 0.0f, 0.0f},
        {"a cooldown below nothing", -1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written straight into the scene, so the rows need no upgraded skill and no running
        // booster. With 4 s and 5 s of booster left, the cooldown is 2 s and ends before the
        // booster does.
        scene->_dashCooldown = c.cooldown;
        scene->_boosterTimeLeft = c.boosterLeft;
        commands.sent.clear();
        const int uses = scene->_dashUses;
        engine.tap(centreOf(scene->_btnDash));
        EXPECT_EQ(commands.sent, (std::vector<int>{4}));
        EXPECT_EQ(scene->_dashUses, uses + 1);
        if (c.coolsFor == 0.0f) {
            EXPECT_FALSE(overlay->isVisible());
            EXPECT_EQ(overlay->getPercentage(), 0.0f);
            // With nothing to wait for, showCooldown() returns true however often it is asked,
            // whereas during a running cooldown it returns false.
            EXPECT_TRUE(scene->showCooldown(c.cooldown, scene->_btnDash)) << "always ready";
            continue;
        }
        EXPECT_TRUE(overlay->isVisible());
        EXPECT_FALSE(scene->_btnDash->isTouchEnabled());
        // A second press while it cools does nothing and is not counted.
        EXPECT_FALSE(scene->showCooldown(c.cooldown, scene->_btnDash));
        EXPECT_EQ(scene->_dashUses, uses + 1);
        engine.advance(c.coolsFor - 0.1f);
        EXPECT_TRUE(overlay->isVisible());
        // The overlay shows the share still to wait: with 0.1 s left of 3 s it is about 3.3 %,
        // with 0.1 s left of 2 s it is 5 %.
        EXPECT_NEAR(overlay->getPercentage(), 100.0f * 0.1f / c.coolsFor, 1.0f);
        // Goes 0.05 s past the end, since 0.1 s was left. The overlay must be gone and the button
        // free again.
        engine.advance(0.15f);
        EXPECT_FALSE(overlay->isVisible());
        EXPECT_TRUE(scene->_btnDash->isTouchEnabled());
        engine.advance(0.3f);  // the click lock
    }
}

TEST_F(GameLayerHudTest, RemovingACooldownFreesTheButtonAtOnceForAFreshOne) {
    GameLayer* scene = showFloor();
    ASSERT_TRUE(scene && scene->_btnBurrowed);
    engine::ProgressTimer* dash = overlayOf(scene->_btnDash);
    ASSERT_NE(dash, nullptr);
    engine.tap(centreOf(scene->_btnDash));
    ASSERT_TRUE(dash->isVisible());
    post("remove_dash_cd");
    EXPECT_FALSE(dash->isVisible());
    EXPECT_EQ(dash->getPercentage(), 0.0f);
    EXPECT_TRUE(scene->_btnDash->isTouchEnabled());
    // Waits out the click lock, which is separate from the cooldown and is not lifted by the
    // event.
    engine.advance(0.5f);
    engine.tap(centreOf(scene->_btnDash));
    EXPECT_EQ(commands.sent, (std::vector<int>{4, 4}));
    // The new cooldown starts from a full overlay, with nothing carried over from the one that was
    // removed.
    EXPECT_NEAR(dash->getPercentage(), 100.0f, 0.01f);
    post("remove_dash_cd");

    engine::ProgressTimer* overlay = overlayOf(scene->_btnBurrowed);
    ASSERT_NE(overlay, nullptr);
    engine.advance(0.5f);
    engine.tap(centreOf(scene->_btnBurrowed));
    EXPECT_EQ(scene->_invisibleUses, 1);
    // After one second the cooldown is still running, so it is the event, not the end of its time,
    // that hides the overlay.
    frames(60);
    EXPECT_TRUE(overlay->isVisible());
    post("remove_invisible_cd");
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(scene->_btnBurrowed->isTouchEnabled());
    // The removed cooldown's timer is gone: nothing re-enables or hides anything later.
    frames(240);
    EXPECT_EQ(dash->getPercentage(), 0.0f);
}

// The two events are not mirror images. "update_btn_invisible" with 0 disables the invisibility
// and time stop buttons, while "update_btn_use_time_stop" with 0 disables all six except the time
// stop button.
TEST_F(GameLayerHudTest, TheInvisibilityAndTimeStopEventsEnableTheirButtons) {
    GameLayer* scene = showFloor();
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* event;
        int value;
        bool invisibility, timeStop, attack, dash, jump, bomb;
    };
    // Each row starts from every button enabled.
    const Case cases[] = {
        {"update_btn_invisible", 0, false, false, true, true, true, true},
        {"update_btn_invisible", 1, true, true, true, true, true, true},
        {"update_btn_invisible", 2, true, true, true, true, true, true},
        {"update_btn_use_time_stop", 0, false, true, false, false, false, false},
        {"update_btn_use_time_stop", 1, true, true, true, true, true, true},
        {"update_btn_use_time_stop", 2, true, true, true, true, true, true},
    };
    // In the same order as the expected values below, since the two arrays are compared index by
    // index.
    BaseButton* buttons[] = {scene->_btnBurrowed, scene->_btnTimeStop, scene->_btnShuriken,
                             scene->_btnDash,     scene->_btnJump,     scene->_btnBoom};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.value));
        for (BaseButton* button : buttons) button->setEnabled(true);
        post(c.event, Value(c.value));
        const bool expected[] = {c.invisibility, c.timeStop, c.attack, c.dash, c.jump, c.bomb};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(buttons[i]->isEnabled(), expected[i]) << buttons[i]->getName();
    }
    // With 1 after 0, only the invisibility button comes back.
    post("update_btn_invisible", Value(0));
    post("update_btn_invisible", Value(1));
    EXPECT_TRUE(scene->_btnBurrowed->isEnabled());
    EXPECT_FALSE(scene->_btnTimeStop->isEnabled());

    post("disable_button_checkpoint", Value(true));
    post("disable_button_timestop", Value(true));
    // These two events set flags on the scene. True blocks the item, and false takes the block
    // away again.
    EXPECT_TRUE(scene->_checkPointButtonBlocked && scene->_timeStopButtonBlocked);
    post("disable_button_checkpoint", Value(false));
    EXPECT_FALSE(scene->_checkPointButtonBlocked);
}

// The bar's position is its left edge: half of the 600 px width left of the window's middle, 640 -
// 300 = 340. It therefore shrinks towards the left and not towards its centre.
TEST_F(GameLayerHudTest, TheBossBarShrinksToItsLeftAndStaysDownOnceTheBossIsBeaten) {
    GameLayer* scene = showFloor();
    ASSERT_TRUE(scene && scene->_bossHpBackground && scene->_bossHpBar);
    const float full = scene->_bossHpFullWidth;
    EXPECT_EQ(full, 600.0f);
    EXPECT_EQ(scene->_bossHpBackground->getPosition(), Vec2(640, 720 - 80));
    EXPECT_EQ(scene->_bossHpBar->getPosition(), Vec2(640 - 300, 720 - 80));
    EXPECT_FALSE(scene->_bossHpBackground->isVisible());
    post("show_boss_hp");
    EXPECT_TRUE(scene->_bossHpBackground->isVisible());
    EXPECT_TRUE(scene->_bossHpBar->isVisible());
    // The width is the fraction of 600 px, held between 0 and 600: 0.25 gives 150, 1.5 gives 600
    // and -0.5 gives 0. The last value has to stay last, because reaching nothing marks the boss
    // as beaten.
    for (const auto& [fraction, width] :
         std::vector<std::pair<float, float>>{{0.5f, 300.0f}, {1.5f, 600.0f}, {0.25f, 150.0f}, {-0.5f, 0.0f}}) {
        post("update_boss_hp", Value(fraction));
        EXPECT_EQ(scene->_bossHpBar->getTextureRect().size.width, width) << fraction;
    }
    // Beaten: the bar stays up, empty, until the next "show_boss_hp", which takes it down for good.
    EXPECT_TRUE(scene->_bossDefeated);
    EXPECT_TRUE(scene->_bossHpBar->isVisible());
    // The same event that showed the bar now hides it, even with true as its value, because the
    // boss is marked as beaten.
    post("show_boss_hp", Value(true));
    EXPECT_FALSE(scene->_bossHpBackground->isVisible());
    EXPECT_FALSE(scene->_bossHpBar->isVisible());
}

TEST_F(GameLayerHudTest, TheBossMusicStartsOnceOnTheBossStages) {
    engine.writeResource("sounds/music/bgm_boss.mp3", "ID3");
    struct Case {
        int code;
        bool bossMusic;
    };
    for (const Case& c : {Case{107, true}, Case{300, true}, Case{7, true}, Case{500, true}, Case{600, false},
                          Case{100, false}}) {
        SCOPED_TRACE(c.code);
        // Codes are 100 × zone + stage, so 107 is zone 1, stage 7. Showing the bar starts the boss
        // music on the four boss stages, but not on 600 or 100.
        setStage(c.code / 100, c.code % 100);
        // The recording still holds the plays of the earlier rows, so only the difference counts.
        const int before = plays("bgm_boss.mp3");
        GameLayer* scene = showFloor();
        ASSERT_NE(scene, nullptr);
        // Showing, hiding and showing the bar again must start the track once, not twice.
        post("show_boss_hp", Value(true));
        post("show_boss_hp", Value(false));
        post("show_boss_hp", Value(true));
        EXPECT_EQ(plays("bgm_boss.mp3") - before, c.bossMusic ? 1 : 0);
        EXPECT_EQ(SoundUtils::getLastMusic() == "sounds/music/bgm_boss.mp3", c.bossMusic);
    }
}

TEST_F(GameLayerHudTest, EachZonePlaysItsDarkOrSoftTrackAndTheFourthAndSeventhOnlyTheDarkOne) {
    struct Case {
        int zone;
        int draw;
        const char* music;
    };
    // A draw of 0 picks the dark track and 1 the soft one. Zones 3 and 6, the fourth and seventh,
    // play "bgm_zone4_dark.mp3" even with a draw of 1.
    const Case cases[] = {
        {0, 0, "sounds/music/bgm_zone1_dark.mp3"},   {0, 1, "sounds/music/bgm_zone1_softly.mp3"},
        {1, 1, "sounds/music/bgm_zone2_softly.mp3"}, {2, 0, "sounds/music/bgm_zone3_dark.mp3"},
        {3, 1, "sounds/music/bgm_zone4_dark.mp3"},   {4, 1, "sounds/music/bgm_zone5_softly.mp3"},
        {6, 1, "sounds/music/bgm_zone4_dark.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        setStage(c.zone, 0);
        // Drops a draw that an earlier row may have left unused, which would otherwise be served
        // before this row's.
        engine::RandomEngine::getInstance().clearQueued();
        engine::RandomEngine::getInstance().queueInt(c.draw);
        ASSERT_NE(showMap(MapBuilder(40, 25)), nullptr);
        EXPECT_EQ(SoundUtils::getLastMusic(), c.music);
    }
}

TEST_F(GameLayerHudTest, TheShakeRunsOnceAtATimeAndPutsTheScreenBackWhereverItStops) {
    GameLayer* scene = showFloor();
    ASSERT_NE(scene, nullptr);
    // The value reads as "stop": true ends the shake and false starts it. Stopping without a
    // running shake must do nothing.
    post("skill_vibrate", Value(true));  // nothing to stop
    EXPECT_EQ(scene->getActionByTag(GameLayer::kShakeTag), nullptr);
    post("skill_vibrate", Value(false));
    post("skill_vibrate", Value(false));
    // The second start while the first still runs adds no action, so two shakes never pile up on
    // the scene.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
    frames(3);
    EXPECT_LT(scene->getPositionY(), 0.0f);
    // Stopped mid-cycle, twice over: the screen is back where it was, not 15 px lower each time.
    post("skill_vibrate", Value(true));
    EXPECT_EQ(scene->getPosition(), Vec2::ZERO);
    post("skill_vibrate", Value(false));
    frames(2);
    post("skill_vibrate", Value(true));
    EXPECT_EQ(scene->getPosition(), Vec2::ZERO);
    // Left to run, it lasts 5 s and ends where it began.
    post("skill_vibrate", Value(false));
    // 4.9 s in, the shake is still there; at 5.1 s it has ended by itself, and the position is
    // back without a stop event.
    engine.advance(4.9f);
    EXPECT_NE(scene->getActionByTag(GameLayer::kShakeTag), nullptr);
    engine.advance(0.2f);
    EXPECT_EQ(scene->getActionByTag(GameLayer::kShakeTag), nullptr);
    EXPECT_EQ(scene->getPosition(), Vec2::ZERO);
}

TEST_F(GameLayerHudTest, TheHeaderMovesRightOnWiderWindowsButThePauseButtonStaysPut) {
    struct Case {
        float width;
        float shift;
    };
    for (const Case& c : {Case{1280, 10}, Case{1600, 50}}) {
        SCOPED_TRACE(c.width);
        engine.setFrameSize(c.width, 720, 1280, 720);
        // Loaded again after the window has changed its size, so that the descriptions are read
        // for the new width.
        UIManager::getInstance()->unload();
        UIManager::getInstance()->load();
        // Where the description puts the pause button on this window.
        engine::Node* described = engine::Node::create();
        // Loads the bare description into a plain node, without the changes the scene makes to its
        // header. This gives the place the pause button would have if nothing had moved.
        UIManager::getInstance()->loadScene(GameLayer::kSceneName, described);
        engine::Node* pause = described->getChildByName("headerNode")->getChildByName("btnPause");
        const Vec2 pauseAt = pause->getParent()->convertToWorldSpace(pause->getPosition());

        GameLayer* scene = showFloor();
        ASSERT_TRUE(scene && scene->_headerNode && scene->_btnPause);
        // 320 px more window moves the header 40 px further to the right, from 10 to 50.
        EXPECT_EQ(scene->_headerNode->getPositionX(), c.shift);
        // The button is a child of the header and would move along with it. Equal window positions
        // show that the scene takes the shift back for this button.
        EXPECT_EQ(scene->_headerNode->convertToWorldSpace(scene->_btnPause->getPosition()), pauseAt);
        EXPECT_FALSE(scene->_btnPause->playClickSound);
    }
}

TEST_F(GameLayerHudTest, TheHeaderShowsTheWalletTheRunAndTheEquippedCharacter) {
    // Added before the scene is shown, so that the header is filled with these amounts during the
    // build.
    Commons::addGold(12345);
    Commons::addGem(7);
    Commons::addBomb(2);
    GameLayer* scene = showFloor();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(WidgetText::getString(scene->_textGold), "12,345");
    EXPECT_EQ(WidgetText::getString(scene->_textDiamond), "7");
    EXPECT_EQ(WidgetText::getString(scene->_textBomb), "2");
    // The scene keeps the amounts as numbers beside the texts, so both are checked: 12345 here and
    // "12,345" on the label.
    EXPECT_EQ(scene->_goldMirror, 12345);
    EXPECT_EQ(scene->_bombMirror, 2);
    for (engine::Node* count : {scene->_textIMT, scene->_textCP, scene->_textTimeStop, scene->_textBoosterQuickly}) {
        EXPECT_FALSE(count->isVisible()) << count->getName();
    }
    auto* bombText = dynamic_cast<engine::ui::Text*>(scene->_textBomb);
    ASSERT_NE(bombText, nullptr);
    // The outline belongs to the label inside the text widget, so the test has to reach through
    // the widget to read its size.
    auto* bombLabel = dynamic_cast<engine::Label*>(bombText->getVirtualRenderer());
    ASSERT_NE(bombLabel, nullptr);
    EXPECT_EQ(bombLabel->getOutlineSize(), 3);
    ASSERT_NE(scene->_avatar, nullptr);
    EXPECT_EQ(scene->_avatar->getParent(), scene->_headerNode);
    EXPECT_EQ(scene->_avatar->getPosition(), Vec2(83, -75));
    // The three timed items' icons, in their order, hidden until an item runs.
    ASSERT_EQ(scene->_timeIcons.size(), 3u);
    EXPECT_EQ(scene->_timeIcons[1]->getName(), "ic_time_stop");
    for (engine::Node* icon : scene->_timeIcons) EXPECT_FALSE(icon->isVisible());
    // The badges carry their prices (the booster's shows: no booster, 3000 gold or more); the ad
    // markers only with in-stage ads on.
    ASSERT_TRUE(scene->_boosterBrush && scene->_checkPointAdIcon && scene->_immortalAdIcon);
    EXPECT_TRUE(scene->_boosterBrush->isVisible());
    EXPECT_FLOAT_EQ(scene->_boosterBrush->getScale(), 1.273f);
    EXPECT_EQ(priceOn(scene->_boosterBrush), "3000");
    EXPECT_FALSE(scene->_checkPointAdIcon->isVisible());
    EXPECT_FALSE(scene->_checkPointAdIcon->isTouchEnabled());
    EXPECT_EQ(priceOn(scene->_boomBrush), "1500");
}

TEST_F(GameLayerHudTest, ThePauseButtonStopsTheStageUnderThePausePopup) {
    GameLayer* scene = showFloor();
    ASSERT_NE(scene, nullptr);
    engine.tap(centreOf(scene->_btnPause));
    ASSERT_NE(LayerManager::getInstance()->getTopLayer(), nullptr);
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer()->getName(), PauseLayer::kSceneName);
    const float played = scene->_playTime;
    engine.advance(1.0f);
    // One second of engine time passes while the popup is on top, and none of it may reach the
    // stage's clock.
    EXPECT_EQ(scene->_playTime, played);
    // Hidden for good by a boss's death: no pause from the back key either.
    auto* pause = dynamic_cast<PauseLayer*>(LayerManager::getInstance()->getTopLayer());
    ASSERT_NE(pause, nullptr);
    // Closed through its own button here, whereas the frame tests close the popup with the back
    // key.
    engine.tap(centreOf(pause->getCloseButton()));
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), scene);
    engine.advance(0.5f);
    // The clock goes on after the popup has closed, which shows that the pause does not outlast
    // it.
    EXPECT_GT(scene->_playTime, played);
    post("diable_btn_pause");
    EXPECT_FALSE(scene->_btnPause->isVisible());
    engine.pressBack();
    // With the pause button hidden, the back key must open nothing, so the stage stays the top
    // layer.
    EXPECT_EQ(LayerManager::getInstance()->getTopLayer(), scene);
}

}  // namespace
}  // namespace scene_tests
