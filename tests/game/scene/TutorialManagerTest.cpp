#include "src/scene/TutorialManager.h"

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "tests/support/TestEngine.h"

namespace {

constexpr int kLessonIds[] = {1, 2, 12, 13, 14, 15, 16, 17, 18};

class TutorialManagerTest : public ::testing::Test {
protected:
    // The nine lessons registered as the tutorial sources do it; none of them needs a real node here.
    void registerLessons(TutorialManager& registry) {
        for (int id : kLessonIds) registry.addNewTutorialHandler(id, [] { return nullptr; });
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }

    testing_support::TestEngine engine;
    TutorialManager manager;
};

TEST_F(TutorialManagerTest, FreshInstallHasEveryLessonPendingUntilEachIsClosed) {
    registerLessons(manager);
    EXPECT_TRUE(manager.hasTutorial());
    for (int id : kLessonIds) {
        EXPECT_TRUE(manager.hasTutorial()) << "before closing " << id;
        manager.setTutorial(id, false);
    }
    // A stored flag of an id that no source registers does not count.
    settings().setBoolForKey("Tutorial5", true);
    EXPECT_FALSE(manager.hasTutorial());
    EXPECT_FALSE(settings().getBoolForKey("Tutorial13", true));
}

TEST_F(TutorialManagerTest, StoredFlagIsReadOnceAndSurvivesANewRegistry) {
    EXPECT_TRUE(manager.isTutorial(7));  // never stored: pending
    // The cache answers from now on, whatever the store says.
    settings().setBoolForKey("Tutorial7", false);
    EXPECT_TRUE(manager.isTutorial(7));

    manager.setTutorial(3, false);
    EXPECT_FALSE(manager.isTutorial(3));
    TutorialManager nextLaunch;
    EXPECT_FALSE(nextLaunch.isTutorial(3));
    EXPECT_FALSE(nextLaunch.isTutorial(7));
}

TEST_F(TutorialManagerTest, OnlyIdsWithAFactoryMakeAStagePending) {
    manager.addTutorialObjectCreatedHandler(4, [] {});
    EXPECT_FALSE(manager.hasTutorial());
    EXPECT_EQ(manager.newTutorial(4), nullptr);
    manager.onTutorialObjectOnCreated(99);  // nothing registered: nothing happens
}

TEST_F(TutorialManagerTest, FirstFactoryStaysAndLastCreatedHandlerWins) {
    int firstFactory = 0, secondFactory = 0, firstHandler = 0, secondHandler = 0;
    manager.addNewTutorialHandler(1, [&] {
        ++firstFactory;
        return nullptr;
    });
    manager.addNewTutorialHandler(1, [&] {
        ++secondFactory;
        return nullptr;
    });
    manager.addTutorialObjectCreatedHandler(2, [&] { ++firstHandler; });
    manager.addTutorialObjectCreatedHandler(2, [&] { ++secondHandler; });

    manager.newTutorial(1);
    manager.onTutorialObjectOnCreated(2);
    EXPECT_EQ(firstFactory, 1);
    EXPECT_EQ(secondFactory, 0);
    EXPECT_EQ(firstHandler, 0);
    EXPECT_EQ(secondHandler, 1);
}

}  // namespace
