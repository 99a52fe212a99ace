/*
 * Draws a clipping panel that holds one button through a recording renderer, then checks the order
 * of the draw calls and the shapes they were given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::Layout;
using testing_support::TestEngine;

TEST(Layout, DrawsItsBackgroundAndClipsWhatItHolds) {
    TestEngine engine;
    engine.writePng("btn.png", 120, 50);
    Layout* panel = Layout::create();
    panel->setContentSize(Size(300, 200));
    panel->setPosition(Vec2(100, 100));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(10, 20, 30));
    panel->setBackGroundColorOpacity(102);
    panel->setClippingEnabled(true);
    engine.scene()->addChild(panel);
    ui::Button* button = ui::Button::create("btn.png");
    button->setPosition(Vec2(150, 100));
    panel->addChild(button);

    testing_support::RecordingRenderer renderer;
    Director::getInstance()->drawScene(&renderer);
    // The background polygon comes before the clip is pushed, and the button's quad lies between
    // push and pop, so only the content is clipped.
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"polygon", "push", "quad", "pop"}));
    ASSERT_EQ(renderer.polygons.size(), 1u);
    EXPECT_EQ(renderer.polygons[0].points.front(), Vec2(100, 100));
    // The corner opposite the origin: (100, 100) plus the size of 300 x 200.
    EXPECT_EQ(renderer.polygons[0].points[2], Vec2(400, 300));
    // An opacity of 102 out of 255 is 0.4.
    EXPECT_FLOAT_EQ(renderer.polygons[0].fill.a, 0.4f);
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0].polygons.front(), renderer.polygons[0].points);
}
