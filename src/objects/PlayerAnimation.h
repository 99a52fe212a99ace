#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "spine/SkeletonAnimation.h"
#include "world/KeptEffects.h"
#include "world/SpineComponent.h"

class PlayerConfig;
class PlayerPhysics;
class PlayerSound;
class PlayerState;

// The hero's skeleton: made from the configured skeleton name, dressed in the equipped character
// skin, the equipped mask looping on a track of its own (track 2), and the "attack_box" slot that
// shapes the sword box. It also plays the hero's effects, each a skeleton of the skeleton cache:
// jump and slide dust, the smoke and translucency of invisibility, the revival that gives the
// control back, the buff auras and the soul boss's hook.
//
// An effect whose skeleton or animation is missing goes at once; the revival then completes at
// once, since it is the only way back to control.
class PlayerAnimation : public SpineComponent {
public:
    static constexpr int kMaskTrack = 2;
    static constexpr std::uint8_t kInvisibleOpacity = 100;
    static constexpr const char* kSmoke = "character_smoke";
    static constexpr const char* kRevival = "effect_load";
    static constexpr const char* kBoosterIntroName = "anim_booster_begin";

    // A buff aura on the hero and the buff kind it shows.
    struct AnimationInfo {
        engine::RefPtr<spine::SkeletonAnimation> skeleton;
        int kind = 0;
    };

    ENGINE_CREATE_FUNC(PlayerAnimation)

    void lazyInit() override;
    void setFaceDirection(bool right) override;

    virtual spine::Slot* getSlotAttackBox();
    void showEffectJump();
    void showEffectInvisible();
    void endEffectInvisible();
    void showEffectSliding();
    void removeEffectSliding();
    void showEffectRevivie();
    void showEffectBuff(int kind);
    void endEffectBuff(int kind);
    // The hook goes behind the hero.
    void getHooked(engine::Node* hook);

    spine::SkeletonAnimation* getSlideEffect() const { return _slideEffect.get(); }
    const std::vector<AnimationInfo>& getBuffEffects() const { return _buffEffects; }

    engine::RefPtr<spine::SkeletonAnimation> _slideEffect;
    spine::Slot* _attackBoxSlot = nullptr;
    PlayerPhysics* _physics = nullptr;
    PlayerState* _state = nullptr;
    PlayerSound* _sound = nullptr;
    PlayerConfig* _config = nullptr;
    std::vector<AnimationInfo> _buffEffects;

protected:
    // A one-shot effect at the hero's feet on the hero's layer; it goes when its animation ends,
    // or at once when it cannot play. False when it could not play.
    bool showEffectOnce(const std::string& skeleton, const std::string& animation,
                        const std::function<void()>& onComplete = {});
    // A skeleton playing a looping animation as a child of the hero; null when it cannot play.
    spine::SkeletonAnimation* attachLoop(const std::string& skeleton, const std::string& animation);
    void setSkeletonOpacity(std::uint8_t opacity);

private:
    // The hero jumps all the time: each dust skeleton is made once and played again at a later
    // jump, so a jump makes no new node. A dust still playing when the next jump comes is left
    // to finish, and another one plays beside it, as with a new node.
    KeptEffects _jumpDust{kSmoke};
    // The slide dust between two slides: a hidden child of the hero, played again at the next.
    engine::RefPtr<spine::SkeletonAnimation> _idleSlideDust;
};
