#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "enemies/EnemyAI.h"

// What the four bosses share over the enemy brain: hits report the boss bar, the death locks the
// pause button and pays out when its animation has played (the brain does both for a boss), and
// the end of the hero's death animation reaches onPlayerEndAnimDie, which each boss answers by
// going back to where it was placed. It also holds the small steps of their fights: the
// configured lists of phases and skills, the skill boxes tested against the hero, the cooldowns
// and the wait before skills.
class EnemyAttackBoxPhysics2;

class BossAI : public EnemyAI {
public:
    // A fresh boss uses only its normal attack until it is first hit; so does one whose hero died.
    static constexpr float kWaitUntilHit = 2147483648.0f;

    BossAI();
    ~BossAI() override;

    bool isBoss() override { return true; }
    // The hero's death animation has ended.
    virtual void onPlayerEndAnimDie();

    // The entries of a configured list ("phases", "skills"), each a map, in order. A key of
    // `carried` that an entry lacks takes the value of the entry before it; the first entry has
    // none to take (it reads as absent, so 0). Empty unless the value is a list; entries that are
    // not maps count as empty maps.
    static std::vector<engine::ValueMap> readEntries(const engine::Value& list, const std::vector<std::string>& carried);
    // The typed values of one entry; the fallback when the key is absent.
    static int intOf(const engine::ValueMap& entry, const std::string& key, int fallback = 0);
    static float floatOf(const engine::ValueMap& entry, const std::string& key, float fallback = 0.0f);
    static bool boolOf(const engine::ValueMap& entry, const std::string& key, bool fallback = false);
    static std::string stringOf(const engine::ValueMap& entry, const std::string& key);
    // A rectangle text of four comma-separated numbers; zero otherwise.
    static engine::Rect rectOf(const engine::ValueMap& entry, const std::string& key);
    static const engine::Value& valueOf(const engine::ValueMap& entry, const std::string& key);
    // Whether a node on the map layer lies outside the map: below its bottom edge, or beyond any
    // edge of the stage's content (the map layer's parent) when that has a size.
    static bool outsideMap(const engine::Node* node);

protected:
    // The rectangle of the boss's own space, moved into its parent's, meets the hero's body.
    bool reachesHero(const engine::Rect& box) const;
    // Back to where the boss was placed; the body follows the node.
    void returnToStart();
    // Each positive cooldown and a positive wait go down by the frame time (they may end a little
    // below 0).
    static void countDown(std::vector<float>& cooldowns, float& wait, float dt);
    // The attack state plays this animation from its next start.
    void setAttackAnimation(const std::string& name);
    std::string attackAnimation() const;
    // One phase on when the hit points have come down to the next phase's threshold (percent of
    // the configured hit points); at most one a call.
    template <class Phase>
    void advancePhase(const std::vector<Phase>& phases, int& currentPhase) const {
        const std::size_t next = static_cast<std::size_t>(currentPhase) + 1;
        if (currentPhase < 0 || next >= phases.size()) return;
        if (getHPPercent() <= static_cast<float>(phases[next].activateAtHp)) ++currentPhase;
    }
    // ---- the hits of the bosses that take them their own way
    // Whether a hit's chance (percent) succeeds: a draw from 0 to 99 below it.
    static bool rolls(float chance);
    // The hit's damage after its critical roll; a slow roll that succeeds slows the boss for 1 s.
    int rollDamageAndSlow(const HitInfo& hit);
    // Where a hit shows on the body: at the contact point's height above the feet, or half the
    // body's height without a point.
    float hitEffectHeight(const engine::Vec2& contactPoint);

    // ---- the second attack box of the bosses that carry one
    // The node's box under EnemyAttackBoxPhysics2::kName (made when there is none), initialised,
    // hurting with the record and switched off.
    EnemyAttackBoxPhysics2* attachSecondAttackBox(const HitInfo& hit);
    // The box takes the skeleton's slot "attack_box2" (mirrored with the facing) while it is on:
    // any polygon the slot has, or only one of 3 to 8 points. False when it took nothing.
    bool shapeSecondAttackBox(EnemyAttackBoxPhysics2* box, bool anyPolygon);
    static void switchOffBox(PhysicsComponent* box);

    // The layer the boss stands on (its node's parent), or null.
    engine::Node* layer() const { return _owner ? _owner->getParent() : nullptr; }
    // The hero's body position, or the node's own when there is no hero.
    engine::Vec2 heroPosition() const;
};
