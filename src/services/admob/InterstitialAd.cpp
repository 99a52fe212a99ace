/*
 * Keeps the ad-unit id and hands it to the client at each load. The client's reports pass through
 * here to the owner's callbacks, and a loaded report also sets the flag.
 */
#include "src/services/admob/InterstitialAd.h"

#include <new>

#include "src/services/admob/android/InterstitialClient.h"

namespace corvane::admob {

InterstitialAd::InterstitialAd(const std::string& id)
    : client(new (std::nothrow) android::InterstitialClient()), adUnitId(id) {
    if (!client) return;
    client->onLoaded = [this] {
        isLoaded = true;
        if (onLoaded) onLoaded();
    };
    client->onFailedToLoad = [this](int errorCode) {
        if (onFailedToLoad) onFailedToLoad(errorCode);
    };
    client->onClosed = [this](bool flag) {
        if (onClosed) onClosed(flag);
    };
}

void InterstitialAd::load() {
    if (client) client->load(adUnitId);
}

void InterstitialAd::show() {
    if (!client) return;
    // Cleared before the client is called, so one loaded report covers one show.
    isLoaded = false;
    client->show();
}

}  // namespace corvane::admob
