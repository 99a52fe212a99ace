#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "objects/PlayerBulletPhysics.h"

namespace engine {
class Sprite;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}

// The base of every enemy and boss projectile: the hero's thrown weapon turned against the hero.
// It flies straight without gravity, hurts the hero on contact, is spent on the hero and on
// ground, and leaves the stage when it leaves the screen. Enemy bodies and other enemy attacks
// are not in its way: it passes through them (its own shooter's body too). Its creator sets the
// shape (a radius or a polygon), the velocity and the hit before the projectile's one-time
// initialisation; each kind draws its own picture.
//
// A projectile made by a ProjectilePool goes back there when it leaves the stage, parked with what
// its life built (body, picture, streak, skeleton), and a later shot takes it again: it is then
// set up as a new one is, and its life starts over at the next frame, as a new one's first update
// comes at the frame after its shot. Each kind puts its own state back (resetForReuse) and stops
// what it runs (onPark); what it builds it keeps and shows again.
class EnemyBulletPhysics : public PlayerBulletPhysics {
public:
    static constexpr std::uint16_t kMask = 0x0027;  // player, enemy, ground, enemy attack

    ENGINE_CREATE_FUNC(EnemyBulletPhysics)
    EnemyBulletPhysics();
    ~EnemyBulletPhysics() override;

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void initImage() override;

    bool isSpent() const { return _spent; }

    // ---- reuse, for ProjectilePool
    bool isPooled() const { return _pooled; }
    bool isParked() const { return _parked; }
    // Made by the pool: it will live many lives, so the room for what it touches is made now,
    // with the projectile, rather than at its first touch in some later life.
    void markPooled();
    // Out of play: hidden with its streak (emptied), its body out of the physics with no shape
    // and no speed, its actions stopped, its tag and name gone.
    void park();
    // Back in play, its state as a new one's and its node as a new node is (shown, unscaled,
    // unturned); the life starts at the next frame.
    void rearm();
    // What a life builds, built beforehand for a projectile that waits parked for its first shot:
    // the body and the kind's kept images. Its one-time initialisation then counts as done.
    void buildForPool();

protected:
    void onUpdate(float dt) override;
    void initBody() override;
    void removeFromStage() override;
    // False while parked, and in the frame in which it was taken from the pool; at the frame after,
    // the one-time initialisation runs again (the life starts over) before it counts as flying.
    bool inFlight();
    // The kind's state back to a new one's (each kind calls its base first).
    virtual void resetForReuse();
    // The kind stops what it runs (skeleton tracks, listeners) when it is parked.
    virtual void onPark() {}
    // The kind's images of a life, built ahead for buildForPool.
    virtual void buildKeptImages() {}

    void buildFlyingBody();
    // Hidden now; the node and its trail leave after the step, once.
    void spend();
    // The picture (when there is one) on the projectile and a thin 0.07 s streak of that texture
    // on its layer, half the picture behind the centre, at the tail.
    void showWithStreak(engine::Sprite* picture, const char* streakTexture);
    // For a projectile back from the pool: shows its kept picture and streak again, as
    // showWithStreak shows new ones; false when it kept none.
    bool showKeptStreak();
    // A skeleton of that name from the cache at scale 1 on the node, or null when there is none: the
    // one an earlier life kept, shown again at that position, else a new one (named childName).
    spine::SkeletonAnimation* addSkeleton(const std::string& name, const engine::Vec2& position = engine::Vec2::ZERO,
                                          const std::string& childName = std::string());
    // Starts the skeleton's animations (playAnimations) as a new skeleton starts them. A new
    // skeleton's clock first moves at the frame after it was made, while a kept one's moves in this
    // frame already (its frame slot comes after the projectile's): a kept one starts at the
    // projectile's next update, which comes before its clock's.
    void startAnimations();
    virtual void playAnimations(spine::SkeletonAnimation* skeleton);
    // Runs that action of the projectile's own (made once by the caller, run again each life).
    void runOwnAction(engine::Action* action);
    // The projectile's own action that takes it off the stage (made once, run again each life).
    engine::Action* removalAction();
    // A number that changes with each life, so that what an earlier life queued does not reach the
    // next one.
    std::uint32_t life() const { return _life; }

    engine::RefPtr<engine::Sprite> _picture;
    engine::RefPtr<spine::SkeletonAnimation> _skeleton;

private:
    bool _pooled = false;
    bool _parked = false;
    bool _relaunchPending = false;
    // The streak it kept records no point in the frame its life starts over: a new streak records
    // its first one at the frame after.
    bool _streakWaitsAFrame = false;
    std::uint64_t _armedFrame = 0;
    std::uint32_t _life = 0;
    // The skeleton was made in this initialisation, not kept from an earlier life.
    bool _skeletonIsNew = false;
    // A kept skeleton's animations start at the next update.
    bool _animationsWait = false;
    engine::RefPtr<engine::Action> _removal;
};
