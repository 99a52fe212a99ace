#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "objects/PlayerBuff.h"
#include "progression/SkinManager.h"
#include "world/GetObjectByRect.h"
#include "world/HitInfo.h"
#include "world/PhysicsComponent.h"

class PlayerAnimation;
class PlayerAttackBoxPhysics;
class PlayerConfig;
class PlayerControl;
class PlayerState;
class SoundComponent;

// The hero's driving component, attached under PhysicsComponent::kName; the enemy factory keeps it
// as every enemy's target. It owns the hero's capsule body and moves it by the touch commands:
// running, the double jump, falling and the wall slide, with the list of grounds the hero stands
// on. It hosts the hero's actions and skills (sword and throw, bomb, dash, invisibility, time
// stop, buffs, the stage-end walk), the one way to hurt the hero (takeDamage) and the revival.
//
// The hero is one node with seven components: PlayerConfig, this, PlayerControl, PlayerState,
// PlayerAnimation and PlayerSound, added by the stage scene, and the sword box
// PlayerAttackBoxPhysics ("AttackBoxComponent") that this component adds itself.
//
// While disabled (the stage scene disables it at the hero's death until the controls come back)
// it does no work in its frame. Every change of the body inside a physics step waits for the end
// of the step.
class PlayerPhysics : public PhysicsComponent {
public:
    // Falling faster than this (px/s, downwards) is a fall; only such a fall slides down walls.
    static constexpr float kFallSpeed = -100.0f;
    static constexpr float kOutOfWorldY = -100.0f;
    static constexpr int kMaxJumps = 2;
    static constexpr float kTimeStopSeconds = 10.0f;
    static constexpr int kBossSwordDamage = 10;
    // The tag of the action that ends the invisibility when its time is up.
    static constexpr int kInvisibleActionTag = 0;
    static constexpr std::uint16_t kMask = 0x00EC;  // ground, object, bomb or rock, pick-up
    static constexpr std::uint16_t kSpecialGroundMask = 0x0077;  // moving, dropping, hidden grounds

    ENGINE_CREATE_FUNC(PlayerPhysics)
    PlayerPhysics();

    void lazyInit() override;
    void onExit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    void onPreSolve(b2Fixture* other, b2Contact* contact, const b2Manifold* oldManifold) override;

    // ---- movement
    // -1 left, 0 stop, +1 right; applied by the next frames.
    virtual void setMove(int direction);
    // True when the hero jumped; twice before touching ground again.
    virtual bool jump(bool unused);
    virtual void jumpWithVelocity(const engine::Vec2& velocity);
    // ---- actions and skills
    virtual void thowShuriken();
    virtual void thowBom();
    // A sword swing when an enemy is within reach in front, else a throw.
    virtual void doAttack();
    virtual void dash();
    virtual void invisible();
    virtual void useTimeStop();
    // The hero reached the end gate (half its width): the landing starts the end and the walk.
    virtual void hitEndGame(float halfWidth);
    // ---- ground
    virtual bool isOnGround();
    // On ground, and none of the grounds touched is a special (moving, dropping, ...) one.
    virtual bool isOnStaticGround();
    virtual void setGravityScale(float scale);
    virtual void setMoveSpeed(float speed);
    // ---- damage and buffs
    // The one way to hurt the hero: any accepted hit kills (see the refusals in the source).
    virtual void takeDamage(const HitInfo& hit);
    virtual void enableAttackBox();
    virtual void disableAttackBox();
    // Adds a buff, or renews the running one of its kind (its effect shown again when asked).
    virtual void takeBuff(const PlayerBuffStatus& status, bool show);
    virtual void removeAllBuffs();
    // ---- steps of the frame and of the contacts
    virtual void handleContactGround(b2Fixture* ground, b2Contact* contact);
    virtual void handleEndContactGround(b2Fixture* ground);
    virtual bool checkFallingOutScreen();
    virtual void cancelDash();
    virtual void updateMoving();
    virtual void updateSliding();
    virtual void updateSkillInvisible(float dt);
    virtual bool canSliding();
    virtual bool checkHitWall();
    virtual void updateSpeed();
    virtual void onSpineEvent(const std::string& name);
    virtual void onEndAnimation(int state);
    virtual void endGame();
    virtual void updateAttackBox();
    virtual void updateBuff(float dt);
    virtual void updateBtnCheckPoint();

    // ---- not virtual
    engine::Node* createShuriken();
    engine::Node* createBomb();
    bool isImmortal();
    void cancelInvisible();
    bool isPlayerDie();
    bool isPlayerRevival() const { return revived; }
    // The soul boss grabs the hero (side 1: pulled to the right) and lets go.
    void getHooked(int side, engine::Node* hook);
    void endHooked();
    void reviveInPosition(const engine::Vec2& position);
    // Equips a thrown weapon by name for the rest of the stage.
    void setSkinInfo(const std::string& weaponName);

    // ---- state, read and written by the hero's siblings and the level
    PlayerConfig* config = nullptr;
    PlayerState* state = nullptr;
    PlayerControl* control = nullptr;
    PlayerAnimation* animation = nullptr;
    SoundComponent* sound = nullptr;
    PlayerAttackBoxPhysics* attackBox = nullptr;
    // Ground fixtures touched as floor. After the stage end has destroyed the body only their
    // number is read: the fixtures may be gone.
    std::vector<b2Fixture*> groundContacts;
    // The body's box in the parent's space, for the enemies' vision and attack tests.
    engine::Rect bodyRectInParent;
    engine::Rect bodyRect;
    float targetVelocityX = 0.0f;
    float invisibleDetectTimer = 0.0f;
    int moveDirection = 0;
    // The hero's own count: one less per accepted hit.
    int lives = 0;
    int bossGemChance = 20;
    int bossItemChance = 5;
    // Above 0: the running speed is this percentage of the normal one.
    float groundSlowPercent = 0.0f;
    bool controlEnabled = true;
    bool endingStage = false;
    bool invisibleActive = false;
    bool dashing = false;
    int jumpCount = 0;
    bool sliding = false;
    engine::Size bodySize;
    std::vector<b2Fixture*> capsuleFixtures;
    std::vector<PlayerBuffStatus> buffs;
    ShurikenInfo weapon;
    bool vulnerable = true;
    bool revived = false;
    bool nearCheckpointBlocker = false;
    HitInfo weaponHit;
    GetObjectByRect objectQuery;

protected:
    void onUpdate(float dt) override;
    int currentState() const;
    // The node's place on the body for the state and the facing.
    engine::Vec2 nodeOffset() const;
    void addShuriken();
    // The invisibility's smoke, translucency and timer (once per use).
    void startInvisibleEffect();
    // The state machine left a state: what that state began ends, once, whatever replaced it.
    void onLeaveState(int left, int entered);
    // The ends of the dash, the hide and the time stop, each at most once per use, by their
    // animation's end or by the state that cut them short (`entered`, the state the hero goes to).
    void endDash(int entered);
    void endHide(int entered);
    void endTimeStop(int entered);
    // Whether the control comes back to the player when a skill ends for that state: not for a
    // death, a hook, another skill that holds the hero, or the stage end.
    bool givesControlBack(int entered) const;
    // The end animation reached its event or its end: the interstitial, then "victory" (once).
    void showVictory();
    // The death animation reached "end_die" or its end: "player_end_anim_die" shortly after (once
    // per death).
    void reportDeathAnimationEnd();
    // Whether an enemy fixture lies in the rectangle (pixels).
    bool enemyInRect(const engine::Rect& rect);

    bool _invisibleEffectStarted = false;
    // A hide or a time stop holds the control until it ends.
    bool _hiding = false;
    bool _stoppingTime = false;
    bool _victoryShown = false;
    bool _deathReported = false;
};
