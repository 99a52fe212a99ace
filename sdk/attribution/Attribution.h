#pragma once

#include <string>
#include <vector>

namespace attribution {

constexpr const char* kEnvironmentProduction = "production";
constexpr const char* kEnvironmentSandbox = "sandbox";
// The ad-revenue source of ads served by the AdMob SDK.
constexpr const char* kAdRevenueSourceAdMob = "admob_sdk";

enum class LogLevel { Verbose = 1, Debug = 2, Info = 3, Warn = 4, Error = 5, Assert = 6, Suppress = 7 };

// How the attribution SDK starts: the app's token (12 characters), the environment, and the
// level of its own log. The suppress level takes effect only when the config allows it.
class Config {
public:
    Config(std::string appToken, std::string environment, bool allowSuppressLogLevel = false);

    void setLogLevel(LogLevel level) { _logLevel = level; }

    const std::string& appToken() const { return _appToken; }
    const std::string& environment() const { return _environment; }
    bool allowsSuppressLogLevel() const { return _allowSuppress; }
    // The level in force: Suppress falls back to Info unless allowed.
    LogLevel effectiveLogLevel() const;

private:
    std::string _appToken;
    std::string _environment;
    bool _allowSuppress;
    LogLevel _logLevel = LogLevel::Info;
};

class AdRevenue {
public:
    explicit AdRevenue(std::string source) : _source(std::move(source)) {}
    void setRevenue(double amount, std::string currency) {
        _amount = amount;
        _currency = std::move(currency);
    }
    const std::string& source() const { return _source; }
    double amount() const { return _amount; }
    const std::string& currency() const { return _currency; }

private:
    std::string _source;
    double _amount = 0.0;
    std::string _currency;
};

// One thing the SDK was told, as recorded: "start", "pause", "resume" or "ad_revenue".
struct Record {
    std::string kind;
    std::string detail;  // start: the environment; ad revenue: the source
    double amount = 0.0;
    std::string currency;
};

// The attribution SDK. What it is told is recorded in memory and appended, one JSON object a
// line, to "attribution.log" in the writable folder; its own console log follows the log level.
// The app token is never written out in full.
class Attribution {
public:
    static constexpr const char* kLogFileName = "attribution.log";

    // Starts once; a second start, a token that is not 12 characters or an unknown environment
    // is refused (false).
    static bool start(const Config& config);
    static bool isStarted();
    static bool isPaused();
    static void onPause();
    static void onResume();
    // Ignored before start, as the SDK drops what it cannot attribute.
    static void trackAdRevenue(const AdRevenue& revenue);

    static std::vector<Record> records();
    // The effective log level of the running SDK (Info before start).
    static LogLevel logLevel();
    static void resetForTesting();
};

}  // namespace attribution
