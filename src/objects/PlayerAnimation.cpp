/*
 * Dresses the hero's skeleton and plays the effects around him. lazyInit looks up the sibling
 * components and builds the skeleton; the effect calls then work from outside events. One-shot
 * effects go on the hero's parent layer and stay where they started, while loops become children
 * of the hero and move with him. Looping effects that must end later are kept in _slideEffect and
 * _buffEffects, which pairs each showing call with the call that ends it.
 */
#include "objects/PlayerAnimation.h"

#include "core/BroadcastEvent.h"
#include "core/SpineManager.h"
#include "objects/PlayerBuff.h"
#include "objects/PlayerConfig.h"
#include "objects/PlayerPhysics.h"
#include "objects/PlayerSound.h"
#include "objects/PlayerState.h"
#include "progression/SkinManager.h"

// The component pointers are set before the skeleton is tried, so sound and control still work
// when it cannot be made. In that case the attack box slot stays null and no mask is played.
void PlayerAnimation::lazyInit() {
    _physics = getComponent<PlayerPhysics>(PhysicsComponent::kName);
    _state = getComponent<PlayerState>(StateComponent::kName);
    _sound = getComponent<PlayerSound>(SoundComponent::kName);
    _config = getComponent<PlayerConfig>(ConfigComponent::kName);

    SkinManager* skins = SkinManager::getInstance();
    spine::SkeletonAnimation* skeleton = _config ? addSpine(_config->animation, -1) : nullptr;
    if (!skeleton) return;
    skeleton->setSkin(skins->getCurrentSkinCharacter());
    selectSpine(0);
    _attackBoxSlot = skeleton->findSlot("attack_box");
    // A mask is an animation of the hero's own skeleton named after it.
    const std::string mask = skins->getCurrentSkinMask().name;
    // The mask needs an animation of its name in this skeleton; without one the hero simply goes
    // bare. On its own track it keeps looping while other tracks change.
    if (!mask.empty() && mask != SkinManager::kDefaultMask && skeleton->findAnimation(mask)) {
        setTrackAnimation(kMaskTrack, mask, true, {}, {}, 1.0f, 0.0f);
    }
}

void PlayerAnimation::setFaceDirection(bool right) { SpineComponent::setFaceDirection(right); }

spine::Slot* PlayerAnimation::getSlotAttackBox() { return _attackBoxSlot; }

// On false, onComplete has not been called and never will be, so a caller that depends on it must
// run it itself. The position is taken once, at the start: the effect does not follow the hero.
bool PlayerAnimation::showEffectOnce(const std::string& name, const std::string& animation,
                                     const std::function<void()>& onComplete) {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    spine::SkeletonAnimation* effect = layer ? SpineManager::getInstance()->newAnim(name, 1.0f) : nullptr;
    spine::TrackEntry* entry = effect ? effect->setAnimation(0, animation, false) : nullptr;
    if (!entry) return false;
    effect->setPosition(_owner->getPosition());
    layer->addChild(effect, _owner->getLocalZOrder());
    entry->setCompleteListener([effect, onComplete](spine::TrackEntry*) {
        // The effect lives on the hero's layer: what it calls must not assume the hero is still there.
        if (onComplete) onComplete();
        // Comes last, since leaving the layer may release the effect and nothing may touch it
        // afterwards.
        effect->removeFromParent();
    });
    return true;
}

spine::SkeletonAnimation* PlayerAnimation::attachLoop(const std::string& name, const std::string& animation) {
    if (!_owner) return nullptr;
    spine::SkeletonAnimation* effect = SpineManager::getInstance()->newAnim(name, 1.0f);
    // The effect joins the hero only once its animation has started, so a failed one leaves no
    // motionless child behind.
    if (!effect || !effect->setAnimation(0, animation, true)) return nullptr;
    _owner->addChild(effect);
    return effect;
}

void PlayerAnimation::setSkeletonOpacity(std::uint8_t opacity) {
    for (const auto& skeleton : _spines) skeleton->setOpacity(opacity);
}

// ---- dust and smoke

void PlayerAnimation::showEffectJump() {
    // As showEffectOnce, with a dust skeleton made at an earlier jump when one is free.
    if (!_owner) return;
    if (spine::SkeletonAnimation* dust = _jumpDust.play(_owner->getParent(), "jump_smoke", _owner->getLocalZOrder())) {
        dust->setPosition(_owner->getPosition());
    }
}

// The result of the smoke is ignored on purpose of order: the hero turns translucent (100 of 255)
// even when no smoke can play.
void PlayerAnimation::showEffectInvisible() {
    showEffectOnce(kSmoke, "effect_smoke");
    setSkeletonOpacity(kInvisibleOpacity);
}

void PlayerAnimation::endEffectInvisible() { setSkeletonOpacity(255); }

void PlayerAnimation::showEffectSliding() {
    // The kept dust is used again only if no dust is showing, it is still this hero's child and
    // its animation restarts. If one of these fails, the code below makes new dust. A second call
    // during a slide finds _slideEffect set and adds no second dust.
    if (!_slideEffect && _idleSlideDust && _idleSlideDust->getParent() == _owner &&
        _idleSlideDust->setAnimation(0, "stick_smoke", true)) {
        _slideEffect = std::move(_idleSlideDust);
        // Drawn over what the hero got since, as a new child would be.
        _slideEffect->setLocalZOrder(_slideEffect->getLocalZOrder());
        _slideEffect->setVisible(true);
    }
    if (!_slideEffect) _slideEffect = attachLoop(kSmoke, "stick_smoke");
    if (_sound) _sound->playSoundEffect("sliding", true);
}

void PlayerAnimation::removeEffectSliding() {
    if (_slideEffect) {
        // Kept, hidden and still, for the next slide.
        _slideEffect->setVisible(false);
        _slideEffect->clearTrack(0);
        // An older spare can remain when the last slide had to make new dust. It is taken off the
        // hero here, so that one hidden spare at most is kept.
        if (_idleSlideDust && _idleSlideDust != _slideEffect) _idleSlideDust->removeFromParent();
        _idleSlideDust = std::move(_slideEffect);
    }
    if (_sound) _sound->stopSoundEffect("sliding");
}

// ---- revival

void PlayerAnimation::showEffectRevivie() {
    // The callback may run after the hero has left the scene. The counted reference keeps the
    // component's memory valid until then, and the owner test inside tells whether there is still
    // a hero to give control to.
    engine::RefPtr<PlayerPhysics> physics(_physics);
    auto giveControlBack = [physics] {
        if (!physics || !physics->getOwner()) return;
        physics->controlEnabled = true;
        BroadcastEvent* bus = BroadcastEvent::getInstance();
        bus->postEvent("update_btn_use_time_stop", engine::Value(1));
        bus->postEvent("show_control", engine::Value(true));
    };
    if (!showEffectOnce(kRevival, "effect", giveControlBack)) giveControlBack();
}

// ---- buffs

void PlayerAnimation::showEffectBuff(int kind) {
    const char* aura = nullptr;
    if (kind == PlayerBuff::QuickBooster) {
        // The intro is found again by its node name and replayed, so repeated boosters do not pile
        // up intro nodes on the hero.
        auto* intro = _owner ? _owner->getChildByName<spine::SkeletonAnimation>(kBoosterIntroName) : nullptr;
        if (intro) {
            intro->setAnimation(0, "icon_booster_quickly", false);
        } else if (_owner) {
            spine::SkeletonAnimation* made = SpineManager::getInstance()->newAnim("item_booster_quickly", 1.0f);
            if (made && made->setAnimation(0, "icon_booster_quickly", false)) {
                made->setName(kBoosterIntroName);
                _owner->addChild(made);
            }
        }
        aura = "item_booster_quickly";
    } else if (kind == PlayerBuff::Immortal) {
        aura = "immortal";
    }
    if (!aura) return;
    // Each call adds an entry, even for a kind already shown; endEffectBuff takes them all away
    // together.
    if (spine::SkeletonAnimation* effect = attachLoop(aura, "active")) _buffEffects.push_back({effect, kind});
}

// Erasing yields the next element, so the iterator advances by hand only past entries that stay.
// With kinds 1, 2, 1 and kind 1 ending, the first and third go and the second remains.
void PlayerAnimation::endEffectBuff(int kind) {
    for (auto it = _buffEffects.begin(); it != _buffEffects.end();) {
        if (it->kind != kind) {
            ++it;
            continue;
        }
        it->skeleton->removeFromParent();
        it = _buffEffects.erase(it);
    }
}

// ---- the soul boss's hook

void PlayerAnimation::getHooked(engine::Node* hook) {
    engine::Node* layer = _owner ? _owner->getParent() : nullptr;
    if (!hook || !layer) return;
    // Ten steps below the hero leaves room for siblings between them: a hero at order 5 puts the
    // hook at -5.
    layer->addChild(hook, _owner->getLocalZOrder() - 10);
}
