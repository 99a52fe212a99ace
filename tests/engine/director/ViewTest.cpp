/*
 * Checks how a view fits a design of 1280 by 720 to different screens, and how it converts points
 * between the two. Each case sets the frame size and policy, then compares the resulting design
 * size and two converted points, and finally converts a point there and back.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(View, DesignResolutionPoliciesAndScreenToDesign) {
    testing_support::TestEngine engine;
    struct Case {
        const char* name;
        Size frame;
        ResolutionPolicy policy;
        Size winSize;
        Vec2 topLeftInDesign;
        Vec2 frameCentreInDesign;
    };
    // With a fixed height, 1080 / 720 gives a scale of 1.5 and a width of 2340 / 1.5 = 1560. The
    // letterboxed case has scale 1 and 960 - 720 = 240 spare units, 120 for each bar, so the
    // screen's top edge lies at 720 + 120 = 840.
    const Case cases[] = {
        {"wide phone, fixed height", Size(1560, 720), ResolutionPolicy::FIXED_HEIGHT, Size(1560, 720),
         Vec2(0, 720), Vec2(780, 360)},
        {"wide phone at 1.5x", Size(2340, 1080), ResolutionPolicy::FIXED_HEIGHT, Size(1560, 720),
         Vec2(0, 720), Vec2(780, 360)},
        {"4:3 tablet, fixed width", Size(1280, 960), ResolutionPolicy::FIXED_WIDTH, Size(1280, 960),
         Vec2(0, 960), Vec2(640, 480)},
        {"4:3 tablet at 2x", Size(2560, 1920), ResolutionPolicy::FIXED_WIDTH, Size(1280, 960), Vec2(0, 960),
         Vec2(640, 480)},
        {"16:9 exactly", Size(1920, 1080), ResolutionPolicy::FIXED_WIDTH, Size(1280, 720), Vec2(0, 720),
         Vec2(640, 360)},
        {"letterboxed", Size(1280, 960), ResolutionPolicy::SHOW_ALL, Size(1280, 720), Vec2(0, 840),
         Vec2(640, 360)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.setFrameSize(c.frame.width, c.frame.height, 1280, 720, c.policy);
        View* view = Director::getInstance()->getOpenGLView();
        EXPECT_EQ(Director::getInstance()->getWinSize(), c.winSize);
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), c.winSize);
        // Screen y grows downwards from the top and design y upwards from the bottom, so the
        // screen's origin maps to the largest design y.
        const Vec2 topLeft = view->screenToDesign(Vec2(0, 0));
        EXPECT_NEAR(topLeft.x, c.topLeftInDesign.x, 1e-3f);
        EXPECT_NEAR(topLeft.y, c.topLeftInDesign.y, 1e-3f);
        const Vec2 centre = view->screenToDesign(Vec2(c.frame.width / 2, c.frame.height / 2));
        EXPECT_NEAR(centre.x, c.frameCentreInDesign.x, 1e-3f);
        EXPECT_NEAR(centre.y, c.frameCentreInDesign.y, 1e-3f);
        const Vec2 back = view->designToScreen(view->screenToDesign(Vec2(123, 45)));
        EXPECT_NEAR(back.x, 123.0f, 1e-2f);
        EXPECT_NEAR(back.y, 45.0f, 1e-2f);
    }
}
