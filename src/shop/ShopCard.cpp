/*
 * Builds one shop card as a tree of nodes: the constructor makes the background, with the circle
 * and the tag as its children, and the add methods then hang pictures and texts on those three. A
 * child's position is taken from the centre of the part it hangs on, so the constructor's parts
 * are the shared base for everything later. The add methods do not depend on each other and can
 * run in any order, but each call adds new children without looking for earlier ones, so a
 * repeated call draws its part twice. Parts with nothing to show are skipped, and the finished
 * tree is handed out through node().
 */
#include "src/shop/ShopCard.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkinManager.h"
#include "src/shop/ShopLayer.h"

using engine::Vec2;

namespace {

constexpr const char* kBackgroundImage = "bg_item_shop.png";
constexpr const char* kCircleImage = "circle_bg_item_shop.png";
constexpr const char* kTagImage = "item_shop_tag.png";
constexpr const char* kRemoveAdsPack = "remove_ads";

// In the card node's coordinates; the other offsets here are measured from the centre of the
// background, circle or tag.
const Vec2 kBackgroundPosition(107.0f, 199.0f);
constexpr float kExtraCardHeight = 30.0f;
constexpr float kCircleScale = 0.8f;
const Vec2 kCircleOffset(0.0f, 20.0f);
const Vec2 kTagOffset(0.0f, 130.0f);

constexpr float kSpecialTitleSize = 15.0f;
const engine::Size kSpecialTitleBox(170.0f, 100.0f);
const Vec2 kWeaponSpecialTitleOffset(0.0f, -115.0f);
const Vec2 kSpecialTitleOffset(0.0f, -90.0f);
// The weapon tab has its own title colour as well as its own offset; addSpecialTitle switches both
// on the same flag.
constexpr const char* kWeaponSpecialTitleColor = "1f981d";
constexpr const char* kBrownText = "513c33";

constexpr float kTitleSize = 18.0f;
const engine::Size kTitleBox(200.0f, 46.0f);
const Vec2 kTitleOffset(0.0f, 3.0f);
constexpr const char* kTitleColor = "f7ff7c";

constexpr const char* kGreenText = "2bad28";
constexpr const char* kTextOutline = "f7ff7c";
constexpr int kOutlineWidth = 2;
constexpr float kAmountSize = 23.0f;
const Vec2 kAmountOffset(0.0f, -100.0f);
constexpr float kCountSize = 25.0f;
const Vec2 kCountOffset(50.0f, -40.0f);

// Three children: two small pictures above, a large one below.
struct ChildPicture {
    Vec2 offset;
    float scale;
};
// The length of this table is also the number of children addPicture asks for, so adding or
// removing an entry changes which packs are drawn as a group.
const ChildPicture kChildPictures[] = {
    {Vec2(40.0f, 30.0f), 0.7f},
    {Vec2(-40.0f, 30.0f), 0.7f},
    {Vec2(0.0f, -50.0f), 1.0f},
};
constexpr float kRemoveAdsPictureScale = 0.75f;

constexpr float kWeaponValueSize = 13.0f;
constexpr float kCaptionX = 10.0f;
constexpr float kValueX = 165.0f;
// One height for each row of addWeaponValues, top row first; it needs at least as many entries as
// that method has rows.
constexpr float kWeaponRowsY[] = {155.0f, 140.0f, 125.0f};

// The centre in the node's own unscaled coordinates, which is what its children are placed in. A
// 200 by 260 node gives (100, 130), whatever its scale.
Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return Vec2(size.width / 2.0f, size.height / 2.0f);
}

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

engine::Label* createOutlinedLabel(const std::string& text, float size) {
    engine::Label* label = ShopCard::createLabel(text, size, Utils::stringToColor4B(kGreenText));
    label->enableOutline(Utils::stringToColor4B(kTextOutline), kOutlineWidth);
    return label;
}

}  // namespace

engine::Label* ShopCard::createLabel(const std::string& text, float size, const engine::Color4B& color) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(color);
    return label;
}

// Callers use the result without a null check, so the fallback to an empty sprite must stay.
engine::Sprite* ShopCard::createImage(const std::string& fileName) {
    if (engine::Sprite* sprite = engine::Sprite::create(fileName)) return sprite;
    return engine::Sprite::create();
}

// The pack is kept by reference, not copied, so it must outlive every add call made on this card.
ShopCard::ShopCard(const PackInfo& pack) : _pack(pack) {
    // 1. A node a little taller than its background.
    _node = engine::Node::create();
    _background = createImage(kBackgroundImage);
    // The background has to exist first: its size sets the card's size here and the places of the
    // circle and the tag below.
    const engine::Size& size = _background->getContentSize();
    _node->setContentSize(engine::Size(size.width, size.height + kExtraCardHeight));
    _background->setPosition(kBackgroundPosition);
    _node->addChild(_background, 0, ShopLayer::kCardBackgroundName);
    // 2. The circle the picture sits on, and 4. the tag that carries the title.
    _circle = createImage(kCircleImage);
    _circle->setPosition(backgroundCentre() + kCircleOffset);
    // The scale also applies to what is added to the circle: a child picture at 0.7 is drawn at
    // 0.7 * 0.8 = 0.56 of its size.
    _circle->setScale(kCircleScale);
    _background->addChild(_circle, 0, ShopLayer::kCardCircleName);
    _tag = createImage(kTagImage);
    _tag->setPosition(backgroundCentre() + kTagOffset);
    _background->addChild(_tag, 0, ShopLayer::kCardTagName);
}

Vec2 ShopCard::backgroundCentre() const {
    return centreOf(_background);
}
Vec2 ShopCard::circleCentre() const {
    return centreOf(_circle);
}
Vec2 ShopCard::tagCentre() const {
    return centreOf(_tag);
}

void ShopCard::addSpecialTitle(bool weaponTab) {
    if (_pack.specialTitle.empty()) return;
    engine::Label* label =
        createLabel(localised(_pack.specialTitle), kSpecialTitleSize,
                    Utils::stringToColor4B(weaponTab ? kWeaponSpecialTitleColor : kBrownText));
    // The fixed box gives the alignment below something to centre in, so short and long
    // translations stay around the same point.
    label->setDimensions(kSpecialTitleBox.width, kSpecialTitleBox.height);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(backgroundCentre() + (weaponTab ? kWeaponSpecialTitleOffset : kSpecialTitleOffset));
    _background->addChild(label, 0, ShopLayer::kCardSpecialTitleName);
}

void ShopCard::addPicture() {
    // Only an exact match is drawn as a group; a pack with two or four children falls through to
    // the single picture of its own name.
    if (_pack.packChildren.size() == std::size(kChildPictures)) {
        for (std::size_t i = 0; i < std::size(kChildPictures); ++i) {
            engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(_pack.packChildren[i]);
            // A missing frame leaves its place empty while the others keep theirs; there is no
            // fallback to the pack's own picture.
            if (!picture) continue;
            picture->setAnchorPoint(Vec2(0.5f, 0.5f));
            picture->setPosition(circleCentre() + kChildPictures[i].offset);
            picture->setScale(kChildPictures[i].scale);
            // The index is the drawing order, so the large third picture lies over the two small
            // ones. All of them carry the same name, which therefore does not tell them apart.
            _circle->addChild(picture, int(i), ShopLayer::kCardPictureName);
        }
        return;
    }
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(_pack.name);
    if (!picture) return;
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setPosition(circleCentre());
    // Together with the circle's scale this picture is drawn at 0.75 * 0.8 = 0.6 of its size.
    if (_pack.name == kRemoveAdsPack) picture->setScale(kRemoveAdsPictureScale);
    _circle->addChild(picture, 0, ShopLayer::kCardPictureName);
}

void ShopCard::addTitle() {
    if (_pack.title.empty()) return;
    engine::Label* label =
        createLabel(localised(_pack.title), kTitleSize, Utils::stringToColor4B(kTitleColor));
    label->setDimensions(kTitleBox.width, kTitleBox.height);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(tagCentre() + kTitleOffset);
    _tag->addChild(label, 0, ShopLayer::kCardTitleName);
}

void ShopCard::addAmount() {
    // Gold wins when a pack has both: gold 500 with gem 20 shows 500, gold 0 with gem 20 shows 20,
    // and 0 with 0 adds no label.
    const int amount = _pack.gold >= 1 ? _pack.gold : _pack.gem;
    if (amount < 1) return;
    std::string digits = std::to_string(amount);
    engine::Label* label = createOutlinedLabel("X" + Commons::convertString(digits), kAmountSize);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(backgroundCentre() + kAmountOffset);
    _background->addChild(label, 0, ShopLayer::kCardAmountName);
}

void ShopCard::addCount(bool showCount) {
    // A count of 1 shows nothing unless showCount is set, which gives "X1"; a count of 3 shows
    // "X3" either way.
    if (_pack.count <= 1 && !showCount) return;
    engine::Label* label = createOutlinedLabel("X" + std::to_string(_pack.count), kCountSize);
    // Placed inside the circle, so its scale shrinks the text from 25 to 20 and the sideways
    // offset from 50 to 40 as drawn.
    label->setPosition(circleCentre() + kCountOffset);
    _circle->addChild(label, 0, ShopLayer::kCardCountName);
}

void ShopCard::addWeaponValues(const ShurikenInfo& weapon) {
    const std::string rows[][2] = {
        {localised("damage") + ":", std::to_string(weapon.damage)},
        {localised("crit_rate") + ":", std::to_string(weapon.critRate) + "%"},
        {localised("slow_rate") + ":", std::to_string(weapon.slowRate) + "%"},
    };
    const engine::Color4B color = Utils::stringToColor4B(kBrownText);
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        for (int column = 0; column < 2; ++column) {
            engine::Label* label = createLabel(rows[row][column], kWeaponValueSize, color);
            // Anchoring at the left edge lines up the captions at x 10 and the values at x 165,
            // however long the translated words are.
            label->setAnchorPoint(Vec2(0.0f, 0.5f));
            label->setPosition(column == 0 ? kCaptionX : kValueX, kWeaponRowsY[row]);
            // These labels get no name, unlike the card's other parts, so they cannot be looked up
            // by one later.
            _background->addChild(label);
        }
    }
}
