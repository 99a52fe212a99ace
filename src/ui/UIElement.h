#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
}

// A layout-gravity token of a screen description, as named in the file by "left", "right",
// "top", "bottom", "center" and "auto".
enum class UILayoutGravity : std::int32_t {
    LEFT = 1,
    RIGHT = 2,
    TOP = 3,
    BOTTOM = 4,
    CENTER = 5,
    AUTO = 6,
};

// The parsed description of one widget of a screen: its placement in the 1280x720 design area,
// its parent and the element it follows, and its gravity tokens, which move the designed position
// onto the real window. Descriptions are read once at launch; every build of a screen asks each
// one for a new node.
class UIElement {
public:
    // The design area every position of the file is given in.
    static constexpr float kDesignWidth = 1280.0f;
    static constexpr float kDesignHeight = 720.0f;

    static const std::unordered_map<std::string, UILayoutGravity>& gravityTokens();
    // The known tokens of a "|"-joined list, in order; unknown and empty pieces are dropped.
    static std::vector<UILayoutGravity> parseGravity(const std::string& text);

    virtual ~UIElement() = default;
    // A new node for this widget, owned by whoever adds it to the scene graph; null when it cannot
    // be made.
    virtual engine::Node* getNode() = 0;
    // Fills the fields from an element object of the file; subclasses read their own keys after.
    virtual void load(const rapidjson::Value& object);

    void addParentLayoutGravity(const UIElement& parent);
    // Moves `pos` from `designPos` by the gravity tokens, for the engine's window size.
    void applyLayoutGravity();
    // Moves this element by exactly the shift its target received.
    void applyFollowElement(const UIElement& target);

    std::string name;
    std::string parentName;
    std::string followNode;
    engine::Vec2 pos;
    engine::Vec2 designPos;
    engine::Vec2 anchor;
    bool flipX = false;
    bool flipY = false;
    bool scale9Enabled = true;
    std::int32_t zorder = 0;
    std::vector<UILayoutGravity> layoutGravity;
    std::vector<UILayoutGravity> gravity;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    engine::Size size;
    engine::Color3B color;  // white

protected:
    bool hasSize() const { return size.width > 0.0f || size.height > 0.0f; }
    // A given size: nine-slice stretching, or the widget not adapting to its image.
    void applySize(engine::ui::Widget* widget) const;
    // How an image base name is shown: a file with its extension, else a sprite frame of exactly
    // that name, else nothing (empty name).
    struct ResolvedImage {
        std::string name;
        engine::ui::TextureResType type = engine::ui::TextureResType::LOCAL;
    };
    static ResolvedImage resolveImage(const std::string& baseName);
};

// Element type 0: an image view.
class UIEImage : public UIElement {
public:
    engine::Node* getNode() override;
    void load(const rapidjson::Value& object) override;

    std::string fileName;
};

// Element type 1: a game button, with an optional title, icon and click sound.
class UIEButton : public UIElement {
public:
    static constexpr const char* kPressedSuffix = "_active";
    // The title sits this far above where the button centres it.
    static constexpr float kTitleLift = 5.0f;

    engine::Node* getNode() override;
    void load(const rapidjson::Value& object) override;

    std::string fileName;
    std::string iconName;
    std::string text;
    std::string textFont;
    std::string sfx;
    std::int32_t textSize = 22;
    float zoomScale = 0.1f;
    engine::Color3B textColor;         // white
    engine::Color3B textOutlineColor;  // white
    bool hasOutline = false;
    bool enableSfx = true;
};

// Element type 2: a text, with a font or a bitmap font.
class UIEText : public UIElement {
public:
    engine::Node* getNode() override;
    void load(const rapidjson::Value& object) override;

    std::string textFont;
    std::string text;
    std::int32_t textSize = 22;
    std::int32_t sizeOutline = 3;
    engine::Color4B textColor;     // opaque white
    engine::Color4B outlineColor;  // opaque white
    bool hasOutline = false;
    bool isBitmap = false;
};

// Element type 3: an empty node that marks where a screen's native ad goes. The node's user data
// points back to this description.
class UIENativeAd : public UIElement {
public:
    engine::Node* getNode() override;
    void load(const rapidjson::Value& object) override;

    bool needUpdate = false;
};
