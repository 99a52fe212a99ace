#include "engine/platform/Application.h"

#include <atomic>
#include <mutex>

namespace engine {

namespace {

struct DeviceState {
    std::string languageCode = "en";
    std::function<bool(const std::string&)> openUrlHandler;  // empty: every address opens
    std::vector<std::string> openedUrls;
    int deviceMemoryMB = Application::kDefaultDeviceMemoryMB;
};

// The network state is reported from the platform's own thread; the rest from the engine thread,
// but the desktop host may set it from its own, so it is kept behind one lock.
std::mutex deviceMutex;
DeviceState& deviceState() {
    static DeviceState state;
    return state;
}
std::atomic<bool> networkConnected{true};
std::atomic<Application*> currentApplication{nullptr};

}  // namespace

Application::Application() {
    currentApplication.store(this);
}

Application::~Application() {
    // A newer application may already have taken the slot (the start hook creates the new one
    // before destroying the old one).
    Application* self = this;
    currentApplication.compare_exchange_strong(self, nullptr);
}

Application* Application::getInstance() {
    return currentApplication.load();
}

bool Application::run() {
    initContextAttributes();
    return applicationDidFinishLaunching();
}

std::string Application::getCurrentLanguageCode() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    return deviceState().languageCode;
}

void Application::setCurrentLanguageCode(const std::string& code) {
    std::lock_guard<std::mutex> lock(deviceMutex);
    deviceState().languageCode = code;
}

bool Application::openURL(const std::string& url) {
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(deviceMutex);
        deviceState().openedUrls.push_back(url);
        handler = deviceState().openUrlHandler;
    }
    return handler ? handler(url) : true;
}

std::vector<std::string> Application::getOpenedUrls() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    return deviceState().openedUrls;
}

void Application::setOpenUrlResult(bool result) {
    setOpenUrlHandler([result](const std::string&) { return result; });
}

void Application::setOpenUrlHandler(std::function<bool(const std::string&)> handler) {
    std::lock_guard<std::mutex> lock(deviceMutex);
    deviceState().openUrlHandler = std::move(handler);
}

int Application::getDeviceMemoryMB() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    return deviceState().deviceMemoryMB;
}

void Application::setDeviceMemoryMB(int megabytes) {
    std::lock_guard<std::mutex> lock(deviceMutex);
    deviceState().deviceMemoryMB = megabytes;
}

bool Application::isNetworkConnected() {
    return networkConnected.load();
}
void Application::setNetworkConnected(bool connected) {
    networkConnected.store(connected);
}

void Application::resetDeviceState() {
    {
        std::lock_guard<std::mutex> lock(deviceMutex);
        deviceState() = DeviceState();
    }
    networkConnected.store(true);
}

}  // namespace engine
