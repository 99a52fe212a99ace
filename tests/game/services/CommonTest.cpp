/*
 * Tests number parsing, the install date, the network check, and the store and policy links.
 * Parsing needs no fixture; the other tests choose what the simulated device and the application
 * layer answer and then compare results or opened addresses. Some results depend on whether
 * common::init() or FireUtils::init() has run, so the order of calls inside a test matters.
 */
#include <thread>

#include "src/services/PlatformSettings.h"
#include "tests/game/services/ServicesFixture.h"

using namespace corvane;

TEST(ParseLeadingInteger, ReadsTheIntegerATextBeginsWith) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Blanks and one sign may come first and other text may follow, but a blank after the sign
    // ends the attempt. Values outside 64 bits give no result instead of a clamped one:
    // 9223372036854775807 is accepted, one more is not.
    const Case cases[] = {
        {"1767225600000", 1767225600000},
        {"  +42abc", 42},
        {"-5", -5},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(common::parseLeadingInteger(c.text), c.value) << c.text;
}

class CommonTest : public ServicesTest {};

TEST_F(CommonTest, InstallDateFromTheHelper) {
    struct Case {
        const char* reported;
        std::int64_t expected;
    };
    // An empty report and an unreadable one both end as 0, so callers need to handle only one
    // value for an unknown date.
    for (const Case c : {Case{"", 0}, Case{"1767225600000", 1767225600000}, Case{"soon", 0}}) {
        sdk::java::SimulationConfig config;
        config.firstInstallTime = c.reported;
        simulation().setConfig(config);
        EXPECT_EQ(common::getAppFirstInstallDate(), c.expected) << c.reported;
    }
}

TEST_F(CommonTest, NetworkTestAsksTheDeviceOnlyWhenTheRemoteSwitchIsOn) {
    // The device is offline for the whole first half, yet the general check says connected until
    // the remote switch is on. isNetworkConnectedNew() does not wait for the switch and reports
    // the real state.
    engine::Application::setNetworkConnected(false);
    EXPECT_TRUE(common::isNetworkConnected()) << "no remote configuration at all";
    FireUtils::init();
    EXPECT_TRUE(common::isNetworkConnected()) << "switch at its default";
    EXPECT_FALSE(common::isNetworkConnectedNew());

    cloud::resetForTesting();
    FireUtils::resetForTesting();
    writeRemoteConfig(R"({"enable_network_dialog": true})");
    FireUtils::init();
    EXPECT_FALSE(common::isNetworkConnected());
    engine::Application::setNetworkConnected(true);
    EXPECT_TRUE(common::isNetworkConnected());
}

TEST_F(CommonTest, NetworkReportFromTheJavaThreadOnlyStoresTheFlag) {
    common::init("");
    simulation().setNetworkConnected(false);
    simulation().setNetworkConnected(true);
    simulation().flush();
    EXPECT_TRUE(common::_isNetworkConnected.load());
    // The flag is read straight after join(), without settle(), so the entry point must write it
    // on the calling thread instead of queueing the change for the engine thread.
    std::thread([] { Java_com_corvane_CorvaneHelper_nativeOnNetworkChanged(nullptr, nullptr, JNI_FALSE); }).join();
    EXPECT_FALSE(common::_isNetworkConnected.load());
}

TEST_F(CommonTest, StorePagesAndPolicy) {
    common::showMoreAppInStore();
    EXPECT_TRUE(engine::Application::getOpenedUrls().empty()) << "before init";
    common::init("");
    common::showMoreAppInStore();
    EXPECT_TRUE(engine::Application::getOpenedUrls().empty()) << "no other game";

    common::init("com.example.other");
    common::showMoreAppInStore();
    // From here the app link is refused, so the second call goes on to the web link. The list
    // therefore holds the app link from the first call, the app link and web link from the second,
    // and then the policy page.
    engine::Application::setOpenUrlResult(false);
    common::showMoreAppInStore();
    common::openPolicy();
    EXPECT_EQ(engine::Application::getOpenedUrls(),
              (std::vector<std::string>{PlatformSettings::storeAppLink("com.example.other"),
                                        PlatformSettings::storeAppLink("com.example.other"),
                                        PlatformSettings::storeWebLink("com.example.other"),
                                        PlatformSettings::policyUrl()}));
    EXPECT_EQ(simulation().helperCalls().front(), "CorvaneHelper.init");
}
