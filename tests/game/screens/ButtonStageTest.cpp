/*
 * Checks what a stage button shows, and whether it takes touches, after its setters have run. The
 * first test looks at a newly built button; the second drives one through a table of setter
 * sequences, because the outcome depends on their order: the boss flag comes first, then the lock
 * state, then the passed state or the selection. Some rows play a boss page before a normal one,
 * to pin down what carries over when a button is used again.
 */
#include "src/screens/ButtonStage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/game/screens/ScreenFixture.h"

namespace {

using engine::ui::TextureResType;

class ButtonStageTest : public screen_tests::ContentPackTest {
protected:
    // Returns null if creation failed, after reporting it, so the calling test has to stop on null
    // itself. Otherwise the screen it is added to keeps the button.
    ButtonStage* makeButton() {
        ButtonStage* button = ButtonStage::create("btn_stage", "", "", TextureResType::PLIST);
        EXPECT_NE(button, nullptr);
        if (button) showBaseScreen()->addChild(button);
        return button;
    }
    static std::vector<std::string> scrollFrames(const ButtonStage* button) {
        std::vector<std::string> frames;
        for (int i = 0; i < ButtonStage::kScrollCount; ++i) frames.push_back(button->getScroll(i)->getImageFileName());
        return frames;
    }
};

TEST_F(ButtonStageTest, BuildsAHiddenNumberLockAndThreeScrollsOverItsImage) {
    ButtonStage* button = makeButton();
    ASSERT_NE(button, nullptr);
    // An unknown frame name gives no button at all instead of one without a picture.
    EXPECT_EQ(ButtonStage::create("no_such_frame", "", "", TextureResType::PLIST), nullptr);
    EXPECT_EQ(button->getContentSize(), engine::Size(120.0f, 120.0f));
    EXPECT_EQ(button->getZoomScale(), 0.0f);

    button->setIndex(4);
    EXPECT_EQ(button->getIndex(), 4);
    engine::ui::Text* number = button->getNumber();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), "5") << "stages are counted from 1 for the player";
    EXPECT_EQ(number->getPosition(), engine::Vec2(60.0f, 75.0f));
    EXPECT_EQ(number->getFontSize(), 50.0f);
    EXPECT_EQ(number->getTextColor(), ButtonStage::kNumberColor);
    EXPECT_FALSE(number->isVisible());

    EXPECT_EQ(button->getIcon()->getImageFileName(), "ic_lock");
    EXPECT_EQ(button->getIcon()->getPosition(), engine::Vec2(60.0f, 60.0f));
    EXPECT_FALSE(button->getIcon()->isVisible());
    for (int i = 0; i < ButtonStage::kScrollCount; ++i) {
        // The scrolls stand 35 apart on one line: x is 31, 66 and 101.
        EXPECT_EQ(button->getScroll(i)->getPosition(), engine::Vec2(31.0f + 35.0f * i, 30.0f));
        EXPECT_FALSE(button->getScroll(i)->isVisible());
    }
    EXPECT_EQ(scrollFrames(button), std::vector<std::string>(3, "ic_scroll_empty"));
}

TEST_F(ButtonStageTest, EachSequenceOfSettersEndsInItsLook) {
    using Steps = std::function<void(ButtonStage*)>;
    struct Case {
        const char* what;
        Steps steps;
        bool iconShown;
        const char* iconFrame;
        bool numberShown;
        int filledScrolls;  // -1: the scrolls are hidden
        bool touchable;
        bool selected;
        bool bossPassed;
    };
    // Shared by the rows that start from a beaten boss. The boss flag has to be set first, as
    // setBossStagePassed() does nothing on a normal stage.
    const Steps passedBossPage = [](ButtonStage* b) {
        b->setIsBossStage(true);
        b->setUnlocked(true, 0);
        b->setBossStagePassed(true);
    };
    const Case cases[] = {
        {"no scrolls", [](ButtonStage* b) { b->setUnlocked(true, 0); }, false, "ic_lock", true, 0, true, false, false},
        {"three scrolls", [](ButtonStage* b) { b->setUnlocked(true, 3); }, false, "ic_lock", true, 3, true, false, false},
        {"five scrolls show three", [](ButtonStage* b) { b->setUnlocked(true, 5); }, false, "ic_lock", true, 3, true,
         false, false},
        {"scrolls of an earlier page are redrawn",
         [](ButtonStage* b) {
             // Three scrolls are filled first, so the second call has to empty two of them again.
             b->setUnlocked(true, 3);
             b->setUnlocked(true, 1);
         },
         false, "ic_lock", true, 1, true, false, false},
        {"locked", [](ButtonStage* b) { b->setUnlocked(false, 3); }, true, "ic_lock", false, -1, false, false, false},
        {"selected while locked is ignored",
         [](ButtonStage* b) {
             b->setUnlocked(false, 0);
             b->setSelected(true);
         },
         true, "ic_lock", false, -1, false, false, false},
        {"selected",
         [](ButtonStage* b) {
             b->setUnlocked(true, 2);
             b->setSelected(true);
         },
         false, "ic_lock", true, 2, true, true, false},
        {"a locked button keeps the selection it had",
         [](ButtonStage* b) {
             b->setUnlocked(true, 2);
             b->setSelected(true);
             // Locking doesn't clear the selection, and setSelected(false) is ignored while the
             // button is locked, so it stays selected.
             b->setUnlocked(false, 0);
             b->setSelected(false);
         },
         true, "ic_lock", false, -1, false, true, false},
        {"passed boss", passedBossPage, true, "ic_boss", false, -1, true, false, true},
        {"unpassed boss",
         [](ButtonStage* b) {
             b->setIsBossStage(true);
             b->setUnlocked(true, 0);
             b->setBossStagePassed(false);
         },
         true, "ic_boss_disable", false, -1, true, false, false},
        {"locked boss",
         [](ButtonStage* b) {
             // A locked boss and an open but unbeaten one share the same picture; touch is what
             // tells them apart.
             b->setIsBossStage(true);
             b->setUnlocked(false, 0);
             b->setBossStagePassed(false);
         },
         true, "ic_boss_disable", false, -1, false, false, false},
        {"a boss page, then a locked normal stage",
         [&](ButtonStage* b) {
             passedBossPage(b);
             b->setIsBossStage(false);
             // The boss page left ic_boss in the icon, so the lock picture has to be put back. The
             // passed flag stays true in the expected result, since setBossStagePassed(false) has
             // no effect once the stage is a normal one.
             b->setImage("ic_lock");
             b->setUnlocked(false, 0);
             b->setBossStagePassed(false);
         },
         true, "ic_lock", false, -1, false, false, true},
        {"a boss page, then an unlocked normal stage",
         [&](ButtonStage* b) {
             passedBossPage(b);
             b->setIsBossStage(false);
             b->setImage("ic_lock");
             b->setUnlocked(true, 2);
             b->setBossStagePassed(false);
         },
         false, "ic_lock", true, 2, true, false, true},
        {"boss passed on a normal stage does nothing",
         [](ButtonStage* b) {
             b->setUnlocked(true, 1);
             b->setBossStagePassed(true);
         },
         false, "ic_lock", true, 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonStage* button = makeButton();
        ASSERT_NE(button, nullptr);
        button->setIndex(2);
        c.steps(button);
        EXPECT_EQ(button->getIcon()->isVisible(), c.iconShown);
        EXPECT_EQ(button->getIcon()->getImageFileName(), c.iconFrame);
        EXPECT_EQ(button->getNumber()->isVisible(), c.numberShown);
        for (int i = 0; i < ButtonStage::kScrollCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(button->getScroll(i)->isVisible(), c.filledScrolls >= 0);
            // With -1 the scrolls are hidden and their frames go unchecked; 0 means three visible
            // but empty ones.
            if (c.filledScrolls < 0) continue;
            EXPECT_EQ(button->getScroll(i)->getImageFileName(),
                      i < c.filledScrolls ? "ic_scroll_filled" : "ic_scroll_empty");
        }
        EXPECT_EQ(button->isTouchEnabled(), c.touchable);
        EXPECT_EQ(button->isSelected(), c.selected);
        // The colour follows the selected flag even while the number is hidden, as in the row that
        // is locked after being selected.
        EXPECT_EQ(button->getNumber()->getTextColor(),
                  c.selected ? ButtonStage::kSelectedNumberColor : ButtonStage::kNumberColor);
        EXPECT_EQ(button->isBossStagePassed(), c.bossPassed);
    }
}

}  // namespace
