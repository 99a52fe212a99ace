#pragma once

#include <string>

#include "src/ui/BaseLayer.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The popup that ends a lost run, over a fully black background: the defeat animation, then the
// run's kills, deaths, gold and gems with Home and Retry. Retry plays the stage again after an
// interstitial; away from the boss stages it first offers the weapon offer of the new run (one
// retry in two where the stage offers a weapon) or two extra lives for a rewarded video. The
// screen records nothing of the run; it counts the loss of a downloaded test map.
//
// Home and Retry act once, and only the first of them pressed acts at all.
class LoseLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Lose";
    static constexpr const char* kSkeleton = "ui_end_game";
    static constexpr const char* kLoseAnimation = "lose";
    static constexpr const char* kSound = "sfx_gameover.mp3";
    static constexpr const char* kExtraLivesEvent = "show_anim_life";
    static constexpr int kExtraLives = 2;
    static constexpr float kDelayedRelease = 0.25f;
    static constexpr float kPressZoom = 0.1f;

    // The run's counters. Null when building fails; the caller pushes it with the pause flag.
    static LoseLayer* create(int kills, int gold, int deaths, int gems);

    // One result line: "titleLable" (the title and ":", right-aligned on the line's origin) and
    // "textValue".
    engine::Node* createLine(const std::string& title, const std::string& value);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    // Consumed: the screen leaves only by its buttons.
    bool onBackPressed() override { return true; }

    using BaseLayer::init;
    bool init(int kills, int gold, int deaths, int gems);

    // Whether the results (the panel with Home and Retry) are showing.
    bool showsResults() const;
    bool isLeaving() const { return _leaving; }

    engine::Node* _parentNode = nullptr;
    BaseButton* _btnHome = nullptr;
    BaseButton* _btnRetry = nullptr;
    engine::Label* _loseLabel = nullptr;
    spine::SkeletonAnimation* _loseSkeleton = nullptr;
    // Kills, deaths, gold, gems.
    engine::Node* _lines[4] = {nullptr, nullptr, nullptr, nullptr};

    LoseLayer() = default;
    ~LoseLayer() override = default;

private:
    void addResultLines(int kills, int gold, int deaths, int gems);
    void wireButtons();
    void addDefeat();
    void showResults();
    void goHome();
    void retry();
    void retryAfterInterstitial();
    // The extra-lives popup over this screen.
    void offerExtraLives();

    bool _leaving = false;
    bool _videoPending = false;
};
