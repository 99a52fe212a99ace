#pragma once

#include <memory>
#include <string>

#include "enemies/EnemyAI.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The friendly character (type 117) that gives one random prize for a rewarded video. Near the
// hero it shows a board of the five prizes with a "REWARD" button; a tap on the button or on the
// character plays the video, and a watched one draws a prize from 1 to 5 for the prize roulette,
// after which the character leaves the stage. It cannot be hurt, never attacks, and stands on the
// ground (its gravity stays on).
//
// Both buttons go dead from the tap until the video closes, so one video pays one prize; a video
// not watched gives them back.
class EnemyShinu : public EnemyAI {
public:
    static constexpr int kType = 117;
    static constexpr const char* kSpinSkeleton = "supporter_spin";
    static constexpr const char* kBoardImage = "bar_shinu.png";
    static constexpr const char* kSlotImage = "square_shinu.png";
    static constexpr const char* kWatchImage = "btn_watch_ads_new.png";
    static constexpr const char* kTapImage = "ground.png";
    static constexpr const char* kWatchTitle = "REWARD";
    static constexpr const char* kPrizeEvent = "suppoter_ev";
    // The board shows while the hero stands closer than this.
    static constexpr float kBoardReachX = 95.0f;
    static constexpr float kBoardReachY = 180.0f;
    static constexpr float kScale = 1.25f;
    static constexpr float kBoardScale = 0.55f;
    static constexpr float kSpinScale = 0.75f;

    ENGINE_CREATE_FUNC(EnemyShinu)
    EnemyShinu();

    void lazyInit() override;
    void hit(HitInfo& hit, const engine::Vec2& contactPoint) override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void faceToTarget() override;

    // The board, once.
    void createPopup();
    // One prize of the board: its square, the icon, and "X" with the count.
    engine::Node* createItem(const std::string& icon, int count, float iconScale);
    // The analytics report of a prize, with where the character stands in tiles.
    void sendEvent(int prize);
    // What a tap on either button does.
    void watch();

    engine::Sprite* getPopup() const { return _popup; }
    spine::SkeletonAnimation* getSpinEffect() const { return _spinEffect; }
    BaseButton* getTapButton() const { return _tapButton; }
    BaseButton* getWatchButton() const { return _watchButton; }

protected:
    void onUpdate(float dt) override;

private:
    void onVideoClosed(bool watched);
    void setButtonsEnabled(bool enabled);
    void leave();

    engine::Sprite* _popup = nullptr;
    spine::SkeletonAnimation* _spinEffect = nullptr;
    BaseButton* _tapButton = nullptr;
    BaseButton* _watchButton = nullptr;
    bool _leaving = false;
    // Completions that outlive the character (a video, the prize popup) find it through this.
    std::shared_ptr<EnemyShinu*> _alive;
};
