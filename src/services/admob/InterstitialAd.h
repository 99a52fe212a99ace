#pragma once

#include "src/services/admob/FullScreenAd.h"
#include "src/services/admob/IInterstitialClient.h"
#include "src/services/admob/android/InterstitialClient.h"

namespace corvane::admob {

// One interstitial; its closed report carries the Java side's close flag.
class InterstitialAd : public FullScreenAd<IInterstitialClient, android::InterstitialClient, bool> {
public:
    using FullScreenAd::FullScreenAd;
};

}  // namespace corvane::admob
