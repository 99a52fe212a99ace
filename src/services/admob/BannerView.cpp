/*
 * Builds the banner's client, gives it the ad-unit id and position, and relays its two reports to
 * the owner's callbacks. Without a client, load, show and hide do nothing.
 */
#include "src/services/admob/BannerView.h"

#include <new>

#include "src/services/admob/android/BannerClient.h"

namespace corvane::admob {

BannerView::BannerView(const std::string& adUnitId, AdPosition position)
    : client(new (std::nothrow) android::BannerClient()) {
    if (!client) return;
    client->create(adUnitId);
    // The callback is looked up when the report arrives, so it may be set after construction.
    client->onLoaded = [this] {
        if (onLoaded) onLoaded();
    };
    client->onFailedToLoad = [this](int errorCode) {
        if (onFailedToLoad) onFailedToLoad(errorCode);
    };
    client->setPosition(position);
}

void BannerView::load() {
    if (client) client->load();
}

void BannerView::show() {
    if (client) client->show();
}

void BannerView::hide() {
    if (client) client->hide();
}

}  // namespace corvane::admob
