/*
 * Checks what is particular to single lessons: which class the manager makes for an id, what
 * happens when a lesson or its trigger is created, and what a finished lesson leaves out of a
 * later stage. Some tests ask the TutorialManager for a node directly, others run the hero into
 * triggers on a loaded map. Results are read from the stored flags, the HUD's dash button, posts
 * on the string-keyed bus and the analytics log. The bus and the log outlive a test, so the
 * fixture clears both at its end.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/ProgressTimer.h"
#include "sdk/cloud/Analytics.h"
#include "src/core/BroadcastEvent.h"
#include "src/scene/GameTutorial1.h"
#include "src/scene/GameTutorial12.h"
#include "src/scene/GameTutorial13.h"
#include "src/scene/GameTutorial14.h"
#include "src/scene/GameTutorial15.h"
#include "src/scene/GameTutorial16.h"
#include "src/scene/GameTutorial17.h"
#include "src/scene/GameTutorial18.h"
#include "src/scene/GameTutorial2.h"
#include "src/services/FireUtils.h"
#include "tests/game/scene/TutorialFixture.h"

namespace scene_tests {
namespace {

class TutorialLessonsTest : public TutorialTest {
protected:
    TutorialLessonsTest() { FireUtils::init(); }
    ~TutorialLessonsTest() override {
        // The listeners hold references into _posts, so they have to go before the fixture's
        // members are destroyed.
        BroadcastEvent::getInstance()->removeListener(this);
        cloud::analytics::resetForTesting();
    }
    // How many times an event was posted on the string-keyed bus from now on.
    const int& countPosts(const std::string& event) {
        // A deque keeps references to its elements valid when more are appended at the end. The
        // listener and the caller both hold such a reference, which a growing vector would break.
        int& count = _posts.emplace_back(0);
        BroadcastEvent::getInstance()->addListener(
            event, [&count](const std::string&, const engine::Value&) { ++count; }, this);
        return count;
    }
    static int logged(const std::string& name) {
        int count = 0;
        for (const auto& event : cloud::analytics::loggedEvents()) count += event.name == name ? 1 : 0;
        return count;
    }

private:
    std::deque<int> _posts;
};

template <class T>
bool isA(TutorialNode* node) {
    // Being a plain function for each class, it can be stored as a function pointer in the table
    // of lessons below.
    return dynamic_cast<T*>(node) != nullptr;
}

TEST_F(TutorialLessonsTest, TheNineLessonsAreRegisteredAtLoadPendingOnAFreshStoreAndDoneOnceEachIsClosed) {
    loadAndSettle(floorMap());
    struct Lesson {
        int id;
        bool (*isItsClass)(TutorialNode*);
        bool spotlight;
    };
    const Lesson lessons[] = {
        {1, isA<GameTutorial1>, false},   {2, isA<GameTutorial2>, false},   {12, isA<GameTutorial12>, true},
        {13, isA<GameTutorial13>, false}, {14, isA<GameTutorial14>, true},  {15, isA<GameTutorial15>, true},
        {16, isA<GameTutorial16>, false}, {17, isA<GameTutorial17>, false}, {18, isA<GameTutorial18>, false},
    };
    TutorialManager* tutorials = TutorialManager::getInstance();
    for (const Lesson& lesson : lessons) {
        SCOPED_TRACE(lesson.id);
        EXPECT_TRUE(pending(lesson.id));
        // The node is made without a trigger and is not put on the stage; the RefPtr holds it for
        // the checks.
        engine::RefPtr<TutorialNode> node(tutorials->newTutorial(lesson.id));
        ASSERT_NE(node, nullptr) << "made on a stage scene with its HUD";
        EXPECT_TRUE(lesson.isItsClass(node.get()));
        EXPECT_EQ(isA<SpotLightTutorial>(node.get()), lesson.spotlight);
        // A lesson is either a spotlight or a button lesson, so the two checks must give opposite
        // answers.
        EXPECT_EQ(isA<GameButtonTutorial>(node.get()), !lesson.spotlight);
        EXPECT_EQ(node->getStageScene(), scene());
    }
    EXPECT_EQ(tutorials->newTutorial(3), nullptr) << "no such lesson";

    for (const Lesson& lesson : lessons) {
        // The check comes before each closing, so a single pending lesson, 18 in the last round,
        // must still be enough to report one.
        EXPECT_TRUE(tutorials->hasTutorial()) << "before closing " << lesson.id;
        tutorials->setTutorial(lesson.id, false);
    }
    // A flag of an id without a lesson does not count.
    engine::UserDefault::getInstance().setBoolForKey("Tutorial5", true);
    EXPECT_FALSE(tutorials->hasTutorial());
}

TEST_F(TutorialLessonsTest, TheDashLessonClearsTheDashCooldownFirstEvenWhenItsNodeCannotBeMade) {
    loadAndSettle(floorMap());
    BaseButton* dash = scene()->_btnDash;
    auto* overlay = dynamic_cast<engine::ProgressTimer*>(dash->getChildByName("cooldown"));
    ASSERT_NE(overlay, nullptr);
    // The returned reference is live: the later checks read the count as it stands then, 1 after
    // the first request and 2 after the second.
    const int& cleared = countPosts("remove_dash_cd");
    engine.tap(centreOf(dash));
    ASSERT_FALSE(dash->isTouchEnabled()) << "cooling down";

    engine::RefPtr<TutorialNode> node(TutorialManager::getInstance()->newTutorial(16));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(dash->isTouchEnabled());
    EXPECT_FLOAT_EQ(overlay->getPercentage(), 0.0f);
    auto* lesson = dynamic_cast<GameTutorial16*>(node.get());
    ASSERT_NE(lesson->getCopy(), nullptr);
    // The copy would be of a disabled button if the cooldown were cleared after copying, so this
    // check depends on the order inside the manager.
    EXPECT_TRUE(lesson->getCopy()->isEnabled());
    EXPECT_TRUE(lesson->getCopy()->isTouchEnabled());

    // Without the button to copy there is no lesson, but the dash is ready all the same.
    engine.tap(centreOf(dash));
    ASSERT_FALSE(dash->isTouchEnabled());
    // Keeps the button alive once it has left the HUD, since its touch state is read afterwards.
    engine::RefPtr<BaseButton> held(dash);
    dash->removeFromParent();
    EXPECT_EQ(TutorialManager::getInstance()->newTutorial(16), nullptr);
    EXPECT_EQ(cleared, 2);
    EXPECT_TRUE(dash->isTouchEnabled());
}

TEST_F(TutorialLessonsTest, TheInvisibilityLessonsTriggerLogsTheCompletionAtEveryTouchOfABuiltTrigger) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 13, 400);
    // Both triggers carry lesson 13, so closing it at the first leaves the second on the stage
    // with nothing to teach.
    addTrigger(map, 3, 13, 700);
    loadAndSettle(map);
    ASSERT_TRUE(runUntilShown());
    ASSERT_NE(shownAs<GameTutorial13>(), nullptr);
    EXPECT_EQ(logged("tutorial_complete"), 1);
    EXPECT_EQ(logged("tutorial_begin"), 0) << "only the first lesson's trigger begins them";
    shown()->hide();
    EXPECT_FALSE(pending(13));

    // The second trigger was built while the lesson was pending: it shows nothing now, but reports.
    stage.send(EventId::MOVE_RIGHT);
    // A touched trigger leaves the stage, so its absence tells that the hero has reached it.
    ASSERT_TRUE(stage.tickUntil([this] { return stage.object(3) == nullptr; }, 4.0f));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(logged("tutorial_complete"), 2);
}

TEST_F(TutorialLessonsTest, TheJumpLessonsTriggerHidesTheDashButtonUntilTheLessonCloses) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 2, 500);
    loadAndSettle(map);
    EXPECT_FALSE(scene()->_btnDash->isVisible()) << "from the stage's first frame";
    ASSERT_TRUE(runUntilShown());
    EXPECT_FALSE(scene()->_btnDash->isVisible());
    shown()->hide();
    EXPECT_TRUE(scene()->_btnDash->isVisible());

    // Without a stage scene on the running scene the trigger's handler finds nothing to hide.
    engine::RefPtr<GameLayer> kept(scene());
    // The reference taken above keeps the scene and its dash button usable after it leaves the
    // running scene.
    kept->removeFromParent();
    // Sets a known start, so that a hidden button afterwards could only come from the handler
    // called next.
    kept->_btnDash->setVisible(true);
    TutorialManager::getInstance()->onTutorialObjectOnCreated(2);
    EXPECT_TRUE(kept->_btnDash->isVisible());
}

TEST_F(TutorialLessonsTest, AStageBuiltAfterTheLessonsAreDoneHasNoTriggerAndTheDashButtonShows) {
    // The lessons must be done before the map is loaded, because triggers are left out while the
    // stage is being built. One that is already built stays and still reacts, as the test with two
    // triggers of lesson 13 shows.
    for (int lesson : {1, 2, 17}) TutorialManager::getInstance()->setTutorial(lesson, false);
    MapBuilder map = floorMap();
    addTrigger(map, 2, 2, 400);
    addTrigger(map, 3, 17, 600);
    loadAndSettle(map);
    EXPECT_EQ(stage.object(2), nullptr);
    EXPECT_EQ(stage.object(3), nullptr);
    EXPECT_TRUE(scene()->_btnDash->isVisible());
    stage.send(EventId::MOVE_RIGHT);
    stage.advance(2.0f);
    // From 200 the hero has to pass both places, 400 and 600, so the missing lesson is not due to
    // a run that was too short.
    EXPECT_GT(hero()->getPosition().x, 700.0f);
    EXPECT_EQ(shown(), nullptr);
}

}  // namespace
}  // namespace scene_tests
