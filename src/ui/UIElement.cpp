/*
 * Turns JSON descriptions of widgets into engine nodes and works out where they belong on windows
 * of different sizes. load comes first: each subclass runs the base load for the shared fields and
 * then reads its own. designPos stays as loaded, while pos is recomputed from it, either by
 * applyLayoutGravity or, for an element tied to another, by applyFollowElement once the other's
 * pos is final. getNode creates the node with its content, but position, scale, flips, tint and z
 * order stay in the element's fields and are not put on the node here.
 */
#include "src/ui/UIElement.h"

#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/ui/BaseButton.h"

namespace {

const std::unordered_map<std::string, UILayoutGravity> tokenTable = {
    {"left", UILayoutGravity::LEFT},     {"right", UILayoutGravity::RIGHT},   {"top", UILayoutGravity::TOP},
    {"bottom", UILayoutGravity::BOTTOM}, {"center", UILayoutGravity::CENTER}, {"auto", UILayoutGravity::AUTO},
};

engine::Size windowSize() {
    return engine::Director::getInstance()->getWinSize();
}

// A two-number array member, such as "pos" and "size".
bool readPair(const rapidjson::Value& object, const char* name, float& first, float& second) {
    // FindMember may only be called on an object, so the type is checked first. Both outputs are
    // written only on success, so after false the caller's values are unchanged; [10, 20, 30]
    // reads as 10 and 20.
    if (!object.IsObject()) return false;
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsArray()) return false;
    const rapidjson::Value& pair = member->value;
    if (pair.Size() < 2 || !pair[0].IsNumber() || !pair[1].IsNumber()) return false;
    first = pair[0].GetFloat();
    second = pair[1].GetFloat();
    return true;
}

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

}  // namespace

// ---- UIElement

const std::unordered_map<std::string, UILayoutGravity>& UIElement::gravityTokens() {
    return tokenTable;
}

// Keeps the order of the text, because applyLayoutGravity lets later values win. Unknown words are
// skipped: "left|middle|top" gives LEFT, TOP, and an empty result means the design position is
// used as it is.
std::vector<UILayoutGravity> UIElement::parseGravity(const std::string& text) {
    std::vector<UILayoutGravity> values;
    for (const std::string& piece : Utils::parseString(text, '|')) {
        auto token = tokenTable.find(piece);
        if (token != tokenTable.end()) values.push_back(token->second);
    }
    return values;
}

void UIElement::load(const rapidjson::Value& object) {
    // 1. Names.
    name = Utils::getString(object, "name", "");
    parentName = Utils::getString(object, "parentName", "");
    followNode = Utils::getString(object, "followNode", "");
    // 2. Position: the file counts y down from the top edge of the design area and places the
    //    top-left corner; without one the widget is centred on the window.
    float x = 0.0f;
    float y = 0.0f;
    if (readPair(object, "pos", x, y)) {
        // With "pos": [100, 50] the top-left corner lands at x 100, 50 units below the design
        // area's top edge.
        designPos = engine::Vec2(x, kDesignHeight - y);
        anchor = engine::Vec2(0.0f, 1.0f);
    } else {
        const engine::Size window = windowSize();
        designPos = engine::Vec2(window.width / 2.0f, window.height / 2.0f);
        anchor = engine::Vec2(0.5f, 0.5f);
    }
    pos = designPos;
    // 3. Size, gravity and the plain switches.
    float width = 0.0f;
    float height = 0.0f;
    if (readPair(object, "size", width, height)) size = engine::Size(width, height);
    layoutGravity = parseGravity(Utils::getString(object, "layoutGravity", ""));
    gravity = parseGravity(Utils::getString(object, "gravity", ""));
    flipX = Utils::getBool(object, "flipX", false);
    flipY = Utils::getBool(object, "flipY", false);
    scale9Enabled = Utils::getBool(object, "scale9Enabled", true);
    zorder = Utils::getInt(object, "zorder", 0);
    const float scale = Utils::getFloat(object, "scale", 1.0f);
    // The common scale is only the default for each axis: "scale": 2 with "scaleX": 0.5 gives 0.5
    // across and 2 down.
    scaleX = Utils::getFloat(object, "scaleX", scale);
    scaleY = Utils::getFloat(object, "scaleY", scale);
    // 4. Tint and an explicit anchor.
    const std::string colorText = Utils::getString(object, "color", "");
    if (!colorText.empty()) color = Utils::stringToColor3B(colorText);
    const std::string anchorText = Utils::getString(object, "anchor", "");
    // Replaces the anchor chosen with the position, but leaves designPos alone: "pos": [100, 50]
    // with "middle" puts the widget's centre, not its corner, on that point. Any other word keeps
    // the earlier anchor.
    if (anchorText == "left") {
        anchor = engine::Vec2(0.0f, 0.5f);
    } else if (anchorText == "right") {
        anchor = engine::Vec2(1.0f, 0.5f);
    } else if (anchorText == "middle") {
        anchor = engine::Vec2(0.5f, 0.5f);
    } else if (anchorText == "bottomLeft") {
        anchor = engine::Vec2(0.0f, 0.0f);
    }
}

// The parent's values go after the element's own, so they win where both set the same axis. Call
// it before applyLayoutGravity, which reads the combined list.
void UIElement::addParentLayoutGravity(const UIElement& parent) {
    layoutGravity.insert(layoutGravity.end(), parent.gravity.begin(), parent.gravity.end());
}

// Every case computes from designPos, never from the current pos, so repeated calls do not add up
// and the last value to set an axis decides it. For example, "center|top" takes x from CENTER and
// y from TOP, while "top|center" takes both from CENTER.
void UIElement::applyLayoutGravity() {
    const engine::Size window = windowSize();
    const float extraWidth = window.width - kDesignWidth;
    const float extraHeight = window.height - kDesignHeight;
    pos = designPos;
    for (UILayoutGravity value : layoutGravity) {
        switch (value) {
            case UILayoutGravity::LEFT:
                pos.x = designPos.x;
                break;
            case UILayoutGravity::RIGHT:
                pos.x = designPos.x + extraWidth;
                break;
            case UILayoutGravity::TOP:
                pos.y = designPos.y + extraHeight;
                break;
            case UILayoutGravity::BOTTOM:
                pos.y = designPos.y;
                break;
            case UILayoutGravity::CENTER:
                // Half of the extra space goes on each side: in a window 100 units wider than the
                // design area, x 200 becomes 250.
                pos.x = designPos.x + extraWidth / 2.0f;
                pos.y = designPos.y + extraHeight / 2.0f;
                break;
            case UILayoutGravity::AUTO:
                // Scales the position instead of shifting it, so a point a quarter of the way
                // across the design area stays a quarter of the way across the window.
                pos.x = designPos.x * window.width / kDesignWidth;
                pos.y = designPos.y * window.height / kDesignHeight;
                break;
        }
    }
}

// Keeps the designed offset to the target: if the target moved from x 300 to 350, an element
// designed at 320 goes to 370. The target's pos must be settled first, and this element's own
// gravity result is overwritten.
void UIElement::applyFollowElement(const UIElement& target) {
    pos = designPos - target.designPos + target.pos;
}

// Accepts null so that getNode methods can pass on a failed creation unchecked. Without a size the
// widget keeps its own.
void UIElement::applySize(engine::ui::Widget* widget) const {
    if (!widget || !hasSize()) return;
    if (scale9Enabled) {
        widget->setScale9Enabled(true);
    } else {
        widget->ignoreContentAdaptWithSize(false);
    }
    widget->setContentSize(size);
}

UIElement::ResolvedImage UIElement::resolveImage(const std::string& baseName) {
    ResolvedImage image;
    if (baseName.empty()) return image;
    image.name = baseName;
    // Rewrites the name in place; an empty result sends the lookup on to the sprite frames, so a
    // file wins over a frame of the same name. When neither exists, the returned name is empty.
    Utils::getFileName(image.name);
    if (image.name.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(baseName)) {
        image.name = baseName;
        image.type = engine::ui::TextureResType::PLIST;
    }
    return image;
}

// ---- UIEImage

void UIEImage::load(const rapidjson::Value& object) {
    UIElement::load(object);
    // Needs the base load to have run, since the image defaults to the element's name.
    fileName = Utils::getString(object, "fileName", name);
}

engine::Node* UIEImage::getNode() {
    const ResolvedImage image = resolveImage(fileName);
    engine::ui::ImageView* view = engine::ui::ImageView::create(image.name, image.type);
    applySize(view);
    return view;
}

// ---- UIEButton

void UIEButton::load(const rapidjson::Value& object) {
    UIElement::load(object);
    fileName = Utils::getString(object, "fileName", name);
    iconName = Utils::getString(object, "iconName", "");
    text = Utils::getString(object, "text", "");
    textFont = Utils::getString(object, "textFont", "arial-bold.ttf");
    textSize = Utils::getInt(object, "textSize", 22);
    sfx = Utils::getString(object, "sfx", "");
    enableSfx = Utils::getBool(object, "enableSfx", true);
    zoomScale = Utils::getFloat(object, "zoomScale", 0.1f);
    textColor = engine::Color3B::WHITE;
    hasOutline = false;
    const std::string colorText = Utils::getString(object, "textColor", "");
    if (!colorText.empty()) textColor = Utils::stringToColor3B(colorText);
    const std::string outlineText = Utils::getString(object, "textOutlineColor", "");
    if (!outlineText.empty()) {
        textOutlineColor = Utils::stringToColor3B(outlineText);
        hasOutline = true;
    }
}

engine::Node* UIEButton::getNode() {
    // 1. Images: the pressed one is the normal name with "_active", from the same kind of source.
    const ResolvedImage normal = resolveImage(fileName);
    // For "play" this is "play_active". The button takes one resource type for its images, so the
    // pressed image may not come from the other source; a missing frame is passed as an empty
    // name.
    std::string pressed = fileName + kPressedSuffix;
    if (normal.type == engine::ui::TextureResType::LOCAL) {
        Utils::getFileName(pressed);
    } else if (!engine::SpriteFrameCache::getInstance().hasSpriteFrame(pressed)) {
        pressed.clear();
    }
    BaseButton* button = BaseButton::create(normal.name, pressed, "", normal.type);
    if (!button) return nullptr;
    button->setZoomScale(zoomScale);
    // 2. Title, lifted a little above the centre.
    if (!text.empty()) {
        button->setText(localised(text), textColor, textFont, static_cast<float>(textSize));
        if (engine::Label* title = button->getTitleRenderer())
            title->setPositionY(title->getPositionY() + kTitleLift);
    }
    if (hasOutline) button->setTextOutlineColor(textOutlineColor, 1);
    // 3. Click sound.
    if (!sfx.empty()) button->clickSound = sfx + ".mp3";
    // Set whether or not a sound is named; without "sfx" the button keeps its own clickSound.
    button->playClickSound = enableSfx;
    // 4. Icon over the button's lower-left corner.
    const ResolvedImage icon = resolveImage(iconName);
    // An icon that was not given or not found has an empty name and adds nothing.
    engine::ui::ImageView* view =
        icon.name.empty() ? nullptr : engine::ui::ImageView::create(icon.name, icon.type);
    if (view) {
        view->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
        view->setPosition(engine::Vec2(0.0f, 0.0f));
        button->addChild(view);
    }
    applySize(button);
    return button;
}

// ---- UIEText

void UIEText::load(const rapidjson::Value& object) {
    UIElement::load(object);
    text = Utils::getString(object, "text", "");
    isBitmap = Utils::getBool(object, "isBitmap", false);
    // isBitmap has to be read before this, because it picks the default font.
    textFont = Utils::getString(object, "textFont", isBitmap ? "digit.fnt" : "arial-bold.ttf");
    textSize = Utils::getInt(object, "textSize", 22);
    textColor = engine::Color4B::WHITE;
    hasOutline = false;
    sizeOutline = Utils::getInt(object, "sizeOutline", 3);
    const std::string colorText = Utils::getString(object, "textColor", "");
    if (!colorText.empty()) textColor = Utils::stringToColor4B(colorText);
    const std::string outlineText = Utils::getString(object, "outlineColor", "");
    if (!outlineText.empty()) {
        outlineColor = Utils::stringToColor4B(outlineText);
        hasOutline = true;
    }
}

engine::Node* UIEText::getNode() {
    // Bitmap text leaves here, so the text size, colour, outline and area size below apply only to
    // ordinary labels.
    if (isBitmap) return engine::ui::TextBMFont::create(localised(text), textFont);
    engine::ui::Text* label =
        engine::ui::Text::create(localised(text), textFont, static_cast<float>(textSize));
    if (!label) return nullptr;
    label->setTextColor(textColor);
    if (hasOutline) label->enableOutline(outlineColor, sizeOutline);
    if (hasSize()) {
        label->setTextAreaSize(size);
        // Centres the text inside its area only for a centred anchor, as given by "middle" or a
        // missing position. The exact comparison works because load assigns these same constants.
        if (anchor == engine::Vec2(0.5f, 0.5f)) {
            label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
            label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        }
    }
    return label;
}

// ---- UIENativeAd

void UIENativeAd::load(const rapidjson::Value& object) {
    UIElement::load(object);
    needUpdate = Utils::getBool(object, "needUpdate", false);
}

engine::Node* UIENativeAd::getNode() {
    engine::Node* placeholder = engine::Node::create();
    if (!placeholder) return nullptr;
    // Set directly because applySize takes only widgets, and this is a plain node.
    placeholder->setContentSize(size);
    // A raw pointer that does not keep the element alive: the element must outlive every use of
    // the node's user data.
    placeholder->setUserData(this);
    return placeholder;
}
