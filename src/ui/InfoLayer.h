#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "src/progression/ShopManager.h"
#include "src/ui/BaseLayer.h"

// The popup that describes a pack of the menu shop: its title, its description and a line on what
// buying it does. The close button "btnClose" and the back key remove it.
class InfoLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Info";
    static constexpr const char* kCountText = "item_info_2";

    // The pack is copied, not kept.
    static InfoLayer* create(PackInfo pack);

    using BaseLayer::init;
    bool init(const PackInfo& pack);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    InfoLayer() = default;
    ~InfoLayer() override = default;
};
