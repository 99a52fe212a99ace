#pragma once

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "src/progression/SkinManager.h"
#include "src/ui/BaseButton.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Node;
}

// The offer of a thrown weapon during a stage: a trial for a rewarded video ("btnTrial") or a
// purchase for 3000 gold ("btnGold"). Either closes the offer and then runs the opener's
// completion, which hands the weapon over; the offer itself grants nothing. Without the gold, the
// gold shop opens over it. The close button and the back key close it without the completion.
class WeaponLayer : public BaseLayer {
public:
    using Completion = std::function<void()>;

    static constexpr const char* kSceneName = "WeaponAds";
    static constexpr int kGoldPrice = 3000;
    static constexpr const char* kGoldPriceText = "3000";
    static constexpr const char* kTrialButtonName = "btnTrial";
    static constexpr const char* kGoldButtonName = "btnGold";
    static constexpr const char* kPriceTextName = "text_price";
    static constexpr const char* kGoldPaidEvent = "drop_gold_shop";

    // Null when it cannot be built; the caller pushes it with the pause flag.
    static WeaponLayer* create(const ShurikenInfo& weapon, Completion completion);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    engine::Node* getParentNode() const { return _parentNode.get(); }
    BaseButton* getTrialButton() const { return _trialButton.get(); }
    BaseButton* getGoldButton() const { return _goldButton.get(); }

    WeaponLayer() = default;
    ~WeaponLayer() override = default;

private:
    using BaseLayer::init;
    bool init(const ShurikenInfo& weapon, Completion completion);
    void showWeapon(const ShurikenInfo& weapon);
    void showGoldPrice();
    void tryWeapon();
    void buyWeapon();
    // Leaves the stack (while this offer is on top), runs `afterClosing`, then the completion; at
    // most once, whichever way the weapon was got.
    void finish(const std::function<void()>& afterClosing = {});

    engine::RefPtr<engine::Node> _parentNode;
    engine::RefPtr<BaseButton> _trialButton;
    engine::RefPtr<BaseButton> _goldButton;
    Completion _completion;
    bool _finished = false;
};
