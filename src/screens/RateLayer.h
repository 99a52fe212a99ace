#pragma once

#include <functional>
#include <string>

#include "src/ui/BaseLayer.h"

class BaseButton;

// The prompt that asks the player to rate the game, with three answers: no, dislike and rate. An
// answer stores the player's rating state ("rate_me"), reports it to analytics, opens the store
// page (rate only), closes the prompt and then runs the completion given at creation: the main
// menu passes none, the win screen the action the player chose there, which continues once the
// prompt is gone.
//
// One answer per prompt: the first one given is the only one. The rate button acts a moment after
// the touch; meanwhile the other buttons and the back key do nothing.
//
// "rate_me": -1 never answered, 1 answered no, 2 answered dislike, 5 rated (the prompt is not
// offered again). It only grows.
class RateLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Rate";
    static constexpr const char* kRateSetting = "rate_me";
    static constexpr int kNeverAnswered = -1;
    static constexpr int kAnsweredNo = 1;
    static constexpr int kAnsweredDislike = 2;
    static constexpr int kRated = 5;
    // The rate button acts this long after the touch.
    static constexpr float kRateClickDelay = 0.25f;

    // The answers and the action each reports.
    enum class Answer { NO = 2, DISLIKE = 1, RATE = 3 };

    // Null when the prompt cannot be built. The caller pushes it with the pause flag.
    static RateLayer* create(std::function<void()> completion);

    using BaseLayer::init;
    bool init(std::function<void()> completion);

    // Opens the game's page in the store app, or on the store's web site when the app link fails.
    static void rate();
    // After the click lock, the no answer (as a press of "btnNo"); nothing during the lock.
    bool onBackPressed() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    int getRateStateAtOpen() const { return _rateStateAtOpen; }
    bool isAnswered() const { return _answered; }

    RateLayer() = default;
    ~RateLayer() override = default;

private:
    static void wrapTitle(BaseButton* button, float width);
    // The rate button's delayed click is under way: the answer is given already.
    bool isRateUnderWay() const;
    void answer(Answer given);

    std::function<void()> _completion;
    int _rateStateAtOpen = kNeverAnswered;
    bool _answered = false;
    BaseButton* _btnNo = nullptr;  // children of the panel
    BaseButton* _btnDislike = nullptr;
    BaseButton* _btnRate = nullptr;
};
