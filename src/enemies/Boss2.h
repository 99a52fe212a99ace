#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "enemies/BossAI.h"
#include "enemies/BossReward.h"

namespace spine {
class SkeletonAnimation;
}

struct Boss2Phase {
    int activateAtHp = 0;  // percent of the configured hit points; the phase starts at or below it
    int chargeSpeed = 0;   // read, not used
};

struct Boss2Skill {
    engine::ValueMap properties;  // the whole entry, for the soul's keys
    engine::Rect attackBox;       // the boss's own space, x forward
    engine::Rect skillBox;        // read, not used
    std::string animation;
    bool portal = false;
    int phase = 0;  // the lowest phase in which it may be chosen
    float coolDown = 0.0f;
    float chargeSpeed = 0.0f;  // not 0: the skill is a dash
    float duration = 0.0f;     // read, not used
};

// The second boss (type 201, the last stage of zone 2): hit-point phases and five configured moves,
// known by their place in the list: 0 the meteor rain ("death_ball"), 1 the fire ball out of a
// portal ("death_penalty" with "portal"), 2 a dash (a skill with a "charge_speed"), 3 the soul
// that hooks the hero ("death_penalty"), 4 the normal attack, whose box is the reach while skills
// wait. Its blows, meteors and fire ball kill through a dash and invisibility. A hooked hero is
// dragged to within 200 px of the boss, struck with skill 3's attack and let go 1.5 s later; that
// release is never lost: it comes early when the meteors are cut short, when the boss dies, when
// the hero's death has played and when the boss goes. Its death leaves the hero unhurtable (its
// projectiles see that and go) and opens the arena's gates (the map objects with ids 8 and 9).
class Boss2 : public BossAI {
public:
    static constexpr int kType = 201;
    static constexpr const char* kFireBallName = "fire_ball_boss2_skill";
    static constexpr const char* kGhostSkeleton = "namahage_boss_ghost";
    static constexpr const char* kPortalSkeleton = "namahage_boss_portal";
    // The fire-ball skill stays blocked while its fire ball lives.
    static constexpr float kFireBallBlocked = 2147483648.0f;
    static constexpr float kFireBallCooldown = 11.0f;
    // Meteors fall within the arena only.
    static constexpr float kMeteorLeftBound = 1290.0f;
    static constexpr float kMeteorRightBound = 4440.0f;
    static constexpr int kMeteorsEachSide = 20;
    static constexpr float kDragSpeed = 1000.0f;
    static constexpr float kDragStopDistance = 200.0f;
    static constexpr float kReleaseSeconds = 1.5f;
    static constexpr int kGateIds[] = {8, 9};

    ENGINE_CREATE_FUNC(Boss2)
    Boss2();
    ~Boss2() override;

    void lazyInit() override;
    void die() override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    void onEnemyDie() override;
    void dropResources() override;
    bool checkTargetOnAttackRange() override;
    void updateTargetInVision() override;
    void updateTargetOutVision() override;
    void updateMoving() override;
    void updateEnemy(float dt) override;
    void onSpineEvent(const std::string& eventName) override;
    void onEndAnimation(int state) override;
    void onPlayerEndAnimDie() override;

    using EnemyAI::attackTarget;
    // Attacks with the skill k (0: the one the range test chose).
    void attackTarget(int k);
    // The soul, the meteor rain and the fire ball's portal; nothing once the boss is dead. Null
    // when nothing was made.
    engine::Node* createSoul();
    void createMetor();
    engine::Node* createFireBall();
    // The soul has hooked the hero: the drag begins.
    void hookedPlayer();
    void endWait(bool unused);
    void resetSkill();

    bool isReleasePending() const { return _releasePending; }

    std::vector<Boss2Phase> _phases;
    std::vector<Boss2Skill> _skills;
    std::vector<float> _skillCooldowns;
    int _currentPhase = 0;
    int _currentSkill = -1;
    // The soul's flight and outline: taken from the soul skill by the first soul, then kept.
    engine::Vec2 _bulletVelocity;
    std::vector<engine::Vec2> _bulletShape;
    engine::RefPtr<spine::SkeletonAnimation> _hookGhost;
    std::map<std::string, std::string> _skillSounds;
    float _dashSpeed = 0.0f;
    float _skillWait = kWaitUntilHit;
    bool _pullingHero = false;
    bool _chargeSkillActive = false;
    bool _summonFacingRight = true;

    // Its rewards, paid once when its death has played.
    BossReward _reward{BossReward::kBoss2};

protected:
    void onUpdate(float dt) override;
    bool bossDead() const;
    bool validSkill(int index) const { return index >= 0 && static_cast<std::size_t>(index) < _skills.size(); }
    void restartCooldown(std::size_t index);
    void dragHero();
    void spawnMetor(int i, bool left);
    // Ends a drag at once: the hero stops and the ghost goes (he is let go by releaseHero).
    void stopDrag();
    // Lets the hero go now when a release is pending or a drag holds him.
    void releaseHero();
    void turnFireBallToHero();
    // A portal made now, opening at once; null without its skeleton.
    spine::SkeletonAnimation* openNewPortal(engine::Node* parent);
    // The boss's portal opens: "appear", then the fire ball (portalOpened).
    void openPortal();
    void portalOpened(spine::SkeletonAnimation* portal);

    bool _releasePending = false;
    // The meteors' fall in turn, one timed step a meteor, made at the first rain.
    std::vector<engine::RefPtr<engine::Action>> _meteorRain;
    // The hero's release after the drag's blow, made at the first hook.
    engine::RefPtr<engine::Action> _release;
    // The fire ball's portal, made at the first fire ball and opened again at each.
    engine::RefPtr<spine::SkeletonAnimation> _portal;
    engine::RefPtr<engine::Action> _portalOpen;
    bool _portalOpening = false;
};
