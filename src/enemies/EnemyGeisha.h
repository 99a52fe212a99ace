#pragma once

#include <string>

#include "enemies/EnemyAI.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The price kind of a label.
enum class ItemCost : int {
    GOLD = 0,
    GEM = 1,
};

// The friendly shopkeeper of a stage (type 111), standing beside her stall. She never moves,
// fights or gets hurt. The hero's first touch opens an offer balloon over her head with one pack
// drawn for the life of that balloon; the balloon shows while she is on screen and the hero stands
// within 64 px across and 128 px up or down. Buying spends gems or gold and hands the pack's items
// to the wallet at once, as often as the wallet pays; a short wallet leads to the shop's gem or
// gold tab.
//
// The map property "inspirit" picks the offer: 3 checkpoints or 2 immortals with 2000 gold for 45
// gems; otherwise 1 checkpoint or 1 immortal for 5000 gold.
class EnemyGeisha : public EnemyAI {
public:
    static constexpr int kType = 111;
    static constexpr const char* kInspiritProperty = "inspirit";
    static constexpr int kInspiritPrice = 45;
    static constexpr int kInspiritGold = 2000;
    static constexpr int kSalvationPrice = 5000;
    // The offer's row: a draw of 50 or more is the checkpoint pack.
    static constexpr int kCheckpointRowFrom = 50;
    static constexpr float kPopupReachX = 64.0f;
    static constexpr float kPopupReachY = 128.0f;
    static constexpr int kZOrder = 1000;
    static constexpr int kZOrderWithPopup = 1001;
    static constexpr const char* kOfferLineName = "textPopup";
    static constexpr const char* kLocationEvent = "location_ghost_geisha_ev";
    static constexpr int kLocationType = 3;

    ENGINE_CREATE_FUNC(EnemyGeisha)
    EnemyGeisha();

    void lazyInit() override;
    void onBeginContact(b2Fixture* other, b2Contact* contact) override;
    void faceToTarget() override;
    void onEndAnimation(int state) override;

    // Build the balloon when there is none.
    void showPopupInspirit();
    void showPopupSalvation();
    // A price with its currency icon.
    engine::Label* createTextBtn(ItemCost cost, float price);
    // The analytics report of a purchase: level, type 3 and where she stands in tiles.
    void sendEvent();

    bool isInspirit() const;
    engine::Node* getPopup() const { return _popup; }
    BaseButton* getPriceButton() const { return _priceButton; }
    engine::Label* getMessageText() const { return _messageText; }
    spine::SkeletonAnimation* getShopDecor() const { return _shopDecor; }
    // The draw that fixed the offer (0 to 99); -1 before the balloon exists.
    int getOfferRoll() const { return _offerRoll; }

protected:
    void onUpdate(float dt) override;

private:
    struct Offer {
        const char* icon;
        const char* pack;
        int items;
    };
    Offer drawOffer(bool inspirit);
    engine::Node* buildPopup(const Offer& offer, const std::string& title, bool inspirit);
    void buyInspirit(const Offer& offer);
    void buySalvation(const Offer& offer);
    // The way to the shop's tab when the wallet is short.
    static void showShortWallet(const char* messageId, int shopTab);
    static void showPurchased();

    engine::Node* _popup = nullptr;
    BaseButton* _priceButton = nullptr;
    engine::Label* _messageText = nullptr;
    spine::SkeletonAnimation* _shopDecor = nullptr;
    int _offerRoll = -1;
    // Read at set-up: no supporters on weak devices.
    bool _weakDevice = false;
};
