/*
 * Passes the kept ad-unit id to the client at each load and relays its reports to the owner. The
 * closed report's reward amount is forwarded unchanged, 0 included.
 */
#include "src/services/admob/RewardedAd.h"

#include <new>

#include "src/services/admob/android/RewardedClient.h"

namespace corvane::admob {

RewardedAd::RewardedAd(const std::string& id)
    : client(new (std::nothrow) android::RewardedClient()), adUnitId(id) {
    if (!client) return;
    client->onLoaded = [this] {
        isLoaded = true;
        if (onLoaded) onLoaded();
    };
    client->onFailedToLoad = [this](int errorCode) {
        if (onFailedToLoad) onFailedToLoad(errorCode);
    };
    client->onClosed = [this](int rewardAmount) {
        if (onClosed) onClosed(rewardAmount);
    };
}

void RewardedAd::load() {
    if (client) client->load(adUnitId);
}

void RewardedAd::show() {
    if (!client) return;
    // The next show needs a new loaded report, so the flag drops here.
    isLoaded = false;
    client->show();
}

}  // namespace corvane::admob
