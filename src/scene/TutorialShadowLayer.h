#pragma once

#include <cstdint>

#include "engine/base/RefPtr.h"
#include "engine/nodes/GLProgram.h"
#include "engine/nodes/Layer.h"

// The dark layer of a spotlight tutorial: black at 200 of 255 over the window, except a soft-edged
// circle of light. A shader program cuts the light out: each pixel within the radius of the light
// loses sqrt(r² − d²) / r of its alpha (d its distance to the light), so the disc is clear out to
// about 0.62 r and fades back to the full shade at r. `shadeAlpha` is the same shading as a plain
// function, for backends that do not run shaders and for tests; the fragment source mirrors it.
//
// The light is a point of the layer's space and a radius in design units; the shader gets both in
// window pixels.
class TutorialShadowLayer : public engine::LayerColor {
public:
    static constexpr std::uint8_t kShade = 200;
    static constexpr float kDefaultRadius = 100.0f;
    static constexpr float kDefaultLightX = 100.0f;
    static constexpr float kDefaultLightY = 100.0f;
    static constexpr const char* kPositionUniform = "position";
    static constexpr const char* kRadiusUniform = "lightRadius";

    ENGINE_CREATE_FUNC(TutorialShadowLayer)
    TutorialShadowLayer();

    bool init() override;
    // Drawn as a colour layer, with the light handed to the program in window pixels.
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;

    void setLightPosition(const engine::Vec2& position) { _lightPosition = position; }
    const engine::Vec2& getLightPosition() const { return _lightPosition; }
    // A radius of 0 or less (or not a number) is refused: the shading divides by it.
    void setLightRadius(float radius);
    float getLightRadius() const { return _lightRadius; }
    // Window pixels per design unit.
    float getContentScale() const { return _contentScale; }
    engine::GLProgram* getShaderProgram() const { return _program.get(); }

    // The alpha (0 to 1) of the pixel at `pixel` for a light at `light` of radius `radius`, all in
    // the same units, over a shade of `shade`.
    static float shadeAlpha(const engine::Vec2& pixel, const engine::Vec2& light, float radius,
                            float shade = kShade / 255.0f);
    static const char* vertexSource();
    static const char* fragmentSource();

private:
    void passLight(const engine::AffineTransform& nodeToWorld);

    engine::Vec2 _lightPosition;
    float _lightRadius = kDefaultRadius;
    float _contentScale = 1.0f;
    engine::RefPtr<engine::GLProgram> _program;
};
