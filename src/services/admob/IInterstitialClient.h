#pragma once

#include <functional>
#include <string>

namespace corvane::admob {

// One interstitial of the app's Java ad layer; reports run on the engine thread.
class IInterstitialClient {
public:
    virtual ~IInterstitialClient() = default;
    virtual void load(const std::string& adUnitId) = 0;
    virtual void show() = 0;

    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
    std::function<void(bool flag)> onClosed;
};

}  // namespace corvane::admob
