/*
 * Drives real buttons with simulated taps and an advancing clock, then checks click counters,
 * sounds played and the click lock read through Commons::getEnableButton(). That lock is shared
 * between buttons, so a click on one can silence another, and it is open again 0.3 s after an
 * accepted release. Tests that tap twice therefore advance the clock in between, unless the
 * refused tap is the point.
 */
#include "src/ui/BaseButton.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Scene.h"
#include "src/progression/Commons.h"
#include "tests/game/ui/ScreenFixture.h"

namespace {

using ui_tests::ScreenTest;
using ui_tests::TestScreen;

class BaseButtonTest : public ScreenTest {
protected:
    BaseButtonTest() {
        writeImage("btn", 100, 50);
        engine.writeResource("btn_click.mp3", "audio");
        engine.writeResource("btn_shop.mp3", "audio");
    }
    // A button on the scene, its lower-left corner at the given point.
    BaseButton* addButton(const engine::Vec2& at, int* clicks) {
        BaseButton* button = BaseButton::create("btn.png", "", "");
        EXPECT_NE(button, nullptr);
        // With the anchor in the lower-left corner the position is that corner, so a button at
        // (100, 100) covers 100..200 by 100..150 and centreOf() gives (150, 125).
        button->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        button->setPosition(at);
        // The handler keeps the pointer, not a copy of the number, so the counter must live as
        // long as the button can be clicked.
        button->addClickEventListener([clicks](engine::Ref*) { ++*clicks; });
        engine.scene()->addChild(button);
        return button;
    }
    static engine::Vec2 centreOf(const engine::Vec2& corner) { return corner + engine::Vec2(50.0f, 25.0f); }
};

TEST_F(BaseButtonTest, ASecondTapWithinTheLockDoesNothingOnAnyButton) {
    int firstClicks = 0;
    int secondClicks = 0;
    addButton({100, 100}, &firstClicks);
    addButton({400, 100}, &secondClicks);

    engine.tap(centreOf({100, 100}));
    // At 0.2 s the lock is still held. The tap on the second button, which has not been clicked
    // before, shows that the lock is not kept per button.
    engine.advance(0.2f);
    engine.tap(centreOf({400, 100}));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0);
    EXPECT_EQ(playCount("btn_click.mp3"), 1) << "a locked release plays no sound either";

    engine.advance(0.1f);  // 0.3 s after the first click
    EXPECT_TRUE(Commons::getEnableButton());
    engine.tap(centreOf({400, 100}));
    EXPECT_EQ(secondClicks, 1);
}

TEST_F(BaseButtonTest, LockIgnoringButtonsWorkDuringTheLockAndLockOthersOnlyWithAZoom) {
    struct Case {
        float zoom;
        bool locksOthers;
    };
    for (const Case c : {Case{0.1f, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
        SCOPED_TRACE(c.zoom);
        int hudClicks = 0;
        BaseButton* hud = addButton({100, 100}, &hudClicks);
        hud->ignoreClickLock = true;
        hud->setZoomScale(c.zoom);

        // The lock is set by hand here, not by a click. When it is found open 0.3 s later, the
        // accepted tap is what scheduled the unlock.
        Commons::setEnableButton(false);
        engine.tap(centreOf({100, 100}));
        EXPECT_EQ(hudClicks, 1) << "works while the lock is held";

        engine.advance(0.3f);
        ASSERT_TRUE(Commons::getEnableButton()) << "the unlock runs for every accepted release";
        engine.tap(centreOf({100, 100}));
        EXPECT_EQ(hudClicks, 2);
        EXPECT_EQ(Commons::getEnableButton(), !c.locksOthers);
        // The next case puts its button in the same place, so this one has to go. The wait lets a
        // pending unlock run now; otherwise it could open the lock that the next case sets by
        // hand.
        hud->removeFromParent();
        engine.advance(0.3f);
    }
}

TEST_F(BaseButtonTest, ADelayedClickSoundsAtOnceAndFiresJustBeforeItsDelay) {
    int clicks = 0;
    BaseButton* button = addButton({100, 100}, &clicks);
    button->delayTime = 0.25f;
    engine.tap(centreOf({100, 100}));
    EXPECT_EQ(playCount("btn_click.mp3"), 1);
    EXPECT_EQ(clicks, 0);
    // The click has to fall between 0.2 s and 0.25 s: the first check bounds it from below, the
    // second from above.
    engine.advance(0.2f);
    EXPECT_EQ(clicks, 0);
    engine.advance(0.05f);  // 0.25 s: past 0.233 s
    EXPECT_EQ(clicks, 1);
}

TEST_F(BaseButtonTest, AnUnpressableButtonTakesNoLockAndASilentOneStillLocks) {
    int clicks = 0;
    BaseButton* button = addButton({100, 100}, &clicks);
    button->setVisible(false);
    // Calling the release directly skips the engine's hit test, so it is the button's own check of
    // visible and enabled that has to refuse the click.
    button->releaseUpEvent();
    button->setVisible(true);
    button->setEnabled(false);
    button->releaseUpEvent();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(Commons::getEnableButton());
    EXPECT_EQ(playCount("btn_click.mp3"), 0);

    button->setEnabled(true);
    button->playClickSound = false;
    engine.tap(centreOf({100, 100}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(playCount("btn_click.mp3"), 0);
    EXPECT_FALSE(Commons::getEnableButton());

    button->playClickSound = true;
    button->clickSound = "btn_shop.mp3";
    // The silent click above took the lock as well. Without this wait the next tap would be
    // refused and the shop sound would not play.
    engine.advance(0.3f);
    engine.tap(centreOf({100, 100}));
    EXPECT_EQ(playCount("btn_shop.mp3"), 1);
}

TEST_F(BaseButtonTest, ACloneKeepsItsSoundButNotItsLockOrDelaySettings) {
    int clicks = 0;
    BaseButton* button = addButton({100, 100}, &clicks);
    button->clickSound = "btn_shop.mp3";
    button->playClickSound = false;
    button->ignoreClickLock = true;
    button->delayTime = 0.25f;
    // The cast also proves that the clone is a BaseButton and not just a plain widget of its base
    // type.
    auto* copy = dynamic_cast<BaseButton*>(button->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clickSound, "btn_shop.mp3");
    EXPECT_FALSE(copy->playClickSound);
    EXPECT_FALSE(copy->ignoreClickLock);
    EXPECT_FLOAT_EQ(copy->delayTime, 0.0f);
    EXPECT_EQ(copy->getNormalFileName(), "btn.png");
}

TEST_F(BaseButtonTest, AClickThatRemovesItsOwnScreenStillUnlocks) {
    TestScreen* screen = TestScreen::create("Main");
    stack->setLayer(screen);
    BaseButton* button = BaseButton::create("btn.png", "", "");
    ASSERT_NE(button, nullptr);
    button->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    button->setPosition(100, 100);
    screen->addChild(button);
    bool screenFreed = false;
    // The flag reports the screen's destruction through a pointer, so it is declared outside the
    // handler and outlives the screen.
    screen->destroyed = &screenFreed;
    button->addClickEventListener([&](engine::Ref*) {
        stack->setLayer(TestScreen::create("Next"));
        // The frame ends inside the handler: nothing but the button itself keeps it alive now.
        engine::AutoreleasePool::getInstance().clear();
    });
    button->releaseUpEvent();
    EXPECT_TRUE(screenFreed);
    EXPECT_FALSE(Commons::getEnableButton());
    // The button's screen is already gone, yet the lock still has to open. The unlock must not
    // depend on the clicked button staying on a screen, or every button would stay locked.
    engine.advance(0.3f);
    EXPECT_TRUE(Commons::getEnableButton());
}

TEST_F(BaseButtonTest, AButtonWithAMissingImageIsNotMade) {
    EXPECT_EQ(BaseButton::create("missing.png", "", ""), nullptr);
    BaseButton* titled = BaseButton::create("btn.png", "", "");
    ASSERT_NE(titled, nullptr);
    titled->setText("Play", engine::Color3B(255, 0, 0), "arial-bold.ttf", 30.0f);
    titled->setTextOutlineColor(engine::Color3B(0, 0, 255), 2);
    EXPECT_EQ(titled->getTitleText(), "Play");
    EXPECT_EQ(titled->getTitleColor(), engine::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(titled->getTitleFontSize(), 30.0f);
    // The outline colour is given without alpha and stored with alpha 255, fully opaque.
    EXPECT_EQ(titled->getTitleRenderer()->getOutlineColor(), engine::Color4B(0, 0, 255, 255));
    EXPECT_EQ(titled->getTitleRenderer()->getOutlineSize(), 2);
}

}  // namespace
