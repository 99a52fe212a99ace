/*
 * Holds the single app object, the service availability flags and the worker thread the cloud
 * services share. One mutex guards the app pointer and the flags, while the thread object is made
 * on first request. The test reset stops queued work first and then clears the services.
 */
#include "sdk/cloud/App.h"

#include <mutex>

#include "sdk/cloud/Analytics.h"
#include "sdk/cloud/RemoteConfig.h"
#include "sdk/cloud/SdkThread.h"
#include "sdk/cloud/Storage.h"

namespace cloud {

namespace {

std::mutex appMutex;
App* createdApp = nullptr;
ServiceAvailability availability;

}  // namespace

sdk::WorkerThread& sdkThread() {
    // Left alive at exit: a request may still be running when the process ends.
    static sdk::WorkerThread* thread = new sdk::WorkerThread("cloud-sdk");
    return *thread;
}

void flushForTesting() { sdkThread().flush(); }

App* App::create(const AppOptions& options, JNIEnv* env, jobject activity) {
    std::lock_guard<std::mutex> lock(appMutex);
    if (!env || !activity || !availability.app) return nullptr;
    // Options of a later create are ignored; after a test reset the same object is reused with the
    // new options.
    if (!createdApp) {
        // Never freed: services keep pointing at it until the process ends.
        static App* const app = new App();
        createdApp = app;
        createdApp->_options = options;
    }
    return createdApp;
}

App* App::getInstance() {
    std::lock_guard<std::mutex> lock(appMutex);
    return createdApp;
}

void App::setServiceAvailability(const ServiceAvailability& value) {
    std::lock_guard<std::mutex> lock(appMutex);
    availability = value;
}

ServiceAvailability App::getServiceAvailability() {
    std::lock_guard<std::mutex> lock(appMutex);
    return availability;
}

void resetForTesting() {
    // Must come first: a fetch still running could otherwise store values into a service already
    // cleared.
    sdkThread().cancelAll();
    {
        std::lock_guard<std::mutex> lock(appMutex);
        createdApp = nullptr;
        availability = ServiceAvailability();
    }
    analytics::resetForTesting();
    remote_config::resetForTesting();
    storage::resetForTesting();
}

}  // namespace cloud
