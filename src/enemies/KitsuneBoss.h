#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "enemies/BossAI.h"
#include "enemies/BossReward.h"

class EnemyAttackBoxPhysics2;

struct KitsuneBossPhase {
    int activateAtHp = 0;  // percent of the configured hit points; the phase starts at or below it
    int chargeSpeed = 0;   // read, not used
    int moveSpeed = 0;     // read, not used
};

struct KitsuneBossSkill {
    engine::ValueMap properties;
    engine::Rect attackBox;  // the boss's own space, x forward
    std::string animation;
    int phase = 0;        // the one phase in which it may be chosen
    int consecutive = 0;  // read, not used
    float coolDown = 0.0f;
    int repeat = 0;  // attacks in a run; 0 and 1 both give one
};

struct KitsuneSkillState {
    int phase = 0;
    float timeLeft = 0.0f;  // before the skill may be chosen again
    int repeat = 0;         // read, not used
};

// The third boss (type 202, the single stage of zone 4): the fox. Hit-point phases and skills
// played in runs of repeats, two attack boxes, and one transfiguration: when its second phase
// begins it turns from its first form ("boss_kitesune_holly") into its second
// ("boss_kitesune_woman", a slimmer body); below half of its hit points it cannot be hurt until
// that has begun. A skill belongs to exactly one phase and its cooldown runs only in that phase.
// Known animations: "normal_attack_2" (a sword blow from 480 px on, during which it does not turn),
// "tail_attack_2" (a rush at 600 px/s up to the hero, untouchable meanwhile), "tail_attack"
// (rocks fall when it ends); any animation may raise "end_skull" (nine skulls from the skull
// slots) and "start _rock" / "end_rock" (poison smoke under it). It heals 100 hit points when the
// hero's death has played, never past its configured hit points.
class KitsuneBoss : public BossAI {
public:
    static constexpr int kType = 202;
    static constexpr const char* kFirstForm = "boss_kitesune_holly";
    static constexpr const char* kSecondForm = "boss_kitesune_woman";
    static constexpr int kFirstSkullTag = 10001;
    static constexpr int kSkullCount = 9;
    // Map objects that go with the boss.
    static constexpr int kObjectIds[] = {15, 37};
    static constexpr int kRockCount = 9;
    static constexpr float kFirstRockX = 3800.0f;
    static constexpr float kRockSpacing = 300.0f;
    // The second phase cannot start above half, where the boss stops taking hits untransformed.
    static constexpr int kLowestSecondPhase = 50;

    ENGINE_CREATE_FUNC(KitsuneBoss)

    void lazyInit() override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    bool isDieByDash() override { return true; }
    void onEnemyDie() override;
    void dropResources() override;
    bool checkTargetOnAttackRange() override;
    void updateEnemy(float dt) override;
    void attackTarget() override;
    void faceToTarget() override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onLeaveState(int left, int entered) override;
    void enableAttackBox() override;
    void disableAttackBox() override;
    void updateAttackBox() override;
    void onPlayerEndAnimDie() override;

    void createSkull();
    engine::Node* createSmokePoison();
    void createRock();

    EnemyAttackBoxPhysics2* getAttackBox2() const { return _attackBox2; }

    std::vector<KitsuneBossPhase> _phases;
    std::vector<KitsuneBossSkill> _skills;
    std::vector<KitsuneSkillState> _skillStates;
    std::vector<int> _repeatsLeft;
    int _currentPhase = 0;
    int _currentSkill = 0;
    bool _transforming = false;
    bool _transformed = false;
    bool _rockSkillActive = false;
    int _nextSkullTag = kFirstSkullTag;
    std::map<std::string, std::string> _skillSounds;
    EnemyAttackBoxPhysics2* _attackBox2 = nullptr;
    // The rocks' fall in turn, one timed step a rock, made at the first rock skill.
    std::vector<engine::RefPtr<engine::Action>> _rockFall;

    // Its rewards, paid once when its death has played.
    BossReward _reward{BossReward::kKitsuneBoss};

protected:
    bool validSkill(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _skills.size(); }
    bool currentSkillIs(const char* animation) const;
    void startTransfiguration(bool fromHit);
    // The second form takes over: its body, its skeleton and its run. Once per change, when the
    // change's state is left (its animation's end, or a time stop cutting it short).
    void finishTransfiguration();
    void tailRush();
    void spawnRock(int i);
};
