#include "enemies/BowmanArrow.h"

#include "engine/nodes/MotionStreak.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

void BowmanArrow::initImage() {
    if (!_owner) return;
    engine::Sprite* picture = nullptr;
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(kFrame)) {
        picture = engine::Sprite::createWithSpriteFrameName(kFrame);
        if (picture) _owner->addChild(picture);
    }
    engine::Node* layer = _owner->getParent();
    if (!layer) return;
    engine::MotionStreak* trail = engine::MotionStreak::create(0.07f, 1.0f, 1.0f, engine::Color3B::WHITE, kTrailTexture);
    if (!trail) return;
    trail->setBlendFunc(engine::BlendFunc::ADDITIVE);
    layer->addChild(trail, -1);
    _trail = trail;
    // The streak follows the tail: half the picture behind the centre.
    if (picture) {
        const engine::Size size = picture->getContentSize();
        _trailOffset = engine::Vec2(size.width / 2.0f, size.height / 2.0f);
    }
}
