#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "enemies/BossAI.h"
#include "enemies/BossReward.h"

struct SamuraiBossPhase {
    int activateAtHp = 0;  // percent of the configured hit points; the phase starts at or below it
};

struct SamuraiBossSkill {
    engine::ValueMap properties;  // the whole entry, for the projectile's keys
    engine::Rect attackBox;       // the boss's own space, x forward
    std::string animation;
    int phase = 0;  // the lowest phase in which it may be chosen
    float coolDown = 0.0f;
};

// The first boss (type 200, the last stage of zone 1): configured skills that unlock by hit-point
// phase, told apart by their animation: "skill2" dashes, "skill3" throws a blade (SamuraiBossSkill3)
// and the skeleton event "creat_fire" starts a fire wave (SamuraiBossSkill4) whatever carries it;
// any other is a plain blow of the attack box. Between skills it only swings its normal attack: from
// the start until it is first hit, for "delay_time_skill" seconds after each skill (a hit shortens
// that), and after the hero's death until the next hit. The fourth skill's box is the reach of the
// normal attack.
class SamuraiBoss : public BossAI {
public:
    static constexpr int kType = 200;

    ENGINE_CREATE_FUNC(SamuraiBoss)

    void lazyInit() override;
    void updateEnemy(float dt) override;
    bool checkTargetOnAttackRange() override;
    void attackTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    void dropResources() override;
    void onPlayerEndAnimDie() override;

    // The blade of "skill3" and the fire wave; nothing during the boss's death. Null when nothing
    // was thrown.
    engine::Node* createProjectTile();
    engine::Node* createFire();

    const std::vector<SamuraiBossPhase>& getPhases() const { return _phases; }
    const std::vector<SamuraiBossSkill>& getSkills() const { return _skills; }

    std::vector<SamuraiBossPhase> _phases;
    std::vector<SamuraiBossSkill> _skills;
    std::vector<float> _skillCooldowns;
    int _currentPhase = 0;
    int _currentSkill = 0;
    // The blade's settings: taken from the chosen skill by the first blade, then kept.
    engine::Vec2 _bulletOffset;
    engine::Vec2 _bulletVelocity;
    std::vector<engine::Vec2> _bulletShape;
    std::map<std::string, std::string> _skillSounds;
    float _dashSpeed = 0.0f;
    float _skillWait = kWaitUntilHit;
    float _delayTimeSkill = 0.0f;

    // Its rewards, paid once when its death has played.
    BossReward _reward{BossReward::kSamuraiBoss};

protected:
    void onUpdate(float dt) override;
    bool validSkill(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _skills.size(); }
    bool dyingOrDead() const;
};
