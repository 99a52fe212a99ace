/*
 * Records what the app reports to the attribution SDK, in memory and as lines of a log file.
 * Everything lives in one process-wide State: each public Attribution method takes its mutex, then
 * works through the helpers below. The mutex is not recursive, so record, write and consoleLog
 * rely on the caller's lock and must not take it themselves. A successful start is needed before
 * ad revenue is accepted, while pause and resume are recorded at any time.
 */
#include "sdk/attribution/Attribution.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace attribution {

namespace {

constexpr std::size_t kTokenLength = 12;

struct State {
    std::mutex mutex;
    bool started = false;
    bool paused = false;
    LogLevel level = LogLevel::Info;
    std::vector<Record> records;
};

State& state() {
    // Built on first use and never destroyed, so the mutex stays usable for calls made while other
    // static objects are being torn down.
    static State* instance = new State();  // left alive at exit
    return *instance;
}

// Enough of the token to tell two apart in a log, never the whole.
std::string maskedToken(const std::string& token) {
    // A 12-character token becomes its first two characters and ten stars. The size test keeps the
    // unsigned subtraction from wrapping on shorter text.
    return token.substr(0, 2) + std::string(token.size() > 2 ? token.size() - 2 : 0, '*');
}

void consoleLog(LogLevel level, const std::string& message) {
    // Levels grow with severity: at the default Info (3), a Debug message (2) is dropped and an
    // Info one passes.
    if (state().level == LogLevel::Suppress || level < state().level) return;
    engine::log::info("Attribution: " + message);
}

void write(const Record& record, const std::string& token) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("kind");
    writer.String(record.kind.c_str());
    if (!record.detail.empty()) {
        writer.Key("detail");
        writer.String(record.detail.c_str());
    }
    if (!token.empty()) {
        writer.Key("app_token");
        writer.String(maskedToken(token).c_str());
    }
    if (record.kind == "ad_revenue") {
        writer.Key("revenue");
        writer.Double(record.amount);
        writer.Key("currency");
        writer.String(record.currency.c_str());
    }
    writer.EndObject();
    // Opened in append mode for each record and closed on return, so every line is handed over at
    // once and earlier runs are kept. If the file cannot be opened, the line is skipped and the
    // record still reaches memory.
    std::ofstream file(engine::FileUtils::getInstance().getWritablePath() + Attribution::kLogFileName,
                       std::ios::app | std::ios::binary);
    if (file) file << buffer.GetString() << '\n';
}

void record(Record entry, const std::string& token = "") {
    // Written first, because the move below empties the entry.
    write(entry, token);
    state().records.push_back(std::move(entry));
}

}  // namespace

Config::Config(std::string appToken, std::string environment, bool allowSuppressLogLevel)
    : _appToken(std::move(appToken)), _environment(std::move(environment)), _allowSuppress(allowSuppressLogLevel) {}

LogLevel Config::effectiveLogLevel() const {
    if (_logLevel == LogLevel::Suppress && !_allowSuppress) return LogLevel::Info;
    return _logLevel;
}

bool Attribution::start(const Config& config) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // A refused start changes no state, so a later call with a valid config can still succeed.
    if (state().started) return false;
    const bool knownEnvironment =
        config.environment() == kEnvironmentProduction || config.environment() == kEnvironmentSandbox;
    if (config.appToken().size() != kTokenLength || !knownEnvironment) {
        // The config's own level is asked, since the shared state has not taken it over yet.
        if (config.effectiveLogLevel() != LogLevel::Suppress) {
            engine::log::error("Attribution: start refused (app token or environment not valid)");
        }
        return false;
    }
    state().started = true;
    state().paused = false;
    // Set before the message below, so that the new level already decides whether it is shown.
    state().level = config.effectiveLogLevel();
    // The token travels beside the record, not in it, so it never appears in what records()
    // returns.
    record({"start", config.environment(), 0.0, ""}, config.appToken());
    consoleLog(LogLevel::Info, "started in " + config.environment());
    return true;
}

bool Attribution::isStarted() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().started;
}

bool Attribution::isPaused() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().paused;
}

void Attribution::onPause() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // The flag is only reported by isPaused; ad revenue is still recorded while it is set.
    state().paused = true;
    record({"pause", "", 0.0, ""});
}

void Attribution::onResume() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().paused = false;
    record({"resume", "", 0.0, ""});
}

void Attribution::trackAdRevenue(const AdRevenue& revenue) {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().started) return;
    record({"ad_revenue", revenue.source(), revenue.amount(), revenue.currency()});
    consoleLog(LogLevel::Debug, "ad revenue from " + revenue.source());
}

std::vector<Record> Attribution::records() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Returns a copy made under the lock, so the caller can walk it while other threads add
    // records.
    return state().records;
}

LogLevel Attribution::logLevel() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().level;
}

void Attribution::resetForTesting() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().started = false;
    state().paused = false;
    state().level = LogLevel::Info;
    // Only memory is cleared; lines already in the log file remain, and start may be called again.
    state().records.clear();
}

}  // namespace attribution
