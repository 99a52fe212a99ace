/*
 * Shows a looping flower and a second skeleton for its seeds, both set up from the map object's
 * settings. The seed timer then decides in each update whether to wait, start a blow or stay idle
 * while one plays.
 */
#include "objects/AnimObject.h"

#include <string>

#include "app/GlobalInitFunction.h"
#include "objects/ObjectArt.h"
#include "world/ConfigComponent.h"

namespace {

const GlobalInitFunction registerAnimObject([] {
    ObjectManager::addNewObjectHandler(AnimObject::kType, createMapObject<AnimObject>);
});

}  // namespace

void AnimObject::lazyInit() {
    ObjectComponent::lazyInit();
    initAnimation();
}

std::string AnimObject::seedAnimation() const { return "seed_" + std::to_string(_variant); }

void AnimObject::initAnimation() {
    _variant = _config ? _config->getInt("index", 0) : 0;
    const float scale = _config ? _config->getFloat("scale", 0.0f) : 0.0f;
    _seedDelay = _config ? _config->getFloat("delay", 0.0f) : 0.0f;
    _seedTimer = _seedDelay;
    // Without a variant no skeleton is made, and onUpdate stops at the missing seed.
    if (_variant < 1) return;
    _flower = ObjectArt::addSkeleton(_owner, kSkeleton);
    if (_flower) {
        ObjectArt::playLoop(_flower.get(), "dandelion_" + std::to_string(_variant));
        _flower->setScale(scale);
    }
    _seed = ObjectArt::addSkeleton(_owner, kSkeleton);
    if (_seed) {
        _seed->setScale(scale);
        if (_seedDelay == 0.0f) ObjectArt::playLoop(_seed.get(), seedAnimation());
    }
}

void AnimObject::onUpdate(float dt) {
    ObjectComponent::onUpdate(dt);
    // The seeds blow on screen or off.
    if (_seedTimer <= 0.0f || !_seed) return;
    // The timer counts up to the delay. It starts at the delay, say 2, so the first update passes
    // it; -1 then blocks this code until the animation ends and sets 0.1, leaving about 1.9 s to
    // wait.
    _seedTimer += dt;
    if (_seedTimer <= _seedDelay) return;
    _seed->setVisible(true);
    _seedTimer = -1.0f;
    spine::SkeletonAnimation* seed = _seed.get();
    ObjectArt::playOnce(seed, seedAnimation(), [this, seed] {
        seed->setVisible(false);
        _seedTimer = kSeedRestart;
    });
}
