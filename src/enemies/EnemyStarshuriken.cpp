/*
 * Builds a new picture and streak only when showKeptStreak() returns false.
 */
#include "enemies/EnemyStarshuriken.h"

#include "engine/nodes/Sprite.h"

void EnemyStarshuriken::initImage() {
    if (showKeptStreak()) return;
    engine::Sprite* picture = engine::Sprite::create(kImage);
    if (picture) picture->setScale(kImageScale);
    showWithStreak(picture, kTrailTexture);
}
