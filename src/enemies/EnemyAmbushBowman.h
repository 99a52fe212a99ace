#pragma once

#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "enemies/EnemyBowman.h"

// The bowman in ambush (type 103): it sits hidden behind a cover, out of reach of every weapon,
// stands up to shoot while the hero is within its attack rectangle, stays up for
// "delay_to_deactive" seconds once the hero has left, sits down again ("inactive") and waits
// "delay_to_active" seconds before it may walk off to look for the hero.
class EnemyAmbushBowman : public EnemyBowman {
public:
    static constexpr int kType = 103;
    static constexpr const char* kCoverFrame = "deco11";

    ENGINE_CREATE_FUNC(EnemyAmbushBowman)

    void lazyInit() override;
    void updateEnemy(float dt) override;
    void onEndAnimation(int state) override;
    bool checkTargetOnAttackRange() override;
    void onInScreen() override;
    void updateTargetOutVision() override;

    // Hidden: the idle state sits, and the body takes no contact.
    virtual void setHidingOrIdle(bool hide);
    // The hide or unhide delay ran out.
    virtual void checkDelayTime();

    bool isHiding() const { return _hiding; }
    bool isOutOfSightActive() const { return _outOfSightActive; }
    float getDelayTimer() const { return _delayTimer; }
    engine::Sprite* getCoverSprite() const { return _coverSprite.get(); }

protected:
    bool _outOfSightActive = true;
    bool _hiding = false;
    float _delayTimer = 0.0f;
    float _delayToActive = 0.0f;
    float _delayToDeactive = 0.0f;
    engine::RefPtr<engine::Sprite> _coverSprite;
};
