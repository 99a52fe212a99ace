/*
 * Builds an enemy's skeleton in two stages and plays the short effects on it. lazyInit only loads
 * the skeleton data, and initAnimation later adds the node and selects it. The attack-box slots
 * are pointers into the current skeleton, so the methods here that select a skeleton look them up
 * again straight afterwards.
 */
#include "enemies/EnemyAnimation.h"

#include "core/SpineManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/EnemyConfig.h"
#include "spine/SkeletonAnimation.h"
#include "world/PhysicsComponent.h"

const engine::Color3B EnemyAnimation::kPoisonBloodColor(39, 150, 1);
const engine::Color3B EnemyAnimation::kPoisonTint(87, 226, 45);

void EnemyAnimation::lazyInit() {
    _brain = getComponent<PhysicsComponent>(PhysicsComponent::kName);
    _config = getComponent<EnemyConfig>(ConfigComponent::kName);
    // Read now, so that the first appearance on screen does not wait for the file.
    if (_config && !_config->animation.empty()) SpineManager::getInstance()->loadSkelData(_config->animation, 1.0f);
}

void EnemyAnimation::initAnimation() {
    // Later calls return here, so the configured skeleton is not added a second time.
    if (_initialised) return;
    _initialised = true;
    if (_config && !_config->animation.empty()) addSpine(_config->animation, -1);
    selectSpine(0);
    findAttackSlots();
}

void EnemyAnimation::findAttackSlots() {
    // Without a current skeleton both slots become null, so callers must check them before use.
    _slotAttackBox = _currentSpine ? _currentSpine->findSlot("attack_box") : nullptr;
    _slotAttackBox2 = _currentSpine ? _currentSpine->findSlot("attack_box2") : nullptr;
}

void EnemyAnimation::setAnimationTimeScale(float timeScale) { updateTrack(kBodyTrack, timeScale); }

spine::Slot* EnemyAnimation::getSlotAttackBox() { return _slotAttackBox; }

spine::Slot* EnemyAnimation::getSlotAttackBox2() { return _slotAttackBox2; }

void EnemyAnimation::selectSpineData(int index) {
    selectSpine(index);
    findAttackSlots();
}

void EnemyAnimation::addNewSpine(const std::string& name, int index) {
    addSpine(name, index);
    // A negative index selects the first skeleton: -1 gives 0, while 2 stays 2.
    selectSpine(index < 0 ? 0 : index);
    findAttackSlots();
}

// ---- effects

void EnemyAnimation::showBlood(float height, const engine::Color3B& color) {
    if (!_owner) return;
    spine::SkeletonAnimation* blood = SpineManager::getInstance()->newAnim(kBloodEffect, 1.0f);
    if (!blood) return;
    spine::TrackEntry* entry = blood->setAnimation(0, "effect", false);
    // Without the "effect" animation no complete event would come to remove the splash, so it is
    // dropped before it joins the owner.
    if (!entry) return;
    // A body 80 high puts the splash at 40; without a config it sits at the owner's origin.
    if (height <= 0.0f) height = _config ? _config->bodySize.height / 2.0f : 0.0f;
    blood->setPosition(engine::Vec2(0.0f, height));
    blood->setColor(color);
    _owner->addChild(blood);
    // The removal runs as an action on the splash, so the node is not taken away directly inside
    // its own track callback.
    entry->setCompleteListener([blood](spine::TrackEntry*) { blood->runAction(engine::RemoveSelf::create()); });
}

void EnemyAnimation::showEffectHit(float height) { showBlood(height, engine::Color3B::WHITE); }

void EnemyAnimation::showEffectHitPoison(float height) { showBlood(height, kPoisonBloodColor); }

void EnemyAnimation::animToxic() {
    if (!_currentSpine) return;
    // The zero-length tints switch colour at once and the delays hold it: half a second tinted,
    // half a second white.
    auto* blink = engine::Sequence::create(engine::TintTo::create(0.0f, kPoisonTint), engine::DelayTime::create(0.5f),
                                           engine::TintTo::create(0.0f, engine::Color3B::WHITE),
                                           engine::DelayTime::create(0.5f));
    _currentSpine->runAction(engine::RepeatForever::create(blink));
}

void EnemyAnimation::disableAnimToxic() {
    if (!_currentSpine) return;
    // Stopping may catch the blink in its tinted half, so the colour has to be put back to white.
    // It stops every action on the skeleton, not only the blink.
    _currentSpine->stopAllActions();
    _currentSpine->setColor(engine::Color3B::WHITE);
}
