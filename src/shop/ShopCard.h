#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine
struct PackInfo;
struct ShurikenInfo;

// One card of the menu shop, built part by part: the background with its circle and tag, then
// what the pack shows. Positions are in the background's own coordinates (origin bottom-left).
// The card node is autoreleased until it is added somewhere; a missing picture leaves an empty
// sprite in its place, so the card keeps its parts and their names.
class ShopCard {
public:
    static constexpr const char* kFont = "arial-bold.ttf";

    explicit ShopCard(const PackInfo& pack);

    // The special title, lower on the weapon tab, where the weapon's values fill the top.
    void addSpecialTitle(bool weaponTab);
    // Three children are drawn together; any other pack shows the frame of its own name.
    void addPicture();
    void addTitle();
    // "X" and the gold, else the gems, grouped with commas; nothing without either.
    void addAmount();
    // "X" and the count, when above 1 or when asked.
    void addCount(bool showCount);
    // Damage, critical rate and slow rate with their captions.
    void addWeaponValues(const ShurikenInfo& weapon);

    engine::Node* node() const { return _node; }

    // A text of the shop's font, colour and size.
    static engine::Label* createLabel(const std::string& text, float size, const engine::Color4B& color);
    // The image file, or an empty sprite when it is missing.
    static engine::Sprite* createImage(const std::string& fileName);

private:
    engine::Vec2 backgroundCentre() const;
    engine::Vec2 circleCentre() const;
    engine::Vec2 tagCentre() const;

    const PackInfo& _pack;
    engine::Node* _node = nullptr;
    engine::Sprite* _background = nullptr;
    engine::Sprite* _circle = nullptr;
    engine::Sprite* _tag = nullptr;
};
