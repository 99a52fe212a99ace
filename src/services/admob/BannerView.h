#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/services/admob/AdPosition.h"
#include "src/services/admob/IBannerClient.h"

namespace corvane::admob {

// The one banner: owns its client and turns the client's reports into its own callbacks.
class BannerView {
public:
    BannerView(const std::string& adUnitId, AdPosition position);

    void load();
    void show();
    void hide();

    std::unique_ptr<IBannerClient> client;  // none when it could not be allocated
    std::function<void()> onLoaded;
    std::function<void(int errorCode)> onFailedToLoad;
};

}  // namespace corvane::admob
