#pragma once

#include "enemies/EnemyAI.h"
#include "world/GetObjectByRect.h"

// The suicide bomber (type 105): it runs at the hero like any enemy and, when its attack raises
// "explode", blows itself up: every enemy in the blast square ("explosive_radius" is the square's
// whole side) dies at once, the bomber with them (so it still drops its loot and counts as a
// kill), and the hero there is hit. Killed by the hero instead, its death's "die" event leaves a
// bomb that explodes with the same square a moment later.
class SuicideBomber : public EnemyAI {
public:
    static constexpr int kType = 105;
    static constexpr const char* kExplosionSound = "sounds/ingame/sfx_suicidebomber_explosion.mp3";
    static constexpr const char* kBlastSkeleton = "bomb_explode";
    // After its "die" event the bomb replaces it; after its blast the hidden node goes.
    static constexpr float kBombDelay = 0.2f;
    static constexpr float kRemoveDelay = 0.2f;
    // A bomb left by an interrupted blast starts this much higher.
    static constexpr float kBombLift = 20.0f;

    ENGINE_CREATE_FUNC(SuicideBomber)

    void lazyInit() override;
    void onSpineEvent(const std::string& eventName) override;

    // The blast over a square of that side around the bomber.
    virtual void attack(float side);

    const HitInfo& getBlastHitInfo() const { return _blastHitInfo; }
    bool hasSelfDestructed() const { return _selfDestructed; }

protected:
    // The attack's "explode": the self-destruction, or a bomb when it came outside the attack.
    void explode();
    // The death's "die": a bomb in its place a moment later.
    void leaveBomb();
    // A bomb at that point on the bomber's layer.
    engine::Node* newBomb(const engine::Vec2& position, float radius, float blastSize);

    GetObjectByRect _areaQuery;
    // What its own blast hands the hero.
    HitInfo _blastHitInfo;
    // It blew itself up: the death of its own blast leaves no bomb.
    bool _selfDestructed = false;
};
