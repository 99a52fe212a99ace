/*
 * Declares a plain container layer and a colour-filled one built on it. LayerColor keeps its fill
 * in the node's own colour and opacity and its extent in the content size, so the ordinary Node
 * setters also change what its draw produces.
 */
#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// A window-sized container whose origin is at its position.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

public:
    Layer() = default;

protected:
};

// A layer filled with one colour (transparent black by default).
class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    // Each of these replaces the content size and carries over the dimension not given; draw reads
    // that size afresh, so no mesh needs rebuilding.
    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    const BlendFunc& getBlendFunc() const { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }

    void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

public:
    LayerColor() = default;

protected:
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
