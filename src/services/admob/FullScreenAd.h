#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>

namespace corvane::admob {

// What an interstitial and a rewarded ad share: a client, the ad-unit id, and a loaded flag that
// only the loaded report sets and only a show clears. CloseValue is what the closed report
// carries (the interstitial's flag, the rewarded ad's amount).
template <typename ClientInterface, typename Client, typename CloseValue>
class FullScreenAd {
public:
    explicit FullScreenAd(const std::string& id) : client(new (std::nothrow) Client()), adUnitId(id) {
        if (!client) return;
        client->onLoaded = [this] {
            isLoaded = true;
            if (onLoaded) onLoaded();
        };
        client->onFailedToLoad = [this](int errorCode) {
            if (onFailedToLoad) onFailedToLoad(errorCode);
        };
        client->onClosed = [this](CloseValue value) {
            if (onClosed) onClosed(value);
        };
    }
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // Keeps isLoaded as it is: only the loaded report sets it.
    void load() {
        if (client) client->load(adUnitId);
    }
    // Clears isLoaded, then shows.
    void show() {
        if (!client) return;
        isLoaded = false;
        client->show();
    }

    std::unique_ptr<ClientInterface> client;  // none when it could not be allocated
    std::string adUnitId;
    bool isLoaded = false;
    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
    std::function<void(CloseValue)> onClosed;
};

}  // namespace corvane::admob
