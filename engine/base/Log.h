#pragma once

#include <functional>
#include <string>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Silent = 4 };

// One small logging facility for the whole program. Messages below the threshold are dropped.
void setLevel(Level level);
Level getLevel();
void write(Level level, const std::string& message);

inline void debug(const std::string& message) { write(Level::Debug, message); }
inline void info(const std::string& message) { write(Level::Info, message); }
inline void warning(const std::string& message) { write(Level::Warning, message); }
inline void error(const std::string& message) { write(Level::Error, message); }

// A file that exists but cannot be read (not well-formed, or not the kind of document its reader
// takes). Logged as an error naming the file, once per path for the life of the process: a damaged
// content pack shows at once, and a file asked for again does not flood the log.
void unreadableFile(const std::string& path, const std::string& reason);
// Forgets which files were reported, so each test sees its own reports.
void forgetReportedFiles();

// Where messages above the threshold go: standard error, unless a sink is set (tests read the
// messages). An empty sink goes back to standard error.
using Sink = std::function<void(Level, const std::string&)>;
void setSink(Sink sink);

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine::log
