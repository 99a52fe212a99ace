/*
 * Checks shader programs without a graphics driver, and the path by which nodes get their own
 * drawing into a frame. The program tests read uniform names and locations taken from the shader
 * text and the values stored for them. The last test draws a scene through a RecordingRenderer and
 * follows a node's queued command, first as a record, then run by hand, then through a backend
 * that only knows drawCustom.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/nodes/GLProgram.h"
#include "engine/nodes/GLProgramCache.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/nodes/RecordingRenderer.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using namespace testing_support;

namespace {

// Gives the uniform scan its harder cases: a trailing comment, a precision word before the type,
// two names in one declaration and an array.
const char* const kVertex = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;   // built in
uniform highp vec2 position, unused[2];
void main() { gl_Position = u_MVPMatrix * a_position; }
)";

// Declares position a second time, which must not give it a second location, and hides one uniform
// in a comment, which must not be found.
const char* const kFragment = R"(
uniform float lightRadius;
/* uniform float commentedOut; */
uniform vec2 position;
void main() { gl_FragColor = vec4(0.0); }
)";

TEST(GLProgramTest, UniformsDeclaredInTheSourcesHaveLocationsAndKeepTheirValues) {
    TestEngine engine;
    GLProgram* program = GLProgram::createWithByteArrays(kVertex, kFragment);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->link());
    EXPECT_EQ(program->getUniformNames(),
              (std::vector<std::string>{"u_MVPMatrix", "position", "unused", "lightRadius"}));
    // Locations follow the order of first appearance, vertex source first: u_MVPMatrix 0, position
    // 1, unused 2, lightRadius 3.
    EXPECT_EQ(program->getUniformLocation("lightRadius"), 3);
    EXPECT_EQ(program->getUniformLocation("commentedOut"), -1);
    EXPECT_EQ(program->getAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD),
              GLProgram::VERTEX_ATTRIB_TEX_COORD);

    program->use();
    program->setUniformVec2("position", 640, 360);
    program->setUniformLocationWith1f(program->getUniformLocation("lightRadius"), 120);
    program->setUniformFloat("not_declared", 1);  // ignored, as a driver would
    program->setUniformLocationWith1f(-1, 1);
    program->setUniformLocationWith1f(99, 1);
    // Only position and lightRadius were stored. The undeclared name and the locations -1 and 99
    // leave the count alone.
    EXPECT_EQ(program->getUniformSetCount(), 2);
    ASSERT_NE(program->getUniformValue("position"), nullptr);
    EXPECT_EQ(program->getUniformValue("position")->floats, (std::vector<float>{640, 360}));
    // Set by location and read by name, so both ways reach the same value.
    EXPECT_EQ(program->getUniformValue("lightRadius")->floats, (std::vector<float>{120}));
    EXPECT_EQ(program->getUniformValue("not_declared"), nullptr);

    // The model-view-projection takes the design area to -1..1.
    program->setUniformsForBuiltins(AffineTransform::translation(640, 360));
    const GLProgram::UniformValue* mvp = program->getUniformValue(GLProgram::UNIFORM_NAME_MVP_MATRIX);
    ASSERT_NE(mvp, nullptr);
    ASSERT_EQ(mvp->floats.size(), 16u);
    // Elements 12 and 13 hold the translation of a column-major matrix. For x that is 640 * 2 /
    // 1280 - 1 = 0.
    EXPECT_FLOAT_EQ(mvp->floats[12], 0.0f);  // the design centre lands at the origin
    EXPECT_FLOAT_EQ(mvp->floats[13], 0.0f);
    EXPECT_FLOAT_EQ(mvp->floats[0], 2.0f / 1280);
}

TEST(GLProgramTest, ProgramsFromFilesAndTheCache) {
    TestEngine engine;
    // There is no fixture here, so the test drops the shared cache itself, at both ends.
    GLProgramCache::destroyInstance();
    engine.writeResource("shaders/lightningBolt.vsh", kVertex);
    engine.writeResource("shaders/lightningBolt.fsh", kFragment);
    GLProgram* bolt =
        GLProgram::createWithFilenames("shaders/lightningBolt.vsh", "shaders/lightningBolt.fsh");
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->getFragmentSource(), kFragment);
    // One unreadable file is enough to give no program at all, and so is an empty source below.
    EXPECT_EQ(GLProgram::createWithFilenames("shaders/lightningBolt.vsh", "shaders/missing.fsh"), nullptr);
    EXPECT_EQ(GLProgram::createWithByteArrays("", kFragment), nullptr);

    GLProgramCache& cache = GLProgramCache::getInstance();
    ASSERT_NE(cache.getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR), nullptr);
    EXPECT_TRUE(cache.getGLProgram(GLProgram::SHADER_NAME_GRAYSCALE)->isLinked());
    cache.addGLProgram(bolt, "lightning");
    cache.addGLProgram(nullptr, "nothing");
    // After the tick the cache's reference is what keeps the program alive, so bolt may be used
    // only until it is removed.
    engine.tick();  // the program outlives its creation frame in the cache
    EXPECT_EQ(cache.getGLProgram("lightning"), bolt);
    EXPECT_EQ(cache.getGLProgram("nothing"), nullptr);
    cache.removeGLProgram("lightning");
    EXPECT_EQ(cache.getGLProgram("lightning"), nullptr);
    cache.removeAllGLPrograms();
    EXPECT_EQ(cache.getProgramCount(), 0u);
    // Removing everything takes the built-in programs too; this call brings those three back.
    cache.loadDefaultGLPrograms();
    EXPECT_EQ(cache.getProgramCount(), 3u);
    GLProgramCache::destroyInstance();
}

// A node that draws itself: it queues a command, in the frame's order, that sets its uniform.
class GlowNode : public Node {
public:
    static GlowNode* create() { return createAutoreleased<GlowNode>(); }
    // A program that cannot be built makes init fail before the node itself is set up.
    bool init() override {
        program = GLProgram::createWithByteArrays(kVertex, kFragment);
        return program && Node::init();
    }
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override {
        // The function captures this, so the node must still exist when the command is run. The
        // transform comes in as an argument at that time, not from the capture.
        renderer->addCustomCommand(
            {this, nodeToWorld, getGlobalZOrder(), [this](const AffineTransform& transform) {
                 program->use();
                 program->setUniformsForBuiltins(transform);
                 program->setUniformFloat("lightRadius", 80);
             }});
    }
    // Holds a reference, since the program has to last beyond the frame in which init created it.
    RefPtr<GLProgram> program;
};

TEST(CustomDrawTest, NodesQueueTheirCommandsInDrawingOrderAndSpritesCarryTheirProgram) {
    TestEngine engine;
    engine.writePng("tile.png", 8, 8);
    GlowNode* glow = GlowNode::create();
    ASSERT_NE(glow, nullptr);
    glow->setPosition(10, 20);
    Sprite* below = Sprite::create("tile.png");
    Sprite* above = Sprite::create("tile.png");
    above->setGLProgram(glow->program);
    // The z orders -1, 0 and 1 put the custom command between the two sprites, which is the order
    // the log must show.
    engine.scene()->addChild(below, -1);
    engine.scene()->addChild(glow, 0);
    engine.scene()->addChild(above, 1);

    RecordingRenderer renderer;
    Director::getInstance()->drawScene(&renderer);
    EXPECT_EQ(renderer.log, (std::vector<std::string>{"quad", "custom", "quad"}));
    ASSERT_EQ(renderer.commands.size(), 1u);
    EXPECT_EQ(renderer.commands[0].node, glow);
    EXPECT_EQ(renderer.commands[0].nodeToWorld.apply(Vec2::ZERO), Vec2(10, 20));
    // The second quad belongs to the upper sprite, the one that was given the program.
    EXPECT_EQ(renderer.quads[1].program, glow->program.get());
    EXPECT_EQ(glow->program->getUseCount(), 0);  // recorded, not run

    // A backend that runs the command gets what the node asked for.
    renderer.commands[0].run(renderer.commands[0].nodeToWorld);
    EXPECT_EQ(glow->program->getUniformValue("lightRadius")->floats, (std::vector<float>{80}));

    // A backend that cannot run commands sees them as a custom draw of the node.
    struct Plain : RecordingRenderer {
        std::vector<Node*> customs;
        // Skips the recording override and calls the base version, which passes the node on to
        // drawCustom. This recorder's commands list therefore stays empty.
        void addCustomCommand(const CustomCommand& command) override { Renderer::addCustomCommand(command); }
        void drawCustom(Node* node, const AffineTransform&) override { customs.push_back(node); }
    } plain;
    Director::getInstance()->drawScene(&plain);
    EXPECT_EQ(plain.customs, std::vector<Node*>{glow});
}

}  // namespace
