#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "src/ui/BaseLayer.h"

// The first screen of every launch: white for two seconds, then the start screen takes its place.
// The launch constructs it, runs `init` and makes it the only screen.
class SplashLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Splash";
    static constexpr const char* kDelayKey = "delay";
    static constexpr float kSeconds = 2.0f;

    using BaseLayer::init;
    bool init() override;

    std::string getSceneName() const override { return kSceneName; }
    bool isBannerEnabled() const override { return false; }

    SplashLayer() = default;
    ~SplashLayer() override = default;
};
