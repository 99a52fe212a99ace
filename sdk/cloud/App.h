#pragma once

#include <string>

#include "sdk/jni/Jni.h"

namespace cloud {

struct AppOptions {
    std::string appId;
    std::string apiKey;
    std::string projectId;
};

// Which services the cloud SDK gives on this device. All are there unless a test (or the desktop
// host) says otherwise.
struct ServiceAvailability {
    bool app = true;
    bool remoteConfig = true;
    bool storage = true;
};

// The cloud app: created once from the JNI environment and the activity; the services hang off it.
class App {
public:
    // The app, or null when it cannot be created (no environment or activity, or not available).
    // A second create gives the same app.
    static App* create(const AppOptions& options, JNIEnv* env, jobject activity);
    // The app created so far, or null.
    static App* getInstance();

    const AppOptions& options() const { return _options; }

    static void setServiceAvailability(const ServiceAvailability& availability);
    static ServiceAvailability getServiceAvailability();

private:
    App() = default;
    AppOptions _options;
};

// Back to a fresh process for tests: no app, nothing recorded, nothing fetched, every service
// available, nothing queued on the SDK thread. Instances handed out before stay valid (emptied).
void resetForTesting();

}  // namespace cloud
