#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

// A container widget: children keep the positions they are given (absolute layout), with an
// optional background colour and optional clipping of its children to its own rectangle.
// Anchored at its bottom-left corner; takes no touches unless touch is enabled.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };

    ENGINE_CREATE_FUNC(Layout)
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { _backGroundColorType = type; }
    BackGroundColorType getBackGroundColorType() const { return _backGroundColorType; }
    void setBackGroundColor(const Color3B& color);
    // A vertical gradient, from `start` at the top to `end` at the bottom.
    void setBackGroundColor(const Color3B& start, const Color3B& end);
    const Color3B& getBackGroundColor() const { return _backGroundColor; }
    const Color3B& getBackGroundStartColor() const { return _gradientStartColor; }
    const Color3B& getBackGroundEndColor() const { return _gradientEndColor; }
    void setBackGroundColorOpacity(std::uint8_t opacity) { _backGroundColorOpacity = opacity; }
    std::uint8_t getBackGroundColorOpacity() const { return _backGroundColorOpacity; }

    // Children are drawn, and can be touched, only inside the layout's rectangle.
    virtual void setClippingEnabled(bool enabled) { _clippingEnabled = enabled; }
    bool isClippingEnabled() const { return _clippingEnabled; }
    // The layout's rectangle in world space, as four corners.
    std::vector<Vec2> getWorldPolygon() const;

    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

public:
    Layout() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    // Drawn over the children, inside the clipping (scroll bars).
    virtual void drawOverChildren(Renderer* renderer, const AffineTransform& nodeToWorld);
    void drawBackground(Renderer* renderer, const AffineTransform& nodeToWorld);

    BackGroundColorType _backGroundColorType = BackGroundColorType::NONE;
    Color3B _backGroundColor = Color3B::WHITE;
    Color3B _gradientStartColor = Color3B::WHITE;
    Color3B _gradientEndColor = Color3B::WHITE;
    std::uint8_t _backGroundColorOpacity = 255;
    bool _clippingEnabled = false;
};

}  // namespace engine::ui
