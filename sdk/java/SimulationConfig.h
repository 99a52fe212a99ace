#pragma once

#include <string>

#include "sdk/jni/Jni.h"

namespace sdk::java {

// How one kind of simulated ad behaves.
struct AdBehaviour {
    bool fills = true;         // a load reports loaded; otherwise it reports failed
    double loadDelay = 0.0;    // seconds from the load request to its report
    int errorCode = 3;         // the code of a failed report (3: no fill)
    bool autoClose = true;     // a shown full-screen ad closes by itself after closeDelay
    double closeDelay = 0.0;   // seconds from show to the closed report
    bool closedFlag = true;    // the interstitial's close flag
    int rewardAmount = 1;      // the rewarded ad's close amount (0: closed before the reward)
};

// A paid impression the ad helper reports each time an ad is shown, when enabled.
struct PaidImpression {
    bool enabled = false;
    jlong valueMicros = 0;
    std::string currency = "USD";
    jint precision = 1;
    std::string network = "admob";
};

// What the simulated Java side of the desktop does: which ads load and after how long, how
// shows end, and the device facts. Tests set it in code; the desktop host reads it from
// "simulated_device.json" in the writable folder. Missing members keep these defaults.
struct SimulationConfig {
    static constexpr const char* kFileName = "simulated_device.json";

    bool reportAdSdkReady = true;   // the ad helper reports the ad SDK ready after init
    double adSdkReadyDelay = 0.0;
    AdBehaviour banner;
    AdBehaviour interstitial;
    AdBehaviour native;
    AdBehaviour rewarded;
    PaidImpression paidImpression;
    int deviceMemoryMb = 4096;
    bool networkConnected = true;
    // The first install time as the helper returns it: decimal milliseconds since 1970.
    std::string firstInstallTime = "1767225600000";

    // A member of the wrong JSON kind keeps its default; text that is not JSON gives defaults.
    static SimulationConfig fromJson(const std::string& text);
};

}  // namespace sdk::java
