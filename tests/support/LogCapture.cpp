/*
 * Diverts the engine log into a list for the lifetime of one object, then answers queries on it by
 * level and text. The constructor saves the log level and the destructor puts it back.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() : _previousLevel(engine::log::getLevel()) {
    engine::log::forgetReportedFiles();
    // Only a stricter level is lowered; a more verbose one stays.
    if (_previousLevel > engine::log::Level::Warning) engine::log::setLevel(engine::log::Level::Warning);
    // The sink captures this, so the destructor has to remove it before _entries is gone.
    engine::log::setSink([this](engine::log::Level level, const std::string& message) {
        _entries.push_back({level, message});
    });
}

LogCapture::~LogCapture() {
    engine::log::setSink(nullptr);
    engine::log::setLevel(_previousLevel);
    engine::log::forgetReportedFiles();
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> found;
    for (const Entry& entry : _entries) {
        if (entry.level == engine::log::Level::Error) found.push_back(entry.message);
    }
    return found;
}

std::vector<std::string> LogCapture::errorsNaming(const std::string& text) const {
    return naming(engine::log::Level::Error, text);
}

std::vector<std::string> LogCapture::warningsNaming(const std::string& text) const {
    return naming(engine::log::Level::Warning, text);
}

std::vector<std::string> LogCapture::naming(engine::log::Level level, const std::string& text) const {
    std::vector<std::string> found;
    for (const Entry& entry : _entries) {
        // A case-sensitive substring match; an empty text matches each entry of the level.
        if (entry.level == level && entry.message.find(text) != std::string::npos) found.push_back(entry.message);
    }
    return found;
}

}  // namespace testing_support
