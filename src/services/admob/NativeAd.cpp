/*
 * Creates a native ad's client with its ad unit, slot and flags, then relays its reports. The
 * loaded flag follows load requests and loaded reports, while show and hide leave it alone.
 */
#include "src/services/admob/NativeAd.h"

#include <new>

#include "src/services/admob/android/NativeClient.h"

namespace corvane::admob {

NativeAd::NativeAd(const std::string& adUnitId, int slot, bool flagA, bool flagB)
    : client(new (std::nothrow) android::NativeClient()) {
    if (!client) return;
    client->create(adUnitId, slot, flagA, flagB);
    client->onLoaded = [this] {
        isLoaded = true;
        if (onLoaded) onLoaded();
    };
    client->onFailedToLoad = [this](int errorCode) {
        if (onFailedToLoad) onFailedToLoad(errorCode);
    };
    client->onClosed = [this] {
        if (onClosed) onClosed();
    };
}

void NativeAd::load() {
    if (!client) return;
    // Cleared before the request, so the flag stays false if the new load fails.
    isLoaded = false;
    client->load();
}

void NativeAd::show() {
    if (client) client->show();
}

void NativeAd::hide() {
    if (client) client->hide();
}

void NativeAd::setSizeAndPosition(int width, int height, int x, int y) {
    if (client) client->setSizeAndPosition(width, height, x, y);
}

}  // namespace corvane::admob
