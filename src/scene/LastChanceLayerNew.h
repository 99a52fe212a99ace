#pragma once

#include <string>

#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
}
class BaseButton;

// The offer over the stage when the hero has died with no life left: ten seconds to continue the
// run for a rewarded video, for gold or for gems, the offers depending on how many last chances
// the run has left (the offer index, 5 for the first of a run, then 4 to 1). Closing it, the back
// key or the clock running out refuse it.
//
// Whatever the player chose, the popup ends once: on the next frame it pops itself and posts
// "last_chance" with {"type", "lives"}, which the stage turns into a revival or the lose screen.
// The clock stands still while the popup is covered (the message box, the shop) and while its own
// video is playing: a player watching the video is accepting the offer.
class LastChanceLayerNew : public BaseLayer {
public:
    static constexpr const char* kSceneName = "LastChanceNew";
    static constexpr const char* kOutcomeEvent = "last_chance";
    static constexpr const char* kSendEventKey = "sendEvent";
    static constexpr float kOfferSeconds = 10.0f;
    static constexpr float kDelayedRelease = 0.25f;
    static constexpr float kPressZoom = 0.1f;
    static constexpr const char* kFreeTitleColor = "fff8cf";
    static constexpr const char* kGoldImage = "btn_green";
    static constexpr const char* kGemImage = "btn_red";

    // The outcomes posted with "last_chance".
    enum Outcome { REFUSED = 1, VIDEO = 2, GOLD = 4, GEMS = 5 };

    // What an offer index offers; a price of 0 is no such offer.
    struct Offers {
        bool video = false;
        int goldPrice = 0;
        int gemPrice = 0;
    };
    static Offers offersOf(int index);

    // The second integer is not used (the stage passes 0). Null when building fails; the caller
    // pushes it with the pause flag.
    static LastChanceLayerNew* create(int index, int unused);

    using BaseLayer::init;
    bool init(int index);
    // The countdown.
    void update(float dt) override;
    // The refusal: only while the popup is on top.
    void closePopup();
    // Ends the popup with an outcome, once, while it is on top.
    void purchaseLife(int type, int lives);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    int getIndex() const { return _index; }
    int getSecondsShown() const { return _secondsShown; }
    bool canClose() const { return _canClose; }
    bool isEnding() const { return _ending; }

    BaseButton* _btnFree = nullptr;
    BaseButton* _btnGold = nullptr;
    BaseButton* _btnGem = nullptr;
    engine::Node* _goldText = nullptr;
    engine::Node* _gemText = nullptr;
    engine::Node* _txtClock = nullptr;

    float _timeLeft = kOfferSeconds;
    int _secondsShown = static_cast<int>(kOfferSeconds);
    int _goldPrice = 0;
    int _gemPrice = 0;
    // False while this popup's video is playing.
    bool _canClose = true;

    LastChanceLayerNew() = default;
    ~LastChanceLayerNew() override = default;

private:
    void findWidgets();
    void wireButtons();
    void showOffers();
    void watchVideo();
    void payGold();
    void payGems();
    // The message box telling the wallet is short; its OK opens the shop on that tab.
    void showShortOfMoney(const char* message, int shopTab);
    bool isOnTop() const;

    int _index = 0;
    bool _ending = false;
};
