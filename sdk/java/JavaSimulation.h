#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/base/WorkerThread.h"
#include "sdk/java/SimulationConfig.h"
#include "sdk/jni/Jni.h"

namespace sdk::java {

enum class AdKind { Banner, Interstitial, Native, Rewarded };

// What a simulated ad object looks like from outside, for tests and the desktop host.
struct AdSnapshot {
    AdKind kind = AdKind::Banner;
    jlong handle = 0;             // the native client's address given to the constructor
    std::string adUnitId;         // from create (banner, native) or the last load
    int slot = -1;                // native only
    bool flagA = false;           // native create's two flags
    bool flagB = false;
    bool loaded = false;          // the Java side holds a loaded ad
    bool shown = false;
    bool destroyed = false;
    int positionCode = -1;        // banner setPosition(I)
    int x = 0, y = 0, width = 0, height = 0;  // last position and size in pixels
    std::vector<std::string> calls;  // every method called on it, as "name(args)"
};

// The app's Java side on the desktop: the four ad classes "com/corvane/admob/Banner",
// "Interstitial", "Native" and "Rewarded", the ad helper "com.corvane.AdmobHelper", the device
// helper "com.corvane.CorvaneHelper" and the engine's helper (device memory). Their reports call
// the game's native entry points (found by symbol name) from a thread of their own.
class JavaSimulation {
public:
    static JavaSimulation& getInstance();

    void setConfig(const SimulationConfig& config);
    SimulationConfig getConfig() const;
    // Reads the configuration from a JSON file; false (and the defaults kept) when unreadable.
    bool loadConfigFile(const std::string& path);
    // The desktop host's start: the file "simulated_device.json" in the writable folder, if any.
    bool loadConfigFromWritableFolder();

    // Delivers every queued report now (delays cut short) and waits until all have run.
    void flush();
    // Back to a fresh process: queued reports dropped, the ad SDK not yet ready, the default
    // configuration, no ad remembered. Objects still referenced by native code stay valid.
    void reset();
    bool isReportThread() const;

    // ---- inspection and user actions
    // Live ads of a kind in creation order (destroyed ones included until freed).
    std::vector<AdSnapshot> ads(AdKind kind) const;
    // Static calls made to the helpers, as "Class.method".
    std::vector<std::string> helperCalls() const;
    // The player closes a shown full-screen ad (interstitial or rewarded), with the
    // configured flag or amount; false when no such ad is shown.
    bool closeAd(AdKind kind, const std::string& adUnitId);
    // The player taps the shown native ad of a slot: it reports closed.
    bool clickNative(int slot);
    // The device's network changes; the helper reports it when the state really changes.
    void setNetworkConnected(bool connected);
    void reportPaidImpression(const std::string& adUnitId, jlong valueMicros, const std::string& currency,
                              jint precision, const std::string& network);

    // ---- used by the simulated classes
    struct Ad;
    void post(std::function<void()> report, double delaySeconds);
    void recordHelperCall(const std::string& call);
    void forget(Ad* ad);

private:
    JavaSimulation();
    void registerClasses();
    Ad* findShown(AdKind kind, const std::string& adUnitId, int slot) const;
    void registerAdClass(AdKind kind);
    void registerHelpers();
    // Runs a report on the Java thread with the ad kept alive, unless it is destroyed by then.
    void reportLater(Ad* ad, double delay, std::function<void(JNIEnv*, Ad*)> report);
    void reportLoad(Ad* ad);
    void reportClose(Ad* ad, double delay);
    void reportPaid(const std::string& adUnitId);
    bool isDestroyed(const Ad* ad) const;

    mutable std::mutex _mutex;
    SimulationConfig _config;
    std::vector<Ad*> _ads;
    std::vector<std::string> _helperCalls;
    bool _adSdkReadyReported = false;
    WorkerThread _reports{"java-ui"};
};

}  // namespace sdk::java
