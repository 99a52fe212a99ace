#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/services/admob/IInterstitialClient.h"

namespace corvane::admob {

// One interstitial: its client, its ad-unit id and whether an ad is loaded.
class InterstitialAd {
public:
    explicit InterstitialAd(const std::string& adUnitId);

    // Keeps isLoaded as it is: only the loaded report sets it.
    void load();
    // Clears isLoaded, then shows.
    void show();

    std::unique_ptr<IInterstitialClient> client;  // none when it could not be allocated
    std::string adUnitId;
    bool isLoaded = false;
    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
    std::function<void(bool flag)> onClosed;
};

}  // namespace corvane::admob
