#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "enemies/BossAI.h"
#include "enemies/BossReward.h"

class EnemyAttackBoxPhysics2;

struct RansuBossPhase {
    int activateAtHp = 0;  // percent of the configured hit points; the phase starts at or below it
};

struct RansuBossSkill {
    engine::ValueMap properties;
    engine::Rect attackBox;  // the boss's own space, x forward
    std::string animation;
    int phase = 0;  // the lowest phase in which it may be chosen
    float coolDown = 0.0f;
};

// The fourth boss (type 203, the single stage of zone 6): Ransu. Configured skills that unlock by
// hit-point phase, two attack boxes, and skeleton events that move it: a walk up to the hero
// ("start_move"), a dash ("start_dash"), a leap at the hero ("skill3"), a jump 600 px up out of
// reach ("start_up") and a drop onto the hero ("start_down"). Its "skill1" swings alternate
// between the animations "skill1" and "skill2", the first drawn at random. A wall ahead stops it.
// At its last hit point it stands frozen in a smaller body; the hit below that plays "die2", then
// the death "die3", then it pays out. While it is up in the air nothing reaches it: thrown
// weapons and dashes pass, and the hero's death does not send it back. No leap or air time
// outlives the attack that began it: when the attack ends, the body is back and a boss still up
// comes down as from "start_down".
class RansuBoss : public BossAI {
public:
    static constexpr int kType = 203;
    static constexpr float kWallCheck = 220.0f;
    static constexpr float kWallCheckInSkill = 350.0f;
    static constexpr float kAirHeight = 600.0f;

    ENGINE_CREATE_FUNC(RansuBoss)

    void lazyInit() override;
    void updateEnemy(float dt) override;
    bool checkInScreen() override;
    bool checkTargetOnVision() override;
    void faceToTarget() override;
    bool checkTargetOnAttackRange() override;
    void attackTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onLeaveState(int left, int entered) override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    void enableAttackBox() override;
    void disableAttackBox() override;
    void updateAttackBox() override;
    bool isDieByDash() override { return true; }
    void dropResources() override;
    void onPlayerEndAnimDie() override;

    // A ground fixture lies on the line that far ahead at half the body's height.
    bool bossCheckWall(float distance);

    EnemyAttackBoxPhysics2* getSecondAttackBox() const { return _secondAttackBox; }

    std::vector<RansuBossPhase> _phases;
    std::vector<RansuBossSkill> _skills;
    std::vector<float> _skillCooldowns;
    int _currentPhase = 0;
    int _currentSkill = 0;
    // Which swing the next "skill1" plays; empty until the first one.
    std::string _nextSwing;
    std::map<std::string, std::string> _skillSounds;
    float _skillWait = kWaitUntilHit;
    float _wallCheckDistance = kWallCheck;
    // Up in the air after "start_up".
    bool _hidden = false;
    // At its last hit point: the body has been made smaller.
    bool _dying = false;
    // From the choice of a leap until it takes off.
    bool _leapPending = false;
    EnemyAttackBoxPhysics2* _secondAttackBox = nullptr;

    // Its rewards, paid once when its death has played.
    BossReward _reward{BossReward::kRansuBoss};

protected:
    void onUpdate(float dt) override;
    bool validSkill(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _skills.size(); }
    // Which swing plays now, and which the next time.
    std::string nextSwingAnimation();
    // The drop onto the hero: over his body's x, 600 px down, in 0.25 s.
    void comeDown();
    // Horizontal speed towards the hero for a walk or a leap: `far` beyond 300 px, none under
    // 100 px, else 300.
    static float speedFor(float distance, float far);
    float heroBodyX() const;
    // No leap or air time outlives its attack: back down, or back to being hit.
    void endAttackMoves();

    bool _comingDown = false;
};
