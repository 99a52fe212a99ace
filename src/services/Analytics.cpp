/*
 * Turns what happens in the game into analytics events and user properties, most of them gated by
 * a named switch. The switches start from built-in values, and init lets remote config override
 * them before it sends the two launch reports. A sender typically updates its counters, asks isOn,
 * then fills an EventReport with values and the shared level numbers and sends it. Counts and
 * times that later reports depend on are stored before the switch is asked, so switching an event
 * off does not spoil them. Ad revenue also goes to the attribution SDK, whatever the switch says.
 */
#include "src/services/Analytics.h"

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "sdk/attribution/Attribution.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/services/PlatformSettings.h"

namespace {

// The name serves as the remote config key and as the name given to isOn; the senders use the same
// text for their event or property. The flag is the value in force until init has asked remote
// config.
struct Switch {
    const char* name;
    bool on;
};

// In their declared order, which is also the order of the registered defaults.
constexpr Switch kSwitches[] = {
    {"current_level", true},          {"scene_name", false},
    {"earn_virtual_currency", false}, {"spend_virtual_currency", false},
    {"unlock_achievement", false},    {"tutorial_begin", true},
    {"tutorial_complete", true},      {"level_up", true},
    {"watch_video_ev", false},        {"load_ad_ev", false},
    {"show_ad_ev", false},            {"buy_pack_ev", false},
    {"change_lang_ev", false},        {"show_rate_ev", false},
    {"upgrade_skill_ev", false},      {"player_died_ev", true},
    {"restart_level_ev", false},      {"click_button_ev", false},
    {"exit_pause_ev", false},         {"paid_ad_impression", true},
    {"user_open_game_in_day_n", true}, {"time_open_game_ev", true},
    {"save_me_btn_dialog_ev", true},  {"show_ad_inter_ev", true},
    {"show_ad_inter_fail_ev", true},  {"show_ad_vid_ev", true},
    {"show_ad_vid_fail_ev", true},    {"show_ad_native_ev", true},
    {"click_ad_native_ev", true},
};

// Settings keys of the two running totals that outlive the process; init loads them and the
// matching senders write them back.
constexpr const char* kWatchVideoCount = "watch_video_count";
constexpr const char* kSkillUpgradeCount = "skill_upgrade_count";
// Stored as text in milliseconds, while the last open time below is stored as text in seconds.
constexpr const char* kAppInstallTime = "app_install_time";
constexpr const char* kLastOpenTime = "last_open_time";
// 24 hours x 3600 seconds x 1000.
constexpr std::int64_t kMillisecondsPerDay = 86400000;

// Builds a fresh map for both the static definition and the test reset. The table is a
// compile-time constant, so it is ready when the static map is initialised.
std::unordered_map<std::string, bool> defaultSwitches() {
    std::unordered_map<std::string, bool> switches;
    for (const Switch& entry : kSwitches) switches[entry.name] = entry.on;
    return switches;
}

// A name without an entry counts as off, so a new gated event needs a line in kSwitches or it is
// not sent. Looking it up with find avoids adding an entry, which operator[] would do.
bool isOn(const char* name) {
    auto it = Analytics::_remoteConfigs.find(name);
    return it != Analytics::_remoteConfigs.end() && it->second;
}

// Created on first use and not destroyed, so it can be used during static initialisation and at
// exit.
std::function<int()>& goldReader() {
    static auto* reader = new std::function<int()>();
    return *reader;
}

// Lets senders accept a null name; the parameter is then sent with an empty text instead of being
// left out.
const char* orEmpty(const char* text) { return text ? text : ""; }

// One event's parameters. Names made by the naming rule are kept here, so the texts the SDK's
// parameters point to stay valid until the event is sent.
class EventReport {
public:
    explicit EventReport(const char* event) : _event(event) {}

    // "<event>_<shortName>"
    EventReport& add(const char* shortName, cloud::Variant value) {
        // Event "player_died_ev" with the short name "level" gives "player_died_ev_level".
        _names.push_back(_event + "_" + shortName);
        return addWhole(_names.back().c_str(), std::move(value));
    }
    // For names outside the naming rule. The name is not copied into _names, so it must outlive
    // the send; the callers here pass literals.
    EventReport& addWhole(const char* name, cloud::Variant value) {
        _parameters.emplace_back(name, std::move(value));
        return *this;
    }
    EventReport& addHighestLevel() { return add("highest_level", std::int64_t(Analytics::_highestLevel)); }
    // The short name is left to the caller, and the value is the level last given to
    // setCurrentLevel, or 0 before the first call.
    EventReport& addCurrentLevel(const char* shortName) {
        return add(shortName, std::int64_t(Analytics::_currentLevel));
    }
    void send() { FireUtils::Analytics::logEvent(_event.c_str(), _parameters); }

private:
    std::string _event;
    // A deque, because adding at its end does not move the strings already there. In a vector,
    // growth would move them, and the pointers taken from short strings would dangle.
    std::deque<std::string> _names;
    FireUtils::ParameterList _parameters;
};

// The event name is also the switch name. An amount of 50 for "earn_virtual_currency" is sent as
// "earn_virtual_currency_value" = 50, next to the currency name and the highest level.
void sendCurrency(const char* event, const char* currencyName, long amount) {
    if (!isOn(event)) return;
    EventReport(event)
        .addHighestLevel()
        .add("name", orEmpty(currencyName))
        .add("value", std::int64_t(amount))
        .send();
}

// Sends the highest level and one number: slot 2 of a shown native ad becomes
// "show_ad_native_ev_idx" = 2.
void sendLevelOnly(const char* event, const char* shortName, int value) {
    if (!isOn(event)) return;
    EventReport(event).addHighestLevel().add(shortName, std::int64_t(value)).send();
}

}  // namespace

// Filled before init runs, so an event sent early follows the built-in values.
std::unordered_map<std::string, bool> Analytics::_remoteConfigs = defaultSwitches();
int Analytics::_currentLevel = 0;
int Analytics::_highestLevel = 0;
// Counts from the start of the process and is not stored; the counter below is the stored total.
int Analytics::_watchVideoFromOpen = 0;
int Analytics::_watchVideoFromStart = 0;
int Analytics::_skillUpgradeCount = 0;

void Analytics::init() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // Both totals must be loaded before anything is counted. The senders write back the value in
    // memory plus one, so counting from 0 would replace the stored total with 1.
    _watchVideoFromStart = settings.getIntegerForKey(kWatchVideoCount, 0);
    _skillUpgradeCount = settings.getIntegerForKey(kSkillUpgradeCount, 0);

    FireUtils::ParameterList defaults;
    // Registered as 1 or 0 from the map rather than the table, so the defaults match the values in
    // force at this moment.
    for (const Switch& entry : kSwitches) defaults.emplace_back(entry.name, std::int64_t(_remoteConfigs[entry.name] ? 1 : 0));
    FireUtils::RemoteConfig::setDefaults(defaults);
    // Has to come before the two reports at the end of init, since both ask their switch.
    for (const Switch& entry : kSwitches) {
        bool& value = _remoteConfigs[entry.name];
        value = FireUtils::RemoteConfig::getBool(entry.name, value);
    }

    attribution::Config config(PlatformSettings::attributionAppToken(), attribution::kEnvironmentProduction, true);
    config.setLogLevel(attribution::LogLevel::Suppress);
    attribution::Attribution::start(config);

    Event::setOpenGameInDayN();
    Event::timeOpenGame();
}

void Analytics::pause() { attribution::Attribution::onPause(); }

void Analytics::resume() { attribution::Attribution::onResume(); }

// Taken as given, without comparing it with the previous value, so the caller must supply the
// highest level. Nothing is sent; later events carry the number.
void Analytics::setHighestLevel(int level) { _highestLevel = level; }

// A function rather than a number, so saveMe gets the gold held at the moment it reports.
void Analytics::setCurrentGoldReader(std::function<int()> reader) { goldReader() = std::move(reader); }

// Resets memory only: the totals in the settings stay, and the next init loads them again.
void Analytics::resetForTesting() {
    _remoteConfigs = defaultSwitches();
    _currentLevel = 0;
    _highestLevel = 0;
    _watchVideoFromOpen = 0;
    _watchVideoFromStart = 0;
    _skillUpgradeCount = 0;
}

// ---- properties

void Analytics::Property::setCurrentLevel(int level) {
    // Kept even when the property is switched off, because the death, restart and other level
    // events read it.
    _currentLevel = level;
    // The temporary string lives until the call returns, so the pointer is valid for its duration.
    if (isOn("current_level")) FireUtils::Analytics::setUserProperty("current_level", std::to_string(level).c_str());
}

int Analytics::Property::getCurrentLevel() { return _currentLevel; }

int Analytics::Property::getHighestLevel() { return _highestLevel; }

// ---- senders

void Analytics::Event::earnVirtualCurrency(const char* currencyName, long amount) {
    sendCurrency("earn_virtual_currency", currencyName, amount);
}

void Analytics::Event::spendVirtualCurrency(const char* currencyName, long amount) {
    sendCurrency("spend_virtual_currency", currencyName, amount);
}

void Analytics::Event::beginTutorial() {
    if (isOn("tutorial_begin")) FireUtils::Analytics::logEvent("tutorial_begin");
}

void Analytics::Event::completeTutorial() {
    if (isOn("tutorial_complete")) FireUtils::Analytics::logEvent("tutorial_complete");
}

void Analytics::Event::watchVideo(int currentAmount, int gainedAmount, const char* button) {
    // With a stored total of 40 at launch, the third video of this run reports a click count of 3
    // and an all-time count of 43. Both include the current video.
    ++_watchVideoFromOpen;
    ++_watchVideoFromStart;
    engine::UserDefault::getInstance().setIntegerForKey(kWatchVideoCount, _watchVideoFromStart);
    if (!isOn("watch_video_ev")) return;
    EventReport report("watch_video_ev");
    report.addHighestLevel()
        .addWhole("watch_video_ev_current_level", std::int64_t(_currentLevel))
        .add("click_count", std::int64_t(_watchVideoFromOpen))
        .add("click_count_all_time", std::int64_t(_watchVideoFromStart))
        .add("current_currency", std::int64_t(currentAmount))
        .add("gained_currency", std::int64_t(gainedAmount));
    // Without a button the parameter is left out altogether, not sent empty.
    if (button) report.add("button", button);
    report.send();
}

void Analytics::Event::paidAd(const char* adUnitId, long valueMicros, const char* currency, int precision,
                              const char* network) {
    attribution::AdRevenue revenue(attribution::kAdRevenueSourceAdMob);
    // Attribution takes whole currency units: 2500 micros become 0.0025. The analytics event below
    // keeps the value in micros.
    revenue.setRevenue(static_cast<double>(valueMicros) / 1000000.0, orEmpty(currency));
    attribution::Attribution::trackAdRevenue(revenue);
    if (!isOn("paid_ad_impression")) return;
    EventReport("paid_ad_impression")
        .addWhole("adunitid", orEmpty(adUnitId))
        .addWhole("valuemicros", static_cast<double>(valueMicros))
        .addWhole("currency", orEmpty(currency))
        .addWhole("precision", std::int64_t(precision))
        .addWhole("network", orEmpty(network))
        .send();
}

void Analytics::Event::showRate(int where, int action) {
    if (!isOn("show_rate_ev")) return;
    EventReport("show_rate_ev")
        .addHighestLevel()
        .add("where", std::int64_t(where))
        .add("action", std::int64_t(action))
        .send();
}

void Analytics::Event::upgradeSkill(const char* skillName) {
    // The count includes this upgrade: a stored 4 is reported as 5.
    ++_skillUpgradeCount;
    engine::UserDefault::getInstance().setIntegerForKey(kSkillUpgradeCount, _skillUpgradeCount);
    if (!isOn("upgrade_skill_ev")) return;
    EventReport("upgrade_skill_ev")
        .addHighestLevel()
        .add("name", orEmpty(skillName))
        .add("count", std::int64_t(_skillUpgradeCount))
        .send();
}

void Analytics::Event::playerDied(int location) {
    if (!isOn("player_died_ev")) return;
    EventReport("player_died_ev")
        .addCurrentLevel("level")
        .addHighestLevel()
        .add("location", std::int64_t(location))
        .send();
}

void Analytics::Event::restartLevel(int lives) {
    if (!isOn("restart_level_ev")) return;
    EventReport("restart_level_ev").addCurrentLevel("level").addHighestLevel().add("life", std::int64_t(lives)).send();
}

void Analytics::Event::exitPause(const char* buttonName) {
    if (!isOn("exit_pause_ev")) return;
    EventReport("exit_pause_ev").addCurrentLevel("level").addHighestLevel().add("name", orEmpty(buttonName)).send();
}

void Analytics::Event::showAdNative(int slot) { sendLevelOnly("show_ad_native_ev", "idx", slot); }

void Analytics::Event::clickAdNative(int slot) { sendLevelOnly("click_ad_native_ev", "idx", slot); }

void Analytics::Event::saveMe(const std::string& buttonName) {
    if (!isOn("save_me_btn_dialog_ev")) return;
    // The first pair of parentheses fetches the stored reader, the second runs it. Without a
    // reader the gold is reported as 0.
    const int gold = goldReader() ? goldReader()() : 0;
    // These parameter names start with a different prefix from the event name, so they are given
    // whole; add would produce other names.
    EventReport("save_me_btn_dialog_ev")
        .addWhole("btn_dialog_save_me_ev_level", std::int64_t(_currentLevel))
        .addWhole("btn_dialog_save_me_ev_btn_name", buttonName)
        .addWhole("btn_dialog_save_me_ev_total_golds", std::int64_t(gold))
        .send();
}

// Sent without asking a switch. The event has no entry in kSwitches, so an isOn check on its name
// would suppress it.
void Analytics::Event::buyPackVirtual(const std::string& packName, int action) {
    EventReport("buy_pack_by_virtual_ev")
        .addWhole("buy_pack_by_virtual_ev_name", packName)
        .addWhole("buy_pack_by_virtual_ev_action", std::int64_t(action))
        .send();
}

void Analytics::Event::timeOpenGame() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const engine::Clock& clock = engine::Clock::getInstance();
    const std::int64_t now = clock.now();
    // The previous time is read before the new one replaces it, and the new one is stored before
    // the switch is asked, so the next interval is right even if this one is not reported.
    const std::string stored = settings.getStringForKey(kLastOpenTime, "");
    settings.setStringForKey(kLastOpenTime, std::to_string(now));
    // On a first launch, or with unreadable text, the last time equals now and the delta is 0.
    const std::int64_t last = corvane::common::parseLeadingInteger(stored).value_or(now);
    if (!isOn("time_open_game_ev")) return;
    // Seconds become whole hours, with the rest dropped. Opened at 22:30 and again at 07:15, the
    // game was away for 31500 seconds: the delta is 8, with 22 as the last hour and 7 as the
    // current one.
    const int delta = static_cast<std::int32_t>(now - last) / 3600;
    EventReport("time_open_game_ev")
        .addHighestLevel()
        .add("current_in_hour", std::int64_t(clock.localTime(now).hour))
        .add("last_in_hour", std::int64_t(clock.localTime(last).hour))
        .add("delta", std::int64_t(delta))
        .send();
}

void Analytics::Event::setOpenGameInDayN() {
    // Asked first, so with the switch off the install time is neither looked up nor stored.
    if (!isOn("user_open_game_in_day_n")) return;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A stored time of 0 or less (or text that is no time) is as good as none: ask the device.
    std::int64_t installed = corvane::common::parseLeadingInteger(settings.getStringForKey(kAppInstallTime, "")).value_or(0);
    if (installed < 1) {
        installed = corvane::common::getAppFirstInstallDate();
        // Only a real time is kept, so a device that could not tell is asked again next launch.
        if (installed >= 1) settings.setStringForKey(kAppInstallTime, std::to_string(installed));
    }
    // With no known install time the property is not set at all, since a day number computed from
    // 0 would be meaningless.
    if (installed < 1) return;
    // The clock counts seconds and the install time milliseconds; both must be in the same unit
    // before the subtraction.
    const std::int64_t nowMilliseconds = engine::Clock::getInstance().now() * 1000;
    // Counts full periods of 24 hours, not calendar days: 216000000 ms after the install, two and
    // a half days, gives 2, and the first 24 hours give 0.
    const int days = static_cast<std::int32_t>((nowMilliseconds - installed) / kMillisecondsPerDay);
    FireUtils::Analytics::setUserProperty("user_open_game_in_day_n", std::to_string(days).c_str());
}
