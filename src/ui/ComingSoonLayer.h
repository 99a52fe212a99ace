#pragma once

#include <string>

#include "engine/nodes/Creation.h"
#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

// The popup for a feature that is not in the game yet. Its description is all it shows; the close
// button "btnClose" and the back key remove it. The banner stays hidden while it is on top.
class ComingSoonLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "ComingSoon";

    static ComingSoonLayer* create() { return engine::createAutoreleased<ComingSoonLayer>(); }

    using BaseLayer::init;
    bool init() override { return BaseLayer::init(200.0f); }

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }
    bool isBannerEnabled() const override { return false; }

    ComingSoonLayer() = default;
    ~ComingSoonLayer() override = default;
};
