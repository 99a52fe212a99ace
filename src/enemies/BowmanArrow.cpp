/*
 * Unless showKeptStreak already succeeded, the cached frame, or null when the cache lacks it, goes
 * to showWithStreak.
 */
#include "enemies/BowmanArrow.h"

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

void BowmanArrow::initImage() {
    if (showKeptStreak()) return;
    const bool drawn = engine::SpriteFrameCache::getInstance().hasSpriteFrame(kFrame);
    showWithStreak(drawn ? engine::Sprite::createWithSpriteFrameName(kFrame) : nullptr, kTrailTexture);
}
