#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
}

// The transparent overlay that celebrates a gold or gem reward: it shows the wallet's totals in a
// header, credits the reward at once, plays the claim animation in the middle of the screen and
// counts the header total up over about a second. It lives inside the message box that made it.
class ClaimEffectLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "ClaimEffectLayer";
    static constexpr const char* kGoldSoundKey = "sound_effect_gold";
    static constexpr const char* kGemSoundKey = "sound_effect_gem";
    static constexpr const char* kGoldSound = "purchase_gold_success.mp3";
    static constexpr const char* kGemSound = "purchase_gem_success.mp3";
    static constexpr float kSoundDelay = 0.25f;
    static constexpr float kCountUpSeconds = 1.0f;
    // Tag of the count-up action on a total text.
    static constexpr int kCountUpTag = 0x436C;

    static ClaimEffectLayer* create(bool showGold, int goldAmount, bool showGem, int gemAmount);

    using BaseLayer::init;
    virtual bool init(bool showGold, int goldAmount, bool showGem, int gemAmount);

    // Credits the amount to the wallet, then animates it.
    void animAddGold(int amount);
    void animAddGem(int amount);

    // The steps of a count-up: how much each adds, by the size of the reward.
    static int goldStep(int amount);
    static int gemStep(int amount);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isDisableSwallTouch() const override { return true; }

    engine::Node* currenciesNode = nullptr;
    engine::Node* txtGold = nullptr;
    engine::Node* txtGem = nullptr;
    std::int32_t shownGold = 0;
    std::int32_t shownGem = 0;

    ClaimEffectLayer() = default;
    ~ClaimEffectLayer() override = default;

private:
    // The looping light in place of a header icon; null when the icon or the skeleton is missing.
    engine::Node* addIconLight(const char* iconName, const char* skeleton, const char* animation);
    void playClaim(const char* skeleton, const engine::Vec2& position);
    // m steps of `step` over about a second, then the text shows `total()`, the wallet's real
    // count, which an amount that is not a multiple of the step would otherwise miss.
    void countUp(engine::Node* text, std::int32_t& shown, int amount, int step,
                 const std::function<int()>& total);
};
