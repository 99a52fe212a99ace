/*
 * Darkens the window and hands a shader the place and size of a round light to cut out of the
 * dark. init builds the colour layer and the program, the setters only store the light in design
 * units, and each draw adds a command whose callback, passLight, converts the stored values to
 * window pixels and sets them as uniforms. A changed light therefore shows from the next draw on.
 */
#include "scene/TutorialShadowLayer.h"

#include <cmath>

#include "engine/director/Director.h"
#include "engine/director/Renderer.h"
#include "engine/director/View.h"

namespace {

// The vertices are already in the design area's space: the projection places them.
constexpr const char* kVertexSource = R"(attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_PMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
    gl_Position = u_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

// shadeAlpha, per pixel.
constexpr const char* kFragmentSource = R"(#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
uniform vec2 position;
uniform float lightRadius;
void main() {
    vec4 color = v_fragmentColor;
    vec2 d = gl_FragCoord.xy - position;
    if (length(d) < lightRadius) {
        color.a -= sqrt(lightRadius * lightRadius - d.x * d.x - d.y * d.y) / lightRadius;
    }
    gl_FragColor = color;
}
)";

// A design height of 720 shown in a viewport 1080 pixels high gives 1.5. Without a view, or with a
// design size of 0, the scale falls back to 1.
float viewContentScale() {
    const engine::View* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return 1.0f;
    const engine::Size& design = view->getDesignResolutionSize();
    const engine::Size& viewport = view->getViewPortRect().size;
    if (view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_WIDTH) {
        return design.height > 0.0f ? viewport.height / design.height : 1.0f;
    }
    return design.width > 0.0f ? viewport.width / design.width : 1.0f;
}

}  // namespace

TutorialShadowLayer::TutorialShadowLayer()
    : _lightPosition(kDefaultLightX, kDefaultLightY), _contentScale(viewContentScale()) {}

bool TutorialShadowLayer::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, kShade))) return false;
    engine::GLProgram* program = engine::GLProgram::createWithByteArrays(kVertexSource, kFragmentSource);
    if (!program) return false;
    // Attribute locations take effect only at the next link, so both are bound before it.
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION, engine::GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_COLOR, engine::GLProgram::VERTEX_ATTRIB_COLOR);
    program->link();
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    _program = program;
    return true;
}

void TutorialShadowLayer::setLightRadius(float radius) {
    // Not-a-number fails the comparison and infinity fails isfinite; either way the earlier radius
    // stays.
    if (radius > 0.0f && std::isfinite(radius)) _lightRadius = radius;
}

void TutorialShadowLayer::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer) return;
    engine::LayerColor::draw(renderer, nodeToWorld);
    renderer->addCustomCommand(
        {this, nodeToWorld, getGlobalZOrder(), [this](const engine::AffineTransform& transform) { passLight(transform); }});
}

void TutorialShadowLayer::passLight(const engine::AffineTransform& nodeToWorld) {
    if (!_program) return;
    _program->use();
    _program->setUniformsForBuiltins(nodeToWorld);
    // The shader compares against gl_FragCoord, which is in window pixels. With an identity
    // transform and a scale of 1.5, a light at (300, 200) goes over as (450, 300) and a radius of
    // 100 as 150. The radius takes the content scale only, not any scaling in the node's
    // transform.
    const engine::Vec2 light = nodeToWorld.apply(_lightPosition);
    _program->setUniformVec2(kPositionUniform, light.x * _contentScale, light.y * _contentScale);
    _program->setUniformFloat(kRadiusUniform, _lightRadius * _contentScale);
}

float TutorialShadowLayer::shadeAlpha(const engine::Vec2& pixel, const engine::Vec2& light, float radius, float shade) {
    // Written as a negated test so that a radius that is not a number also returns the plain
    // shade.
    if (!(radius > 0.0f)) return shade;
    const engine::Vec2 d = pixel - light;
    float alpha = shade;
    // With the default shade of about 0.784 and a radius of 100, a pixel 80 away loses 0.6 and
    // keeps about 0.184. One 50 away would lose 0.866, more than there is, so the result is held
    // at 0.
    if (d.length() < radius) alpha -= std::sqrt(radius * radius - d.x * d.x - d.y * d.y) / radius;
    return alpha < 0.0f ? 0.0f : alpha;
}

const char* TutorialShadowLayer::vertexSource() { return kVertexSource; }
const char* TutorialShadowLayer::fragmentSource() { return kFragmentSource; }
