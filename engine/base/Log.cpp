/*
 * Filters messages by a process-wide level and passes the rest to one sink or to standard error.
 * The threshold is atomic and is checked before the mutex is taken, so a dropped message never
 * waits for output. One non-recursive mutex guards both the sink and the set of paths already
 * reported.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

namespace engine::log {

namespace {
Level initialLevel() {
    const char* env = std::getenv("SORVATH_LOG");
    if (!env) return Level::Warning;
    const std::string value(env);
    if (value == "debug") return Level::Debug;
    if (value == "info") return Level::Info;
    if (value == "error") return Level::Error;
    if (value == "silent") return Level::Silent;
    // Text that matches none of the names exactly, such as "DEBUG", ends up here.
    return Level::Warning;
}
std::atomic<Level> threshold{initialLevel()};
std::mutex outputMutex;
Sink& sink() {
    static Sink current;
    return current;
}
std::set<std::string>& reportedFiles() {
    static std::set<std::string> files;
    return files;
}
const char* label(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
        default: return "";
    }
}
}  // namespace

void setLevel(Level level) { threshold.store(level); }
Level getLevel() { return threshold.load(); }

void write(Level level, const std::string& message) {
    if (level < threshold.load() || level == Level::Silent) return;
    std::lock_guard<std::mutex> lock(outputMutex);
    if (sink()) {
        // Runs with the mutex held, so a sink must not call setSink or log a message that passes
        // the threshold.
        sink()(level, message);
        return;
    }
    std::fprintf(stderr, "[%s] %s\n", label(level), message.c_str());
}

void unreadableFile(const std::string& path, const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(outputMutex);
        if (!reportedFiles().insert(path).second) return;
    }
    // error() locks outputMutex again through write(), so the block above has to release it first.
    error(path + " cannot be read (" + reason + "); the game goes on without it");
}

void forgetReportedFiles() {
    std::lock_guard<std::mutex> lock(outputMutex);
    reportedFiles().clear();
}

void setSink(Sink replacement) {
    std::lock_guard<std::mutex> lock(outputMutex);
    sink() = std::move(replacement);
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up a va_list, hence the copy. For "%d" with 42 the length is 2, and the
    // second call writes 3 bytes, the terminator going into the string's own end slot.
    const int length = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        result.resize(static_cast<size_t>(length));
        std::vsnprintf(result.data(), result.size() + 1, fmt, args);
    }
    va_end(args);
    return result;
}

}  // namespace engine::log
