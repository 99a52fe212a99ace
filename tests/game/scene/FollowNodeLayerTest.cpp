#include "src/scene/FollowNodeLayer.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;
// The hero's look-ahead: 15 % of the 1280 px window.
const Vec2 kLookAhead(192.0f, 0.0f);

// A camera over a map as wide as the case asks and as high as the test engine's 1280 x 720 window,
// following a hero at (x, 360) on the map: level with the follow point, so every drift is
// horizontal.
class FollowNodeLayerTest : public ::testing::Test {
public:
    void makeStage(float contentWidth, float heroX) {
        camera = FollowNodeLayer::create();
        camera->setContentSize(engine::Size(contentWidth, 720.0f));
        map = engine::Node::create();
        camera->addChild(map, 1);
        hero = engine::Node::create();
        hero->setPosition(heroX, 360.0f);
        map->addChild(hero);
        engine.scene()->addChild(camera);
        camera->setFollow(hero, kLookAhead);
    }
    void settle() {
        for (int i = 0; i < 600 && (i < 2 || camera->isMoving()); ++i) engine.tick(kFrame);
        ASSERT_FALSE(camera->isMoving());
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.tick(kFrame);
    }
    // The camera x that shows the hero at the follow point, before clamping.
    static float followX(float heroX, bool facingRight = true) {
        return 640.0f - kLookAhead.x * (facingRight ? 1.0f : -1.0f) - heroX;
    }

    testing_support::TestEngine engine;
    FollowNodeLayer* camera = nullptr;
    engine::Node* map = nullptr;
    engine::Node* hero = nullptr;
};

TEST_F(FollowNodeLayerTest, FollowsAfterFiftyPixelsOfDriftWithinTheContentArea) {
    struct Case {
        const char* what;
        float contentWidth;
        float heroX;                          // where the camera settles first
        std::function<void(FollowNodeLayerTest&)> then;
        int framesAfter;
        float expectedX;
        bool expectedMoving;
    };
    const Case cases[] = {
        {"40 px of drift moves nothing", 5000, 2000, [](auto& t) { t.hero->setPositionX(2040); }, 30, followX(2000),
         false},
        {"51 px starts the camera, which arrives", 5000, 2000, [](auto& t) { t.hero->setPositionX(2051); }, 120,
         followX(2051), false},
        {"once moving it keeps going though the hero comes back within 50 px", 5000, 2000,
         [](auto& t) {
             t.hero->setPositionX(2100);
             t.frames(2);
             t.hero->setPositionX(2070);
         },
         120, followX(2070), false},
        {"the left end of the map holds the camera at 0", 5000, 100, [](auto& t) { t.hero->setPositionX(-500); }, 120,
         0, false},
        {"the right end holds it at window - content", 5000, 4900, [](auto& t) { t.hero->setPositionX(6000); }, 120,
         1280 - 5000, false},
        {"turning round moves the follow point by 30 % of the window", 5000, 2000,
         [](auto& t) { t.hero->setScaleX(-1.0f); }, 240, followX(2000, false), false},
        {"content narrower than the window sits at its right edge", 800, 300, [](auto& t) { t.hero->setPositionX(600); },
         60, 1280 - 800, false},
        {"a target off the stage moves nothing", 5000, 2000,
         [](auto& t) {
             t.hero->removeFromParent();  // the camera still holds it
             t.hero->setPositionX(3000);
         },
         60, followX(2000), false},
        {"no target moves nothing", 5000, 2000,
         [](auto& t) {
             t.camera->setFollow(nullptr, kLookAhead);
             t.hero->setPositionX(3000);
         },
         60, followX(2000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeStage(c.contentWidth, c.heroX);
        settle();
        c.then(*this);
        frames(c.framesAfter);
        // It stops when less than a pixel remains.
        EXPECT_NEAR(camera->getPositionX(), c.expectedX, 0.999f);
        EXPECT_EQ(camera->getPositionY(), 0.0f);  // the content is as high as the window
        EXPECT_EQ(camera->isMoving(), c.expectedMoving);
        camera->removeFromParent();
    }
}

TEST_F(FollowNodeLayerTest, CatchesUpAtTwiceTheDistancePerSecondButNeverSlowerThan150) {
    makeStage(5000, 2000);
    settle();
    for (const auto& [drift, expectedStep] : {std::pair{300.0f, 10.0f}, std::pair{30.0f, 2.5f}}) {
        const float start = camera->getPositionX();
        hero->setPositionX(hero->getPositionX() + drift);
        camera->updateFollow(kFrame);
        EXPECT_NEAR(start - camera->getPositionX(), expectedStep, 1e-3f) << drift;
        camera->updateFollow(-1.0f);  // a snap puts it where it was going
        EXPECT_NEAR(camera->getPositionX(), start - drift, 1e-3f);
    }
}

TEST_F(FollowNodeLayerTest, ANewTargetIsShownAtOnceClampedToTheContent) {
    makeStage(5000, 2000);
    settle();
    engine::Node* other = engine::Node::create();
    other->setPosition(4990.0f, 360.0f);
    map->addChild(other);
    camera->setFollow(other, kLookAhead);
    EXPECT_EQ(camera->getPosition(), Vec2(1280 - 5000, 0));
    EXPECT_EQ(camera->getTarget(), other);
}

}  // namespace
