#pragma once

#include <memory>

#include "enemies/EnemyAI.h"

namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The friendly floating spirit (type 112) holding up an extra life, an immortal shield or a
// checkpoint. A tap on it plays a rewarded video; a video watched to the end posts
// "show_popup_immortal" with where it floats and what it holds, and the stage grants the item and
// removes it. It cannot be hurt and does nothing else.
//
// A checkpoint ghost ("check_point", or "_CP" in its map name) is named "ghost_ads_check_point"
// and shows only while the hero holds exactly 2 of the stage's tokens (a trigger-made one from the
// start), going for good at the third. Life and immortal ghosts vanish when the hero dies.
class EnemyGhost : public EnemyAI {
public:
    static constexpr int kType = 112;
    static constexpr const char* kRewardEvent = "show_popup_immortal";
    static constexpr const char* kCheckpointNodeName = "ghost_ads_check_point";
    static constexpr const char* kItemsSkeleton = "enemy_ghost_items";
    static constexpr const char* kSavepointSkeleton = "enemy_ghost_savepoint";
    static constexpr const char* kTapImage = "ground.png";
    static constexpr float kTapWidth = 220.0f;
    static constexpr float kTapHeight = 245.0f;
    static constexpr float kSkeletonLift = 50.0f;
    static constexpr float kItemsLift = 220.0f;

    ENGINE_CREATE_FUNC(EnemyGhost)
    EnemyGhost();

    void lazyInit() override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void onEndContact(b2Fixture* other, b2Contact* contact) override;
    void faceToTarget() override;

    // What a tap does: the video, then the reward when it was watched.
    void onTap();

    bool isCheckpointKind() const { return _checkpointKind; }
    bool isImmortalKind() const { return _immortalKind; }
    BaseButton* getTapButton() const { return _tapButton; }
    spine::SkeletonAnimation* getItems() const { return _items; }

    bool _checkpointKind = false;
    bool _immortalKind = false;

protected:
    void onUpdate(float dt) override;

private:
    void readKind();
    void addTapButton();
    // The token rule of a checkpoint ghost.
    void followTokens();
    void onVideoClosed(bool watched);

    BaseButton* _tapButton = nullptr;
    spine::SkeletonAnimation* _items = nullptr;
    bool _removing = false;
    // Read at set-up: no supporters on weak devices.
    bool _weakDevice = false;
    // A video's completion finds the ghost through this; it expires with the ghost.
    std::shared_ptr<EnemyGhost*> _alive;
};
