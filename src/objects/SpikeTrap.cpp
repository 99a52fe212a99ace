/*
 * Builds a fixed strip of spikes: the box is cut down to whole tiles first, then initImage lays
 * the tiles over that size and finally turns the node. The orientation and the rounded size found
 * in initShapeAndPosition are what the tiling works from, so the shape has to come first.
 * Direction and rotation act on the whole node, not on single tiles.
 */
#include "objects/SpikeTrap.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"
#include "world/ConfigComponent.h"

namespace {
const GlobalInitFunction registerSpikeTrap([] {
    ObjectManager::addNewObjectHandler(SpikeTrap::kType, createMapObject<SpikeTrap>);
});

// Rounds down to a multiple of the tile: 100 gives 96, and 20 gives 0.
float wholeTiles(float length) { return std::floor(length / SpikeTrap::kTile) * SpikeTrap::kTile; }
}  // namespace

void SpikeTrap::initShapeAndPosition() {
    if (!_config || !_owner) return;
    const engine::Vec2 position = _config->getPosition();
    _size = _config->getSize();
    // Uses the size before rounding, so what is cut off is shared between both ends: a strip 100
    // wide from x = 0 is centred at 50 and covers 2 to 98.
    _owner->setPosition(position + engine::Vec2(_size.width / 2.0f, _size.height / 2.0f));
    updatePhysicsTransform(engine::Vec2::ZERO);
    // A square object counts as horizontal.
    _isVertical = _size.width < _size.height;
    if (_isVertical) {
        _size.height = wholeTiles(_size.height);
    } else {
        _size.width = wholeTiles(_size.width);
    }
    // A box without area (a strip shorter than a tile) touches nothing and is not made.
    if (_size.width == 0.0f && _size.height == 0.0f) return;
    addBoxShape(_size.width, _size.height, engine::Vec2::ZERO, 0.0f);
}

void SpikeTrap::lazyInit() {
    TrapComponent::lazyInit();
    _spikeRotation = -1;
    initImage();
}

void SpikeTrap::initImage() {
    if (!_config || !_owner) return;
    const int direction = _config->getInt("direction", 1);
    const int rotate = _config->getInt("rotate", -1);
    // -1 stands for "not given" in both keys, and "rotate" wins when present. A fractional
    // "rotation" loses its fraction: 90.7 becomes 90.
    _spikeRotation = rotate != -1 ? rotate : static_cast<int>(_config->getFloat("rotation", -1.0f));

    const float width = _size.width;
    const float height = _size.height;
    const int tiles = static_cast<int>((_isVertical ? height : width) / kTile);
    // The value itself becomes the scale, so -1 mirrors the strip while -2 would also double it.
    if (direction < 0) {
        if (_isVertical) {
            _owner->setScaleX(static_cast<float>(direction));
        } else {
            _owner->setScaleY(static_cast<float>(direction));
        }
    }
    // Falls back to the single picture file when the frame has not been loaded into the cache.
    const bool haveFrame = engine::SpriteFrameCache::getInstance().hasSpriteFrame(kTileFrame);
    for (int i = 0; i < tiles; ++i) {
        engine::Sprite* tile =
            haveFrame ? engine::Sprite::createWithSpriteFrameName(kTileFrame) : engine::Sprite::create(kTileFile);
        if (!tile) continue;
        const engine::Size content = tile->getContentSize();
        // Counted from the strip's lower or left end: in a strip of 96 the tiles begin at -48, -16
        // and 16.
        const float offset = kTile * static_cast<float>(i);
        if (_isVertical) {
            // Turned a quarter about its lower-right corner, the tile runs upwards from its
            // offset, with its base on the strip's left edge and its top pointing right.
            tile->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
            tile->setPosition(-width / 2.0f, offset - height / 2.0f);
            tile->setRotation(90.0f);
            if (content.width > 0.0f) tile->setScaleY(width / content.width);
        } else {
            tile->setAnchorPoint(engine::Vec2::ZERO);
            tile->setPosition(offset - width / 2.0f, -height / 2.0f);
            if (content.height > 0.0f) tile->setScaleY(height / content.height);
        }
        _owner->addChild(tile);
    }
    if (_spikeRotation != -1) {
        _owner->setRotation(static_cast<float>(_spikeRotation));
        // The box was made before the turn; the body has to take it over or the hits would stay
        // along the unturned strip.
        updatePhysicsTransform(engine::Vec2::ZERO);
    }
}

void SpikeTrap::onBeginContact(b2Fixture* other, b2Contact* contact) {
    if (isPlayerAttack(other)) playSound(kImpactSound);
    TrapComponent::onBeginContact(other, contact);
}

bool SpikeTrap::activeOutScreen() { return true; }
