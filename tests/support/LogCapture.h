#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

// Collects what the program logs while it lives (instead of standard error), from a fresh list of
// reported files, at least at the warning level whatever SORVATH_LOG says.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The error messages so far, in order.
    std::vector<std::string> errors() const;
    // The error messages that name this text.
    std::vector<std::string> errorsNaming(const std::string& text) const;
    // The warnings that name this text.
    std::vector<std::string> warningsNaming(const std::string& text) const;

private:
    struct Entry {
        engine::log::Level level;
        std::string message;
    };
    std::vector<std::string> naming(engine::log::Level level, const std::string& text) const;

    std::vector<Entry> _entries;
    engine::log::Level _previousLevel;
};

}  // namespace testing_support
