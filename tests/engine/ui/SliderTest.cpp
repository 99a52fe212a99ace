/*
 * Checks that a slider turns touches into a percentage, moves its ball to match and reports events
 * in order. A recording listener writes one letter per event, so a whole gesture can be compared
 * as a short string.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Slider.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using engine::ui::Slider;
using engine::ui::TextureResType;
using testing_support::TestEngine;

namespace {

// Provides the 30 x 30 ball as a sheet frame and the 200 x 10 bar as a file. The frame cache is
// global, so it is cleared before and after each test.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SpriteFrameCache::destroyInstance();
        engine.writePng("sheet.png", 128, 128);
        SpriteFrameCache::getInstance().addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 30, 30)),
                                                       "scroll");
        engine.writePng("bar.png", 200, 10);
    }
    void TearDown() override { SpriteFrameCache::destroyInstance(); }

    // Letters: D(own) P(ercent changed) U(p) C(ancel).
    Slider* addRecordingSlider(std::string& log) {
        Slider* slider = Slider::create();
        slider->addEventListener([&log](Ref*, Slider::EventType type) {
            // The event's numeric value is the index into this array, so the letters must stay in
            // the order of the enumerators.
            const char letters[] = {'P', 'D', 'U', 'C'};
            log += letters[static_cast<int>(type)];
        });
        engine.scene()->addChild(slider);
        return slider;
    }

    TestEngine engine;
};

}  // namespace

// Touches are mapped into the slider's own space, so the percentage follows its length even when
// it is turned by 90 degrees.
TEST_F(SliderTest, BallFollowsTheFingerAlongARotatedSlider) {
    std::string log;
    Slider* slider = addRecordingSlider(log);
    slider->loadSlidBallTextureNormal("scroll", TextureResType::PLIST);
    slider->setZoomScale(0.0f);
    slider->setContentSize(Size(341, 20));  // no bar image: the size given holds
    slider->setPosition(Vec2(850, 360));
    slider->setRotation(90.0f);  // runs from top (0) to bottom (100)
    EXPECT_EQ(slider->getContentSize(), Size(341, 20));

    // Half of 341 is 170.5, so this touch is exactly at the upper end.
    engine.touchDown(Vec2(850, 360 + 170.5f));
    EXPECT_EQ(slider->getPercent(), 0);
    engine.touchMove(Vec2(850, 360));
    EXPECT_EQ(slider->getPercent(), 50);
    engine.touchMove(Vec2(900, 0));  // far past the end, off to the side: clamped
    EXPECT_EQ(slider->getPercent(), 100);
    engine.touchUp(Vec2(900, 0));
    // The press reports a percentage even though it leaves it at 0, followed by one for each of
    // the two moves.
    EXPECT_EQ(log, "DPPPU");
    EXPECT_EQ(slider->getSlidBallNormalRenderer()->getPosition(), Vec2(341, 10));

    log.clear();
    // A quarter of the length below the middle is 75 percent. Cancelling keeps that value and
    // reports C in place of U.
    engine.touchDown(Vec2(850, 360 - 85.25f));
    engine.touchCancel(Vec2(850, 360 - 85.25f));
    EXPECT_EQ(slider->getPercent(), 75);
    EXPECT_EQ(log, "DPC");
}

TEST_F(SliderTest, PercentIsClampedAndTheBallStickingOutCanBeTouched) {
    std::string log;
    Slider* slider = addRecordingSlider(log);
    slider->loadBarTexture("bar.png");
    slider->loadSlidBallTextures("scroll", "", "", TextureResType::PLIST);
    slider->setPosition(Vec2(400, 300));
    EXPECT_EQ(slider->getContentSize(), Size(200, 10));  // the bar's size

    for (const auto& [set, expected] : {std::pair{-5, 0}, std::pair{40, 40}, std::pair{250, 100}}) {
        slider->setPercent(set);
        EXPECT_EQ(slider->getPercent(), expected) << set;
    }
    // Lowering the maximum pulls the current 100 down to 50; raising it again lets 50 stand for
    // the middle of the bar.
    slider->setMaxPercent(50);
    EXPECT_EQ(slider->getPercent(), 50);
    slider->setMaxPercent(100);
    slider->setPercent(50);
    EXPECT_EQ(log, "");  // set from code: no events

    // The ball (30 high) stands 10 above the 10-high bar at its middle.
    engine.tap(Vec2(400, 300 + 13));
    // At 13 above the centre the touch misses the bar, which reaches 5, but hits the ball, which
    // reaches 15.
    EXPECT_EQ(log, "DPU");
    log.clear();
    // The ball covers x 385 to 415, so at x 340 there is nothing at this height to touch.
    engine.tap(Vec2(300 + 40, 300 + 13));  // above the bar, away from the ball
    EXPECT_EQ(log, "");
}
