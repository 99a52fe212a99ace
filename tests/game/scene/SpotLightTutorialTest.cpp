/*
 * Checks the lessons that darken the stage around a spot of light: where the light, arrow and text
 * scroll are placed, how the shade is computed and how a touch closes the lesson. The first tests
 * build lessons by hand over a scrolled map node and read the light back from the shader's
 * uniforms after a recorded draw. The later ones load a stage with triggers on its floor, run the
 * hero into them and touch what appears. A light's place goes from map coordinates to design units
 * to window pixels, so the expected numbers depend on where it is read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "src/scene/GameTutorial12.h"
#include "src/scene/GameTutorial14.h"
#include "src/scene/GameTutorial15.h"
#include "src/scene/TutorialShadowLayer.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/game/scene/TutorialFixture.h"

namespace scene_tests {
namespace {

using engine::Value;
using engine::Vec2;

class SpotLightTutorialTest : public TutorialTest {
protected:
    // A trigger's node at a point of a map node scrolled 200 to the left, as a camera leaves it.
    engine::Node* trigger(const Vec2& at) {
        // Another call puts a new map under the scene and leaves the earlier one there. With the
        // scroll of -200, a trigger at (500, 64) stands at (300, 64) in the scene, the point the
        // expected lights are measured from.
        _map = engine::Node::create();
        _map->setPosition(-200, 0);
        engine.scene()->addChild(_map.get());
        engine::Node* node = engine::Node::create();
        node->setPosition(at);
        _map->addChild(node);
        return node;
    }
    // The values the layer hands its program when it is drawn.
    static std::pair<Vec2, float> drawnLight(TutorialShadowLayer* layer) {
        testing_support::RecordingRenderer renderer;
        layer->draw(&renderer, layer->getNodeToWorldTransform());
        EXPECT_EQ(renderer.log, (std::vector<std::string>{"polygon", "custom"})) << "the colour layer, then the light";
        // Drawing just records commands with this renderer, so they are run here before the
        // uniforms are read back.
        for (const auto& command : renderer.commands) command.run(command.nodeToWorld);
        const engine::GLProgram* program = layer->getShaderProgram();
        const auto* position = program->getUniformValue("position");
        const auto* radius = program->getUniformValue("lightRadius");
        // A missing or misshapen uniform is reported with ADD_FAILURE because the ASSERT macros
        // cannot be used in a function that returns a value. The caller then gets a zero light and
        // its own checks fail too.
        if (!position || !radius || position->floats.size() != 2 || radius->floats.size() != 1) {
            ADD_FAILURE() << "the light was not handed to the program";
            return {};
        }
        return {Vec2(position->floats[0], position->floats[1]), radius->floats[0]};
    }
    static engine::Node* arrowOf(TutorialNode* lesson) { return lesson->getChildByName("arrow"); }

    engine::RefPtr<engine::Node> _map;
};

TEST_F(SpotLightTutorialTest, TheScrollGoesToItsPlaceInA1280By720FrameCentredInTheWindow) {
    struct Case {
        float width, height;
        engine::ResolutionPolicy policy;
        Vec2 scroll;
        Vec2 centre;
    };
    // The second window is 280 units wider than the frame, so x moves by 140, from 640 to 780. The
    // third is 240 units higher, so y moves by 120, from 200 to 320.
    for (const Case& c : {Case{1280, 720, engine::ResolutionPolicy::FIXED_HEIGHT, {640, 200}, {640, 360}},
                          Case{1560, 720, engine::ResolutionPolicy::FIXED_HEIGHT, {780, 200}, {780, 360}},
                          Case{1280, 960, engine::ResolutionPolicy::FIXED_WIDTH, {640, 320}, {640, 480}}}) {
        SCOPED_TRACE(c.width);
        // The window has to be resized before the lesson is created, since the scroll already
        // stands in the centre of the visible area before any trigger is given.
        engine.setFrameSize(c.width, c.height, 1280, 720, c.policy);
        engine::RefPtr<GameTutorial12> placed(GameTutorial12::create());
        ASSERT_NE(placed, nullptr);
        engine::Node* scroll = placed->getChildByName("tutorialText");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->getPosition(), c.centre) << "before its trigger says where";
        placed->initWithOwner(trigger(Vec2(500, 64)), {{"textTutorial", Value("[640, 200]")}});
        EXPECT_EQ(scroll->getPosition(), c.scroll);

        // Without a textTutorial property the trigger leaves the scroll in the centre.
        engine::RefPtr<GameTutorial12> unplaced(GameTutorial12::create());
        unplaced->initWithOwner(trigger(Vec2(500, 64)), {});
        EXPECT_EQ(unplaced->getChildByName("tutorialText")->getPosition(), c.centre);
    }
}

TEST_F(SpotLightTutorialTest, TheLightIsByDefault100RightAnd100AboveTheTriggerWithARadiusOf100) {
    // 1920 x 1080 pixels show the 1280 x 720 design area: 1.5 pixels a unit.
    engine.setFrameSize(1920, 1080);
    engine::RefPtr<GameTutorial12> lesson(GameTutorial12::create());
    ASSERT_NE(lesson, nullptr);
    TutorialShadowLayer* shadow = lesson->getShadowLayer();
    ASSERT_EQ(lesson->getChildByName("shadowLayer"), shadow);
    EXPECT_FLOAT_EQ(shadow->getContentScale(), 1.5f);
    EXPECT_EQ(shadow->getOpacity(), 200);
    EXPECT_EQ(shadow->getColor(), engine::Color3B::BLACK);

    lesson->initWithOwner(trigger(Vec2(500, 64)), {});
    // The trigger appears at (300, 64) after the scroll, and the default offset of (100, 100)
    // gives (400, 164).
    EXPECT_EQ(shadow->getLightPosition(), Vec2(400, 164));
    EXPECT_FLOAT_EQ(shadow->getLightRadius(), 100.0f);
    const auto [position, radius] = drawnLight(shadow);
    // The layer keeps design units and converts when it draws: (400, 164) times 1.5 is (600, 246),
    // and the radius of 100 becomes 150.
    EXPECT_EQ(position, Vec2(600, 246)) << "window pixels";
    EXPECT_FLOAT_EQ(radius, 150.0f);

    // The map's own values, points also as maps; a radius the shading could not divide by is refused.
    struct Case {
        Value radius;
        float expected;
    };
    // Numbers arrive as text or as floats. Zero, a negative number and a word that is no number
    // fall back to the default radius of 100.
    for (const Case& c : {Case{Value("150"), 150.0f}, Case{Value(80.5f), 80.5f}, Case{Value("0"), 100.0f},
                          Case{Value(-20), 100.0f}, Case{Value("wide"), 100.0f}}) {
        SCOPED_TRACE(c.radius.asString());
        engine::RefPtr<GameTutorial12> placed(GameTutorial12::create());
        placed->initWithOwner(trigger(Vec2(500, 64)), {{"spotLightRadius", c.radius},
                                                       {"spotLightPosition", Value(R"({"x": 10, "y": -20})")}});
        EXPECT_FLOAT_EQ(placed->getShadowLayer()->getLightRadius(), c.expected);
        // The property is an offset from the trigger and not a place on the map: (300 + 10, 64 -
        // 20) is (310, 44).
        EXPECT_EQ(placed->getShadowLayer()->getLightPosition(), Vec2(310, 44));
        EXPECT_FLOAT_EQ(drawnLight(placed->getShadowLayer()).second, c.expected * 1.5f);
    }
}

TEST_F(SpotLightTutorialTest, TheShadingIsFullBeyondTheRadiusClearInTheMiddleAndFadesBackAtTheEdge) {
    const Vec2 light(400, 300);
    const float r = 100.0f;
    // The full shade is the layer's opacity of 200 as a fraction, about 0.784.
    const float full = 200.0f / 255.0f;
    struct Case {
        Vec2 pixel;
        float alpha;
    };
    // The expected values fit the full shade less sqrt(1 - (d/r)²), held at zero. At 80 of 100 the
    // root is 0.6, which leaves about 0.184; at 60 it is 0.8, more than the full shade, so the
    // pixel is clear. From the radius outwards nothing is taken off.
    for (const Case& c : {Case{light, 0.0f}, Case{light + Vec2(60, 0), 0.0f}, Case{light + Vec2(0, -61), 0.0f},
                          Case{light + Vec2(80, 0), full - 0.6f}, Case{light + Vec2(0, 100), full},
                          Case{light + Vec2(150, 150), full}, Case{Vec2(0, 0), full}}) {
        SCOPED_TRACE(testing::Message() << c.pixel.x << ", " << c.pixel.y);
        EXPECT_NEAR(TutorialShadowLayer::shadeAlpha(c.pixel, light, r), c.alpha, 1e-4f);
    }
    // Clear out to about 0.62 r, then the shade comes back steadily.
    EXPECT_GT(TutorialShadowLayer::shadeAlpha(light + Vec2(64, 0), light, r), 0.0f);
    float previous = 0.0f;
    // The samples start where the shade is about to return, so the first may still be zero; equal
    // neighbours pass, but a drop fails.
    for (float d = 62.0f; d <= 100.0f; d += 2.0f) {
        const float alpha = TutorialShadowLayer::shadeAlpha(light + Vec2(0, d), light, r);
        EXPECT_GE(alpha, previous) << d;
        previous = alpha;
    }

    // The program the layer draws with declares the two uniforms and the projection.
    engine::RefPtr<TutorialShadowLayer> layer(TutorialShadowLayer::create());
    ASSERT_NE(layer->getShaderProgram(), nullptr);
    const std::vector<std::string>& uniforms = layer->getShaderProgram()->getUniformNames();
    for (const char* name : {"u_PMatrix", "position", "lightRadius"}) {
        EXPECT_NE(std::find(uniforms.begin(), uniforms.end(), name), uniforms.end()) << name;
    }
    // gl_FragCoord is measured in window pixels, which is why the light must be handed over in
    // pixels as well.
    EXPECT_NE(std::string(TutorialShadowLayer::fragmentSource()).find("gl_FragCoord"), std::string::npos);
}

TEST_F(SpotLightTutorialTest, ATapClosesALessonAtItsReleaseAndASwipeAtItsFirstMove) {
    MapBuilder map = floorMap();
    addTrigger(map, 2, 12, 400);
    addTrigger(map, 3, 15, 800);
    loadAndSettle(map);
    ASSERT_TRUE(runUntilShown());
    ASSERT_NE(shownAs<GameTutorial12>(), nullptr);
    EXPECT_FALSE(stageRuns());
    // Even on a HUD button the touch is the lesson's.
    const Vec2 jump = centreOf(scene()->_btnJump);
    engine.touchDown(jump);
    EXPECT_NE(shown(), nullptr) << "open until the release";
    engine.touchUp(jump);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_FALSE(pending(12));
    EXPECT_TRUE(stageRuns());

    ASSERT_TRUE(runUntilShown());
    ASSERT_NE(shownAs<GameTutorial15>(), nullptr);
    // Empties the log before the swipe, so that the check below covers this gesture and not the
    // commands that came before it.
    commands.sent.clear();
    engine.touchDown(Vec2(300, 600));
    engine.touchMove(Vec2(320, 600));
    EXPECT_EQ(shown(), nullptr);
    // The lesson is already closed here, yet the rest of the same gesture must not reach the
    // controls as a command.
    engine.touchMove(Vec2(340, 600));
    engine.touchUp(Vec2(340, 600));
    EXPECT_TRUE(commands.sent.empty());
    EXPECT_FALSE(pending(15));
}

TEST_F(SpotLightTutorialTest, ArrowsPointAtTheLightDownLeftButTheFourteenthsDownRight) {
    struct Case {
        int lesson;
        Vec2 fromLight;
        float rotation;
    };
    MapBuilder map = floorMap();
    addTrigger(map, 2, 12, 400);
    addTrigger(map, 3, 14, 800);
    addTrigger(map, 4, 15, 1200);
    loadAndSettle(map);
    // An arrow stands 100 units to the side of its light and 100 above. The fourteenth's is on the
    // left instead of the right, so its rotation is mirrored from 135 to 45.
    for (const Case& c : {Case{12, {100, 100}, 135.0f}, Case{14, {-100, 100}, 45.0f}, Case{15, {100, 100}, 135.0f}}) {
        SCOPED_TRACE(c.lesson);
        ASSERT_TRUE(runUntilShown());
        auto* lesson = dynamic_cast<SpotLightTutorial*>(shown());
        ASSERT_NE(lesson, nullptr);
        EXPECT_EQ(lesson->getTutorialId(), c.lesson);
        const Vec2 light = lesson->getShadowLayer()->getLightPosition();
        engine::Node* arrow = arrowOf(lesson);
        ASSERT_NE(arrow, nullptr);
        EXPECT_NEAR(arrow->getPosition().distance(light + c.fromLight), 0.0f, 0.01f);
        EXPECT_NEAR(arrow->getRotation(), c.rotation, 0.01f);
        // Its bounce goes towards the light and back.
        const Vec2 start = arrow->getPosition();
        // The arrow moves although the stage is paused under a lesson. It is 30 units out after
        // 0.3 seconds and back after another 0.3; a dot product of 1 means the step points
        // straight at the light.
        stage.advance(0.3f);
        const Vec2 step = arrow->getPosition() - start;
        EXPECT_NEAR(step.length(), 30.0f, 0.5f);
        EXPECT_NEAR(step.getNormalized().dot((light - start).getNormalized()), 1.0f, 1e-3f);
        stage.advance(0.3f);
        EXPECT_NEAR(arrow->getPosition().distance(start), 0.0f, 0.5f);
        // Closing the lesson lets the stage run again, without which the hero could not reach the
        // next trigger.
        engine.tap(Vec2(640, 360));
        ASSERT_EQ(shown(), nullptr);
    }
}

TEST_F(SpotLightTutorialTest, TheLessonOnTheStageIsTheOneATouchClosesWhateverWasMadeAfterIt) {
    MapBuilder map = floorMap();
    // Both triggers stand at the same x, so the hero touches them together and two lessons compete
    // for the stage.
    addTrigger(map, 2, 12, 400);
    addTrigger(map, 3, 14, 400);
    loadAndSettle(map);
    ASSERT_TRUE(runUntilShown());
    stage.tick();
    auto* lesson = dynamic_cast<SpotLightTutorial*>(shown());
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(SpotLightTutorial::getCurrent(), lesson) << "the second trigger's lesson was made but not shown";
    // The test does not rely on which of the two is shown, so the other one is worked out from it.
    const int other = lesson->getTutorialId() == 12 ? 14 : 12;
    engine.tap(Vec2(640, 360));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(pending(other));
    // The closed lesson leaves the stage at once, but the current pointer is checked after a
    // further frame, when the node itself has been released.
    stage.tick();
    EXPECT_EQ(SpotLightTutorial::getCurrent(), nullptr) << "gone with its node";
}

}  // namespace
}  // namespace scene_tests
