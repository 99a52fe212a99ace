/*
 * Checks the Application object's start-up order, its single-instance slot and its static device
 * settings. A recording subclass logs each hook into a vector owned by the test, so call order can
 * be compared directly. The device settings are static and outlast any one Application, and
 * constructing a new TestEngine is expected to find them at their defaults.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

class RecordingApplication : public Application {
public:
    // Keeps a reference to the caller's vector, which must outlive the application; the tests
    // declare it first for that reason.
    explicit RecordingApplication(std::vector<std::string>& calls) : _calls(calls) {}
    void initContextAttributes() override { _calls.push_back("attributes"); }
    bool applicationDidFinishLaunching() override {
        _calls.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { _calls.push_back("background"); }
    void applicationWillEnterForeground() override { _calls.push_back("foreground"); }

private:
    std::vector<std::string>& _calls;
};

}  // namespace

TEST(Application, RunAsksForAttributesBeforeTheLaunch) {
    std::vector<std::string> calls;
    RecordingApplication app(calls);
    EXPECT_TRUE(app.run());
    EXPECT_EQ(calls, (std::vector<std::string>{"attributes", "launch"}));
}

TEST(Application, ANewApplicationKeepsTheSlotWhenTheOldOneIsDestroyedAfterIt) {
    std::vector<std::string> calls;
    auto first = std::make_unique<RecordingApplication>(calls);
    EXPECT_EQ(Application::getInstance(), first.get());
    // The start hook makes the new object first and destroys the old one afterwards.
    auto second = std::make_unique<RecordingApplication>(calls);
    // Destroying the first object must leave the slot alone, because the second has already taken
    // it. Only the current holder's destruction, below, empties it.
    first.reset();
    EXPECT_EQ(Application::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(Application, DeviceFactsAreSettableAndResetBetweenTests) {
    {
        // The inner scope ends this engine before the next one is built, so the changed values
        // have a chance to leak if they are not reset.
        testing_support::TestEngine engine;
        EXPECT_EQ(Application::getCurrentLanguageCode(), "en");
        EXPECT_TRUE(Application::isNetworkConnected());
        EXPECT_EQ(Application::getDeviceMemoryMB(), Application::kDefaultDeviceMemoryMB);

        Application::setCurrentLanguageCode("vi");
        Application::setNetworkConnected(false);
        Application::setDeviceMemoryMB(1536);
        Application::setOpenUrlHandler([](const std::string& url) { return url.rfind("https://", 0) == 0; });
        EXPECT_FALSE(Application::openURL("market://details?id=game"));
        EXPECT_TRUE(Application::openURL("https://example.org/game"));
        // Both URLs are recorded in call order, including the one the handler refused.
        EXPECT_EQ(Application::getOpenedUrls(),
                  (std::vector<std::string>{"market://details?id=game", "https://example.org/game"}));
        EXPECT_EQ(Application::getCurrentLanguageCode(), "vi");
        EXPECT_EQ(Application::getDeviceMemoryMB(), 1536);
    }
    testing_support::TestEngine engine;
    EXPECT_EQ(Application::getCurrentLanguageCode(), "en");
    EXPECT_TRUE(Application::isNetworkConnected());
    EXPECT_TRUE(Application::getOpenedUrls().empty());
    // The earlier handler refused this same URL, so success here shows that the handler was reset
    // too.
    EXPECT_TRUE(Application::openURL("market://details?id=game"));
}
