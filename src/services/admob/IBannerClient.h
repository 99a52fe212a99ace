#pragma once

#include <functional>
#include <string>

#include "src/services/admob/AdPosition.h"

namespace corvane::admob {

// One banner of the app's Java ad layer. The report callbacks are set by the owner and run on
// the engine thread.
class IBannerClient {
public:
    virtual ~IBannerClient() = default;
    virtual void create(const std::string& adUnitId) = 0;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(AdPosition position) = 0;
    virtual void setPosition(int x, int y) = 0;
    virtual float getHeightInPixels() = 0;
    virtual float getWidthInPixels() = 0;

    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
};

}  // namespace corvane::admob
