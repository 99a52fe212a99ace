/*
 * Turns two skeleton events into explosions: "explode" blows the bomber up during its attack, or
 * swaps it for a bomb in any other state, and "die" leaves a bomb behind a moment later. Both
 * paths end by removing the bomber's node through an action. They share _selfDestructed, which
 * explode raises before its blast so that the death this causes does not leave a bomb as well.
 */
#include "enemies/SuicideBomber.h"

#include "app/GlobalInitFunction.h"
#include "core/SoundUtils.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "enemies/BoomPhysics.h"
#include "enemies/EnemyAttackBoxPhysics.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemySound.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "spine/SkeletonAnimation.h"
#include "world/EnemyManager.h"

namespace {

const GlobalInitFunction registerSuicideBomber([] {
    EnemyManager::addNewEnemyHandler(SuicideBomber::kType, createMapObject<SuicideBomber>);
    EnemyManager::addNewEnemyHandler(BoomPhysics::kType, createMapObject<BoomPhysics>);
});

}  // namespace

void SuicideBomber::lazyInit() {
    EnemyAI::lazyInit();
    // This is the hit of the bomber's own blast; a bomb it leaves takes the configured hit in
    // newBomb instead. Set before the sound check, since a bomber without sounds still needs it.
    _blastHitInfo.damage = 1;
    _blastHitInfo.hitType = HitType::EnemyAttack;
    if (!_sound) return;
    _sound->setSoundEffect("attack", "sfx_suicidebomber_atk");
    _sound->setSoundEffect("die", "sfx_suicidebomber_die");
    _sound->setHitSounds({"sfx_suicidebomber_hit1", "sfx_suicidebomber_hit2", "sfx_suicidebomber_hit3"});
    _sound->setChargeSounds({"sfx_suicidebomber_run1", "sfx_suicidebomber_run2"});
}

void SuicideBomber::onSpineEvent(const std::string& eventName) {
    if (eventName == "explode") {
        explode();
    } else if (eventName == "die") {
        leaveBomb();
    }
}

void SuicideBomber::attack(float side) {
    if (_owner) BoomPhysics::blast(_physicsWorld, _areaQuery, _owner->getPosition(), side, _blastHitInfo);
}

void SuicideBomber::explode() {
    if (!_owner) return;
    const float side = _config ? _config->getFloat("explosive_radius", 0.0f) : 0.0f;
    engine::Vec2 offset = _config ? _config->getPoint("bomb_offset") : engine::Vec2::ZERO;
    // 4. Outside its attack it only drops a bomb where it stands.
    if (currentState() != State::Attack) {
        disableAttackBox();
        // Made while the bomber is still on the layer, which newBomb takes from its parent. This
        // bomb uses the sizes of BoomPhysics, not the configured ones.
        newBomb(_owner->getPosition() + engine::Vec2(0.0f, kBombLift), BoomPhysics::kRadius, BoomPhysics::kBlastSize);
        SoundUtils::playSound(kExplosionSound, false);
        _owner->runAction(engine::RemoveSelf::create());
        return;
    }
    // 2. Without a blast square it survives its own attack.
    if (side <= 0.0f) return;
    // 3.3. No state plays any more. (Left first: leaving the attack switches its box off.)
    if (_state) _state->setNewState(State::None);
    // 3.1. and 3.2. The hurting circle, until its death switches it off.
    if (!getFaceDirection()) offset.x = -offset.x;
    enableAttackBox();
    if (_attackBox) {
        _attackBox->removeAllShape();
        // The value serves here as a radius: with 200 the circle reaches 200 from its centre,
        // while for the square in attack 200 is the whole side.
        _attackBox->addCircleShape(side, offset);
        _attackBox->updatePhysicsTransform(engine::Vec2::ZERO);
    }
    // 3.3. Gone from sight at once and from the map a moment later.
    _selfDestructed = true;
    _owner->setVisible(false);
    _owner->runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()));
    // 3.4. The explosion, on the bomber's layer.
    engine::Node* layer = _owner->getParent();
    // A node of its own on the layer: as a child of the bomber it would be hidden with it and
    // removed after 0.2 s.
    spine::SkeletonAnimation* blast = layer ? SpineManager::getInstance()->newAnim(kBlastSkeleton, 1.0f) : nullptr;
    if (blast) {
        blast->setPosition(_owner->getPosition());
        layer->addChild(blast, _owner->getLocalZOrder());
        if (spine::TrackEntry* shown = blast->setAnimation(0, "explode", false)) {
            // Removed by an action and not directly, because the listener is called while the
            // skeleton is still updating its animation.
            shown->setCompleteListener([blast](spine::TrackEntry*) { blast->runAction(engine::RemoveSelf::create()); });
        } else {
            // Without a started animation no completion would ever come to take the node away.
            blast->runAction(engine::RemoveSelf::create());
        }
    }
    // 3.5. and 3.6. Its own body is in the square: it dies with the rest.
    attack(side);
    SoundUtils::playSound(kExplosionSound, false);
}

void SuicideBomber::leaveBomb() {
    if (!_owner || _selfDestructed) return;
    const float radius = _config ? _config->getFloat("bomb_radius", 0.0f) : 0.0f;
    const float side = _config ? _config->getFloat("explosive_radius", 0.0f) : 0.0f;
    // The drop runs 0.2 s later, when the bomber may be gone; the weak handle lets it find out
    // instead of using a dead pointer.
    std::weak_ptr<EnemyAI*> self = weakSelf();
    auto drop = engine::CallFunc::create([self, radius, side] {
        auto alive = self.lock();
        if (!alive || !*alive) return;
        auto* bomber = static_cast<SuicideBomber*>(*alive);
        // The position is read at the drop, so the bomb appears where the body lies by then, not
        // where it was at the event.
        if (bomber->_owner) bomber->newBomb(bomber->_owner->getPosition(), radius, side);
    });
    // The drop has to stand before the removal: once off the layer the bomber has no parent, and
    // newBomb would return null.
    _owner->runAction(
        engine::Sequence::create(engine::DelayTime::create(kBombDelay), drop, engine::RemoveSelf::create()));
}

engine::Node* SuicideBomber::newBomb(const engine::Vec2& position, float radius, float blastSize) {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    if (!layer) return nullptr;
    engine::Node* node = engine::Node::create();
    BoomPhysics* bomb = node ? attachComponent<BoomPhysics>(node, PhysicsComponent::kName) : nullptr;
    if (!bomb) return nullptr;
    // The place, sizes and hit are all set before the bomb joins the layer, so it never stands
    // there half set up.
    node->setPosition(position);
    bomb->setRadius(radius);
    bomb->setBlastSize(blastSize);
    if (_config) bomb->setHitInfo(_config->hitInfo);
    layer->addChild(node, _owner->getLocalZOrder());
    return node;
}
