#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/ui/Widget.h"
#include "src/core/Loading.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Sprite;
}

// The screen shown while the resources of the menu or of a stage load: a spinning thrown weapon
// and a bar that fills from the left as the preloader advances. When loading is done it runs its
// creator's callback, which replaces the screens. Every creator makes it the only screen.
class LoadingLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Loading";
    static constexpr const char* kBarUpdateKey = "updateLoadingBar";
    static constexpr const char* kSpinnerImage = "loading_suriken.pvr.ccz";
    static constexpr const char* kBarImage = "hp_bar.pvr.ccz";
    static constexpr const char* kBarBackground = "hp_bg";

    // `done` may be empty: the screen then stays, with a full bar, once loading is done.
    static LoadingLayer* create(LoadingType type, std::function<void()> done);

    using BaseLayer::init;
    bool init(LoadingType type, std::function<void()> done);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return false; }
    bool isBannerEnabled() const override { return false; }

    Loading* getLoading() const { return _loading; }
    // Null when the screen's description has no "hp_bg" or the bar image is missing.
    engine::Sprite* getBar() const { return _bar; }

    LoadingLayer() = default;
    ~LoadingLayer() override = default;

private:
    void addSpinner();
    void addBar();
    void updateBar();

    Loading* _loading = nullptr;  // children of this screen
    engine::Sprite* _bar = nullptr;
    engine::Size _barSize;
};
