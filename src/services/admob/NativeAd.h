#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/services/admob/INativeClient.h"

namespace corvane::admob {

// One native ad slot. The ad-unit id goes to the Java object once, at creation. A loaded ad
// stays loaded while it is shown and hidden, so a later screen can show it again.
class NativeAd {
public:
    NativeAd(const std::string& adUnitId, int slot, bool flagA, bool flagB);

    // Clears isLoaded until the next loaded report.
    void load();
    void show();
    void hide();
    void setSizeAndPosition(int width, int height, int x, int y);

    std::unique_ptr<INativeClient> client;  // none when it could not be allocated
    bool isLoaded = false;
    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
    std::function<void()> onClosed;
};

}  // namespace corvane::admob
