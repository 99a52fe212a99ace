/*
 * Plays the lessons that teach one button each, from the trigger in the map to the touch that ends
 * them. The hero runs into a trigger, the lesson lays a dark layer, a copy of the button, a scroll
 * and an arrow over the scene, and the stage pauses. A touch on the copy closes the lesson and,
 * except in the first one, reaches the real button as well. The commands that result are collected
 * in commands.sent, so a test clears that list right before the touch it wants to judge. The
 * invisibility lesson differs: it can show first and pause the stage later, once its button is
 * enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/scene/GameTutorial1.h"
#include "src/scene/GameTutorial13.h"
#include "src/scene/GameTutorial16.h"
#include "src/scene/GameTutorial17.h"
#include "src/scene/GameTutorial18.h"
#include "src/scene/GameTutorial2.h"
#include "src/ui/LayerManager.h"
#include "tests/game/scene/TutorialFixture.h"

namespace scene_tests {
namespace {

using engine::Vec2;

class ButtonTutorialTest : public TutorialTest {
protected:
    // The hero standing before a trigger of the lesson, run into it until the lesson shows.
    template <class Lesson>
    Lesson* meet(int lesson) {
        MapBuilder map = floorMap();
        // The trigger gets object id 2 and stands at x 400, ahead of the hero on the floor.
        addTrigger(map, 2, lesson, 400);
        loadAndSettle(map);
        if (!runUntilShown()) return nullptr;
        // Whatever was sent on the way to the trigger is dropped, so the tests see only commands
        // that come after the lesson is shown.
        commands.sent.clear();
        return shownAs<Lesson>();
    }
    static std::vector<engine::Node*> childrenOf(const engine::Node* node) { return node->getChildren(); }
    // The text of a scroll (its one label).
    static std::string textOn(const engine::Node* scroll) {
        // The first label found wins, and a scroll without one gives an empty string.
        for (engine::Node* child : scroll->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) return label->getString();
        }
        return {};
    }
    // Without any layer the name is empty, so a comparison fails instead of reading a null
    // pointer.
    std::string topScreen() const {
        BaseLayer* top = LayerManager::getInstance()->getTopLayer();
        return top ? top->getName() : std::string();
    }
};

TEST_F(ButtonTutorialTest, ALessonDarkensTheStageAndLaysTheCopyScrollAndArrowInOrder) {
    GameTutorial2* lesson = meet<GameTutorial2>(2);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->getLocalZOrder(), TutorialNode::kZOrder);
    // The tests rely on this child order: 0 is the dark layer, 1 the copy, 2 the scroll and 3 the
    // arrow. Other tests in the file take the scroll by its index too.
    const std::vector<engine::Node*> parts = childrenOf(lesson);
    ASSERT_EQ(parts.size(), 4u);
    // The dark layer first, then the copy above it, the scroll, the arrow.
    auto* dark = dynamic_cast<engine::LayerColor*>(parts[0]);
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getOpacity(), 200);
    EXPECT_EQ(dark->getContentSize(), engine::Size(1280, 720));
    EXPECT_EQ(dark->getPosition(), Vec2::ZERO);
    EXPECT_EQ(parts[1], lesson->getCopy());
    EXPECT_EQ(parts[1]->getLocalZOrder(), 0);
    auto* scroll = dynamic_cast<engine::Sprite*>(parts[2]);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getLocalZOrder(), 1);
    EXPECT_EQ(scroll->getResourceName(), "tutorial_scroll");
    EXPECT_EQ(scroll->getPosition(), Vec2(640, 360));
    EXPECT_EQ(textOn(scroll), LanguageManager::getInstance()->getString("tutorial_2"));
    // A text missing from the pack could come back as its own key and still satisfy the comparison
    // above, so the key itself is ruled out.
    EXPECT_NE(textOn(scroll), "tutorial_2") << "the sample pack has the text";
    auto* arrow = dynamic_cast<engine::Sprite*>(parts[3]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->getLocalZOrder(), 2);
    EXPECT_EQ(arrow->getResourceName(), "tutorial_signal2");

    // The copy is where the real button is on screen, and the arrow comes from its upper left.
    BaseButton* jump = scene()->_btnJump;
    const Vec2 copyAt = lesson->getCopy()->getPosition();
    // The copy and the real button hang under different parents, so their positions can only be
    // compared in world space.
    EXPECT_EQ(lesson->convertToWorldSpace(copyAt), jump->getParent()->convertToWorldSpace(jump->getPosition()));
    EXPECT_EQ(lesson->getCopy()->getContentSize(), jump->getContentSize());
    EXPECT_EQ(arrow->getPosition(), copyAt + Vec2(-130, 90));
    // From its place the arrow has to look along (130, -90). atan2 gives about -34.7 degrees for
    // that, and the negative factor turns it into a rotation of about +34.7.
    EXPECT_NEAR(arrow->getRotation(), -57.29578f * std::atan2(-90.0f, 130.0f), 1e-3f);
    // It bounces towards the copy and back.
    const float away = arrow->getPosition().distance(copyAt);
    stage.advance(0.3f);
    EXPECT_NEAR(arrow->getPosition().distance(copyAt), away - 30.0f, 1.0f);
    stage.advance(0.3f);
    EXPECT_NEAR(arrow->getPosition().distance(copyAt), away, 1.0f);
}

TEST_F(ButtonTutorialTest, TheStageWaitsForTheCopyTouchesElsewhereTheBackKeyAndTheHudDoNothing) {
    GameTutorial2* lesson = meet<GameTutorial2>(2);
    ASSERT_NE(lesson, nullptr);
    EXPECT_FALSE(stageRuns());
    const Vec2 heroAt = hero()->getPosition();
    // These real buttons lie under the lesson. If one of them still heard a touch, its command
    // would turn up in commands.sent.
    for (BaseButton* button : {scene()->_btnMove, scene()->_btnShuriken, scene()->_btnBurrowed, scene()->_btnPause}) {
        engine.tap(centreOf(button));
    }
    engine.tap(Vec2(640, 360));
    engine.drag(Vec2(100, 600), Vec2(700, 600));
    engine.pressBack();
    // Time passes before the checks, so that an effect that comes a few frames late would be
    // noticed as well.
    stage.advance(0.5f);
    EXPECT_TRUE(commands.sent.empty());
    EXPECT_EQ(topScreen(), GameLayer::kSceneName) << "no pause popup under a lesson";
    EXPECT_EQ(shown(), lesson);
    EXPECT_EQ(hero()->getPosition(), heroAt);
    EXPECT_TRUE(pending(2));
}

TEST_F(ButtonTutorialTest, TheJumpCopyClosesTheLessonShowsTheDashAndJumpsWithTheSameTouch) {
    GameTutorial2* lesson = meet<GameTutorial2>(2);
    ASSERT_NE(lesson, nullptr);
    ASSERT_FALSE(scene()->_btnDash->isVisible());
    const Vec2 copyAt = lesson->convertToWorldSpace(lesson->getCopy()->getPosition());

    // Only the press is sent here: the lesson must close and the hero must jump before the finger
    // is lifted.
    engine.touchDown(copyAt);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(commands.sent, std::vector<int>{3}) << "the real button heard the touch";
    EXPECT_TRUE(scene()->_btnDash->isVisible());
    EXPECT_FALSE(pending(2));
    // Closing the lesson ends its pending state but does not store it yet at this point.
    EXPECT_FALSE(stored(2));
    EXPECT_TRUE(stageRuns());
    engine.touchUp(copyAt);
    // No stage time has passed since the touch, so the hero is still on the floor and this is the
    // height to measure the jump from.
    const float floorY = hero()->getPosition().y;
    stage.advance(0.2f);
    EXPECT_GT(hero()->getPosition().y, floorY + 40.0f) << "in the air";
}

TEST_F(ButtonTutorialTest, TheFirstLessonClosesWithoutMovingAndItsArrowButtonStaysHidden) {
    GameTutorial1* lesson = meet<GameTutorial1>(1);
    ASSERT_NE(lesson, nullptr);
    BaseButton* arrowButton = scene()->_btnMoveRight;
    EXPECT_FALSE(arrowButton->isVisible());
    // The copy needs a visibility of its own, since the button it was made from is hidden by now.
    // A copy that followed the button would leave nothing to tap.
    ASSERT_TRUE(lesson->getCopy()->isVisible()) << "copied while the stage still showed it";
    const Vec2 copyAt = lesson->convertToWorldSpace(lesson->getCopy()->getPosition());
    EXPECT_EQ(copyAt, arrowButton->getParent()->convertToWorldSpace(arrowButton->getPosition()));

    engine.tap(copyAt);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(pending(1));
    // The hero settles from its stop, then stands.
    stage.advance(0.1f);
    const float x = hero()->getPosition().x;
    stage.advance(0.5f);
    EXPECT_TRUE(commands.sent.empty());
    EXPECT_NEAR(hero()->getPosition().x, x, 0.5f);
    EXPECT_FALSE(arrowButton->isVisible());
    // The same spot is tapped again with the lesson gone: the hidden button must not react there.
    engine.tap(copyAt);
    EXPECT_TRUE(commands.sent.empty());
}

TEST_F(ButtonTutorialTest, AShownLessonStopsTheHeroSoItStandsWhenTheStageGoesOn) {
    GameTutorial17* lesson = meet<GameTutorial17>(17);
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(hero()->moveDirection, 0);
    // The lesson is closed directly rather than through its copy, so no attack command mixes with
    // what is checked: the run that led into the trigger must not resume.
    lesson->hide();
    // It settles from its run within a frame or two, then stands.
    stage.advance(0.1f);
    const float x = hero()->getPosition().x;
    stage.advance(0.5f);
    EXPECT_NEAR(hero()->getPosition().x, x, 0.5f);
}

TEST_F(ButtonTutorialTest, TheAttackLessonsCopyTheAttackButtonWithTextsOfTheirOwnAndAttack) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 17, 400);
    // The second trigger stands 500 further on, so the first lesson is finished before the hero
    // meets the next.
    addTrigger(map, 3, 18, 900);
    loadAndSettle(map);
    std::vector<std::string> texts;
    for (int id : {17, 18}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(runUntilShown());
        auto* lesson = dynamic_cast<GameButtonTutorial*>(shown());
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->getTutorialId(), id);
        // The two lessons share one real button, which is why both taps send command 5 and only
        // the texts tell them apart.
        EXPECT_EQ(lesson->getRealButton(), scene()->_btnShuriken);
        texts.push_back(textOn(childrenOf(lesson)[2]));
        EXPECT_EQ(texts.back(), LanguageManager::getInstance()->getString("tutorial_" + std::to_string(id)));
        commands.sent.clear();
        engine.tap(lesson->convertToWorldSpace(lesson->getCopy()->getPosition()));
        EXPECT_EQ(commands.sent, std::vector<int>{5});
        EXPECT_EQ(shown(), nullptr);
        // The stage runs on for half a second after the attack before the hero is sent to the
        // second trigger.
        stage.advance(0.5f);
    }
    EXPECT_NE(texts[0], texts[1]);
}

TEST_F(ButtonTutorialTest, TheDashCopyIsReadyAndDashesWithTheSameTouch) {
    GameTutorial16* lesson = meet<GameTutorial16>(16);
    ASSERT_NE(lesson, nullptr);
    engine.tap(lesson->convertToWorldSpace(lesson->getCopy()->getPosition()));
    EXPECT_EQ(commands.sent, std::vector<int>{4});
    EXPECT_FALSE(scene()->_btnDash->isTouchEnabled()) << "its cooldown started";
    // One use means that the touch was passed on once; a copy that acted by itself as well would
    // count two.
    EXPECT_EQ(scene()->_dashUses, 1);
}

TEST_F(ButtonTutorialTest, TheInvisibilityLessonWaitsWhileTheButtonIsDisabledWithThePlayerInControl) {
    MapBuilder map = floorMap();
    // High above the floor: only a hero in the air meets it.
    map.object(kTriggerType, 2, 380, 200, 64, 160, {{"tutorial", "13"}});
    loadAndSettle(map);
    // The hero jumps into it from below.
    stage.send(EventId::JUMP);
    stage.send(EventId::MOVE_RIGHT);
    ASSERT_TRUE(stage.tickUntil([this] { return shown() != nullptr; }, 2.0f));
    auto* lesson = shownAs<GameTutorial13>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_FALSE(scene()->_btnBurrowed->isEnabled()) << "in the air";
    // The button is disabled in the air, so the lesson shows its dark layer and text but holds
    // back the copy and the pause. Pausing now would leave the hero hanging, and the landing that
    // enables the button would never come.
    EXPECT_TRUE(lesson->isWaiting());
    EXPECT_TRUE(stageRuns());
    EXPECT_FALSE(lesson->getCopy()->isVisible());
    EXPECT_TRUE(lesson->getDarkLayer()->isVisible());
    EXPECT_NE(lesson->getChildren()[2], nullptr) << "the text shows";

    // Every control works: the pad turns the hero round, nothing is claimed by the lesson.
    commands.sent.clear();
    // A point 100 left of the pad's centre means left, against the direction the hero jumped in,
    // so command 1 shows that the pad was really heard.
    engine.touchDown(centreOf(scene()->_btnMove) - Vec2(100, 0));
    EXPECT_EQ(commands.sent, std::vector<int>{1});
    stage.tick();
    EXPECT_FALSE(scene()->_btnMove->isPaused());
    engine.touchUp(centreOf(scene()->_btnMove) - Vec2(100, 0));
    // The back key does not pause a stage a lesson lies on.
    engine.pressBack();
    EXPECT_EQ(topScreen(), GameLayer::kSceneName);

    // Landed: the button is enabled, the hero stops, the stage pauses and the copy shows.
    ASSERT_TRUE(stage.tickUntil([this] { return !stageRuns(); }, 2.0f));
    EXPECT_TRUE(scene()->_btnBurrowed->isEnabled());
    EXPECT_FALSE(lesson->isWaiting());
    EXPECT_TRUE(lesson->getCopy()->isVisible());
    // The list still holds what the pad sent during the wait, so only its last entry is compared.
    EXPECT_EQ(commands.sent.back(), 2);
    commands.sent.clear();
    engine.tap(centreOf(scene()->_btnMove));
    EXPECT_TRUE(commands.sent.empty()) << "the lesson claims the touches now";

    engine.tap(lesson->convertToWorldSpace(lesson->getCopy()->getPosition()));
    EXPECT_EQ(commands.sent, std::vector<int>{6});
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(pending(13));
}

TEST_F(ButtonTutorialTest, TheInvisibilityLessonDuringACooldownEndsItAndItsCopyWorksAtOnce) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 13, 400);
    loadAndSettle(map);
    // The cooldown has to start between loading the map and the run, which is why this test does
    // not use meet().
    engine.tap(centreOf(scene()->_btnBurrowed));
    ASSERT_FALSE(scene()->_btnBurrowed->isTouchEnabled()) << "cooling down";
    stage.advance(1.5f);  // the hide has played
    ASSERT_TRUE(runUntilShown());
    auto* lesson = shownAs<GameTutorial13>();
    ASSERT_NE(lesson, nullptr);
    // A cooldown turns off touches but is no reason to wait, unlike the disabled button of a hero
    // in the air. The lesson ends it, so that neither the button nor its copy refuses the tap.
    EXPECT_FALSE(lesson->isWaiting());
    EXPECT_TRUE(scene()->_btnBurrowed->isTouchEnabled());
    EXPECT_TRUE(lesson->getCopy()->isTouchEnabled());
    // The tap that started the cooldown went to the same button; without clearing, its command
    // would be counted with the one from the copy.
    commands.sent.clear();
    engine.tap(lesson->convertToWorldSpace(lesson->getCopy()->getPosition()));
    EXPECT_EQ(commands.sent, std::vector<int>{6});
}

TEST_F(ButtonTutorialTest, ASecondTriggerMetInTheSameStepShowsNothingAndItsLessonStaysPending) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 2, 400);
    // Both triggers share x 400, so the hero touches them in one step.
    addTrigger(map, 3, 17, 400);
    loadAndSettle(map);
    ASSERT_TRUE(runUntilShown());
    // One more step gives a second lesson the chance to appear before they are counted.
    stage.tick();
    int lessons = 0;
    for (engine::Node* child : scene()->getChildren()) lessons += dynamic_cast<TutorialNode*>(child) ? 1 : 0;
    EXPECT_EQ(lessons, 1);
    // Which of the two triggers is handled first is left open, so the ids are taken from the
    // lesson that shows. They have to be read now, because shown() is null once it closes.
    const int shownId = shown()->getTutorialId();
    const int otherId = shownId == 2 ? 17 : 2;
    // Both triggers are used up, also the one whose lesson did not show, so it cannot start later
    // in this stage.
    EXPECT_EQ(stage.object(2), nullptr);
    EXPECT_EQ(stage.object(3), nullptr);
    // The cast needs no check, because lessons 2 and 17 are both button lessons.
    engine.tap(shown()->convertToWorldSpace(static_cast<GameButtonTutorial*>(shown())->getCopy()->getPosition()));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(pending(shownId));
    EXPECT_TRUE(pending(otherId)) << "offered again on the next build";
    EXPECT_TRUE(stageRuns());
}

}  // namespace
}  // namespace scene_tests
