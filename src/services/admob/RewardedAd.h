#pragma once

#include "src/services/admob/FullScreenAd.h"
#include "src/services/admob/IRewardedClient.h"
#include "src/services/admob/android/RewardedClient.h"

namespace corvane::admob {

// One rewarded ad; its closed report carries the reward amount (0: closed before the reward).
class RewardedAd : public FullScreenAd<IRewardedClient, android::RewardedClient, int> {
public:
    using FullScreenAd::FullScreenAd;
};

}  // namespace corvane::admob
