#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

// The main menu: the hub between stages. For now it shows the wallet and the campaign button, which
// opens stage select over it; its other buttons and the screens they open come with the rest of the
// menu.
//
// While a main menu exists it is the live one (`_instance`), so the wallet can refresh its coin
// texts after every change, wherever the change happens.
class MainLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Main";
    static constexpr const char* kFooterName = "footerNode";
    static constexpr const char* kCampaignButtonName = "btnCampaign";
    // The skeleton over the campaign button, and its animation of the same name.
    static constexpr const char* kCampaignSkeleton = "button_campage";

    // The main menu that currently exists; null when none does.
    static MainLayer* _instance;

    static MainLayer* create();

    // Refreshes the live main menu's coin texts; nothing when there is none.
    static void updateCoins();
    // "txtGold" and "txtGem" from the wallet, with thousands separators; a missing text is skipped.
    void updateCoinTexts();

    // Hands the wallet the menu screens it drives: the coin refresh, the loading screen back to the
    // menu and a new main menu. Done while the library loads; tests that reset the wallet install
    // them again.
    static void installMenuScreens();

    using BaseLayer::init;
    bool init() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isBannerEnabled() const override { return false; }
    bool isUseWaitingLayer() const override { return true; }

    MainLayer();
    ~MainLayer() override;

private:
    // Its title, its glow, and the stage select it opens.
    void initCampaignButton();
};
