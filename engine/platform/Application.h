#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The base of the game's application object. The host (the Android start hook, the desktop
// program, a test) creates one and drives its lifecycle: the drawing-context attributes first,
// then the launch, then background and foreground in pairs.
//
// The device facts (language, memory, network, opening URLs) are kept apart from the object, so
// that they can be read before an application exists and set by the desktop host and by tests.
class Application {
public:
    static constexpr int kDefaultDeviceMemoryMB = 4096;

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The latest application created and not yet destroyed; null when there is none.
    static Application* getInstance();

    // ---- lifecycle, called by the host in this order
    // Asks the view for the drawing surface's colour, depth and stencil bits.
    virtual void initContextAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Context attributes, then the launch; the launch's result.
    bool run();

    // ---- device facts
    // Two lowercase letters such as "en" or "vi"; "en" unless the host sets another.
    static std::string getCurrentLanguageCode();
    static void setCurrentLanguageCode(const std::string& code);
    // Hands the address to the system; whether it could be opened. Every address is recorded.
    static bool openURL(const std::string& url);
    static std::vector<std::string> getOpenedUrls();
    // What openURL answers: always `result`, or whatever the handler says for an address.
    static void setOpenUrlResult(bool result);
    static void setOpenUrlHandler(std::function<bool(const std::string&)> handler);
    static int getDeviceMemoryMB();
    static void setDeviceMemoryMB(int megabytes);
    static bool isNetworkConnected();
    static void setNetworkConnected(bool connected);
    // Back to the defaults: "en", every URL opens, 4096 MB, connected, no URL recorded.
    static void resetDeviceState();
};

}  // namespace engine
