/*
 * Checks which events, user properties and attribution records are sent, and how remote switches
 * hold them back. A test prepares stored settings, a remote configuration file or the simulated
 * device, calls launch(), triggers senders and reads back what the cloud and attribution libraries
 * recorded. Several tests play more than one launch by resetting the libraries in between. Stored
 * settings and the configuration file survive those resets, so a test has to clear them itself
 * where the next launch must not see them.
 */
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "src/services/PlatformSettings.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

using cloud::Variant;
using cloud::analytics::LoggedEvent;

class AnalyticsTest : public ServicesTest {
protected:
    // The launch's order: the cloud wrapper, then analytics.
    void launch(const std::string& remoteConfig = "") {
        // The file has to be in place before FireUtils::init(). An empty argument writes nothing
        // and deletes nothing either, so a file from an earlier launch in the same test still
        // applies until it is removed.
        if (!remoteConfig.empty()) writeRemoteConfig(remoteConfig);
        FireUtils::init();
        Analytics::init();
    }
    // Filters by name because a launch logs events of its own, such as time_open_game_ev, so the
    // whole log holds more than the test has sent.
    static std::vector<LoggedEvent> events(const std::string& name) {
        std::vector<LoggedEvent> found;
        for (const LoggedEvent& event : cloud::analytics::loggedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }
    // Keeps the order in which the parameters were sent, so comparing with a vector checks names
    // and order together.
    static std::vector<std::string> parameterNames(const LoggedEvent& event) {
        std::vector<std::string> names;
        for (const auto& parameter : event.parameters) names.push_back(parameter.first);
        return names;
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
};

}  // namespace

TEST_F(AnalyticsTest, SendersAreGatedByTheirSwitches) {
    launch();
    Analytics::setHighestLevel(205);
    Analytics::Event::earnVirtualCurrency("Gold", 100);
    EXPECT_TRUE(events("earn_virtual_currency").empty()) << "off by default";
    Analytics::Event::buyPackVirtual("pack_1", 0);
    EXPECT_EQ(events("buy_pack_by_virtual_ev").size(), 1u) << "no switch";

    // Starts a second launch with an empty event log and fresh switches, so the counts below
    // belong to that launch alone.
    cloud::resetForTesting();
    Analytics::resetForTesting();
    // One switch arrives as a JSON boolean and the other as the text "false". Both forms have to
    // be understood.
    launch(R"({"earn_virtual_currency": true, "player_died_ev": "false"})");
    Analytics::setHighestLevel(205);
    Analytics::Event::earnVirtualCurrency("Gold", 100);
    Analytics::Event::playerDied(12);
    const std::vector<LoggedEvent> earned = events("earn_virtual_currency");
    ASSERT_EQ(earned.size(), 1u);
    EXPECT_EQ(parameterNames(earned[0]),
              (std::vector<std::string>{"earn_virtual_currency_highest_level", "earn_virtual_currency_name",
                                        "earn_virtual_currency_value"}));
    EXPECT_EQ(earned[0].parameters[0].second, Variant(std::int64_t(205)));
    EXPECT_EQ(earned[0].parameters[1].second, Variant("Gold"));
    EXPECT_EQ(earned[0].parameters[2].second, Variant(std::int64_t(100)));
    EXPECT_TRUE(events("player_died_ev").empty()) << "a remote value turns a switch off too";
}

TEST_F(AnalyticsTest, InitRegistersEverySwitchAsADefault) {
    launch();
    // Registered as 1 or 0, so they read back as such whatever the caller's default.
    EXPECT_TRUE(FireUtils::RemoteConfig::getBool("level_up", false));
    EXPECT_FALSE(FireUtils::RemoteConfig::getBool("scene_name", true));
    EXPECT_FALSE(FireUtils::RemoteConfig::getBool("click_button_ev", true));
    // The table holds 29 switches. Adding or removing one means changing this number too.
    EXPECT_EQ(Analytics::_remoteConfigs.size(), 29u);

    const std::vector<attribution::Record> records = attribution::Attribution::records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].kind, "start");
    EXPECT_EQ(records[0].detail, "production");
    EXPECT_EQ(attribution::Attribution::logLevel(), attribution::LogLevel::Suppress);
    Analytics::pause();
    EXPECT_TRUE(attribution::Attribution::isPaused());
    Analytics::resume();
    EXPECT_FALSE(attribution::Attribution::isPaused());
}

TEST_F(AnalyticsTest, WatchVideoCountsEvenWhenSwitchedOff) {
    // The count runs through the whole test: 5 stored, two videos with the switch off make 7, and
    // two more after the second launch make 9, which the last event carries as its all-time value.
    settings().setIntegerForKey("watch_video_count", 5);
    launch();
    Analytics::Event::watchVideo(3, 1, "1_life");
    Analytics::Event::watchVideo(3, 1, nullptr);
    EXPECT_EQ(settings().getIntegerForKey("watch_video_count"), 7);
    EXPECT_TRUE(events("watch_video_ev").empty());

    cloud::resetForTesting();
    Analytics::resetForTesting();
    // The switch is given as the number 1 here, which has to count as on just like true.
    launch(R"({"watch_video_ev": 1})");
    // The level ends up in two places with different types: as the integer 104 in each event and
    // as the text "104" in the user property.
    Analytics::Property::setCurrentLevel(104);
    Analytics::Event::watchVideo(3, 1, "lucky_chest");
    Analytics::Event::watchVideo(4, 2, nullptr);
    const std::vector<LoggedEvent> sent = events("watch_video_ev");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(parameterNames(sent[0]),
              (std::vector<std::string>{"watch_video_ev_highest_level", "watch_video_ev_current_level",
                                        "watch_video_ev_click_count", "watch_video_ev_click_count_all_time",
                                        "watch_video_ev_current_currency", "watch_video_ev_gained_currency",
                                        "watch_video_ev_button"}));
    // A null button leaves the parameter out altogether, giving 6 instead of 7, and does not send
    // an empty text.
    EXPECT_EQ(sent[1].parameters.size(), 6u) << "no button";
    EXPECT_EQ(sent[1].parameter("watch_video_ev_click_count"), Variant(std::int64_t(2)));
    EXPECT_EQ(sent[1].parameter("watch_video_ev_click_count_all_time"), Variant(std::int64_t(9)));
    EXPECT_EQ(sent[1].parameter("watch_video_ev_current_level"), Variant(std::int64_t(104)));
    EXPECT_EQ(cloud::analytics::userProperties().at("current_level"), "104");
}

TEST_F(AnalyticsTest, PaidAdAlwaysReachesAttribution) {
    launch(R"({"paid_ad_impression": false})");
    // 1500000 micros become an amount of 1.5 for attribution. The switch holds back only the
    // analytics event; the revenue record goes out regardless.
    Analytics::Event::paidAd("unit", 1500000, "USD", 1, "admob");
    ASSERT_EQ(attribution::Attribution::records().back().kind, "ad_revenue");
    EXPECT_DOUBLE_EQ(attribution::Attribution::records().back().amount, 1.5);
    EXPECT_EQ(attribution::Attribution::records().back().detail, "admob_sdk");
    EXPECT_TRUE(events("paid_ad_impression").empty());

    cloud::resetForTesting();
    attribution::Attribution::resetForTesting();
    Analytics::resetForTesting();
    // The file from the first launch would keep the event switched off, since launch() without an
    // argument does not replace it.
    engine::FileUtils::getInstance().removeFile(engine.writablePath() + "remote_config.json");
    launch();
    Analytics::Event::paidAd("unit", 1500000, "USD", 1, "admob");
    const std::vector<LoggedEvent> sent = events("paid_ad_impression");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parameterNames(sent[0]),
              (std::vector<std::string>{"adunitid", "valuemicros", "currency", "precision", "network"}));
    // The event keeps the unscaled micros, as a floating-point value, while attribution receives
    // the amount in whole currency units.
    EXPECT_EQ(sent[0].parameter("valuemicros"), Variant(1500000.0));
}

TEST_F(AnalyticsTest, DaysSinceInstall) {
    const std::int64_t now = engine::Clock::getInstance().now();
    struct Case {
        const char* name;
        std::string reported;    // by the device helper
        std::string stored;      // "app_install_time" before the launch
        const char* remote;
        std::string expectedStored;
        const char* expectedDays;  // null: the property is not set
    };
    // The clock counts seconds, but install times are milliseconds written as text, hence the
    // factor 1000. 3600 seconds are less than one day of 86400, so the expected day count is 0.
    const std::string anHourAgo = std::to_string((now - 3600) * 1000);
    // The extra 60 seconds put the time just past the tenth full day: 864060 / 86400 rounds down
    // to 10 without sitting on the edge between 9 and 10.
    const std::string tenDaysAgo = std::to_string((now - 10 * 86400 - 60) * 1000);
    // A usable stored time is preferred to the device's report. A stored "0" counts as unknown, so
    // the device is asked again. If the device reports 0 as well, or the switch is off, nothing is
    // stored and the property stays unset.
    const Case cases[] = {
        {"first launch", anHourAgo, "", "", anHourAgo, "0"},
        {"stored time wins", anHourAgo, tenDaysAgo, "", tenDaysAgo, "10"},
        {"switch off", anHourAgo, "", R"({"user_open_game_in_day_n": false})", "", nullptr},
        {"device cannot tell", "0", "", "", "", nullptr},
        {"earlier zero asks again", tenDaysAgo, "0", "", tenDaysAgo, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud::resetForTesting();
        Analytics::resetForTesting();
        // The stored time survives both resets, and a launch may have written one, so it is
        // cleared before the case puts in its own.
        settings().deleteValueForKey("app_install_time");
        if (!c.stored.empty()) settings().setStringForKey("app_install_time", c.stored);
        sdk::java::SimulationConfig config;
        config.firstInstallTime = c.reported;
        // Has to be set before launch(), which is when the device is asked for the install time.
        simulation().setConfig(config);
        launch(c.remote);
        EXPECT_EQ(settings().getStringForKey("app_install_time", ""), c.expectedStored);
        // Held in a local so that find() and end() refer to the same container.
        const auto properties = cloud::analytics::userProperties();
        auto it = properties.find("user_open_game_in_day_n");
        if (c.expectedDays) {
            ASSERT_NE(it, properties.end());
            EXPECT_EQ(it->second, c.expectedDays);
        } else {
            EXPECT_EQ(it, properties.end());
        }
        // Cases with an empty remote text write no file of their own and would otherwise inherit
        // the switched-off state of an earlier case.
        engine::FileUtils::getInstance().removeFile(engine.writablePath() + "remote_config.json");
    }
}

TEST_F(AnalyticsTest, TimeSinceTheLastStart) {
    // Hours are reported in local time. With seven hours of offset the expected 19 is 12 in UTC,
    // so an hour taken without the offset would fail.
    engine::Clock::getInstance().setUtcOffset(7 * 3600);
    launch();
    std::vector<LoggedEvent> sent = events("time_open_game_ev");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(parameterNames(sent[0]),
              (std::vector<std::string>{"time_open_game_ev_highest_level", "time_open_game_ev_current_in_hour",
                                        "time_open_game_ev_last_in_hour", "time_open_game_ev_delta"}));
    EXPECT_EQ(sent[0].parameter("time_open_game_ev_current_in_hour"), Variant(std::int64_t(19)));
    // On the first start no earlier time is stored, so the last hour equals the current one and
    // the delta is 0.
    EXPECT_EQ(sent[0].parameter("time_open_game_ev_last_in_hour"), Variant(std::int64_t(19)));
    EXPECT_EQ(sent[0].parameter("time_open_game_ev_delta"), Variant(std::int64_t(0)));
    EXPECT_EQ(sent[0].parameter("time_open_game_ev_highest_level"), Variant(std::int64_t(0)));

    // Five and a half hours later, with the event switched off: the time is still stored.
    const std::int64_t first = engine::Clock::getInstance().now();
    engine::Clock::getInstance().advance(5.5 * 3600);
    cloud::resetForTesting();
    Analytics::resetForTesting();
    launch(R"({"time_open_game_ev": false})");
    EXPECT_TRUE(events("time_open_game_ev").empty());
    // Times are stored as seconds in text form, and 5.5 hours are 19800 seconds.
    EXPECT_EQ(settings().getStringForKey("last_open_time"), std::to_string(first + 19800));

    // This launch comes 3 hours after the second and 8.5 after the first. A delta of 3 therefore
    // proves that the launch with the event switched off updated the stored time.
    engine::Clock::getInstance().advance(3 * 3600);
    cloud::resetForTesting();
    Analytics::resetForTesting();
    engine::FileUtils::getInstance().removeFile(engine.writablePath() + "remote_config.json");
    launch();
    sent = events("time_open_game_ev");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameter("time_open_game_ev_delta"), Variant(std::int64_t(3)));
}

TEST_F(AnalyticsTest, SaveMeCarriesTheWalletsGold) {
    launch();
    // Gold is not an argument of saveMe(); it is pulled through this reader, which therefore has
    // to be installed before the event is sent.
    Analytics::setCurrentGoldReader([] { return 350; });
    Analytics::Property::setCurrentLevel(10101);
    Analytics::Event::saveMe("btnRevive");
    const std::vector<LoggedEvent> sent = events("save_me_btn_dialog_ev");
    ASSERT_EQ(sent.size(), 1u);
    // The parameter prefix orders its words differently from the event name save_me_btn_dialog_ev.
    // Both are compared as sent, so one cannot be derived from the other.
    EXPECT_EQ(parameterNames(sent[0]),
              (std::vector<std::string>{"btn_dialog_save_me_ev_level", "btn_dialog_save_me_ev_btn_name",
                                        "btn_dialog_save_me_ev_total_golds"}));
    EXPECT_EQ(sent[0].parameter("btn_dialog_save_me_ev_total_golds"), Variant(std::int64_t(350)));
    EXPECT_EQ(sent[0].parameter("btn_dialog_save_me_ev_level"), Variant(std::int64_t(10101)));
}
