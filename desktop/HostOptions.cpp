/*
 * Builds the host's settings from the command line. parse starts from defaults() and walks the
 * arguments once, so a repeated option takes its last value, and the first mistake ends the walk
 * with a message and no options. Numbers go through strict readers that want the whole text to
 * match, and each option then applies its own range. usage() and defaults() share
 * defaultDataFolder(), so the help names the folder a run would really use.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#ifndef SORVATH_DEFAULT_ASSETS
// Applies only when the build defines no folder of its own; this one is relative to the working
// directory.
#define SORVATH_DEFAULT_ASSETS "assets"
#endif

namespace {

bool readDouble(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so an old error would otherwise fail a
    // good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "2.5s", and isfinite refuses "inf" and "nan",
    // which strtod accepts.
    return errno == 0 && end && *end == '\0' && std::isfinite(value);
}

bool readCount(const std::string& text, long long& value) {
    // strtoll would take a leading sign, so "+5" and "-5" are refused here first.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

// "WxH", each side from 16 to 16384 pixels.
bool readSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1280x720" gives 1280 and 720, while "10x20x30" leaves "20x30",
    // which readCount refuses.
    const std::size_t cross = text.find('x');
    long long w = 0, h = 0;
    if (cross == std::string::npos || !readCount(text.substr(0, cross), w) ||
        !readCount(text.substr(cross + 1), h)) {
        return false;
    }
    // The range is checked while the values are still long long, so the casts to int lose nothing.
    // Width and height are written only once both sides pass.
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::string HostOptions::defaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty variable is passed over for the next choice; the last resort is a folder
    // under the working directory.
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/sorvath/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/sorvath/";
    return "sorvath-data/";
}

HostOptions HostOptions::defaults() {
    HostOptions options;
    options.assetsFolder = SORVATH_DEFAULT_ASSETS;
    options.dataFolder = defaultDataFolder();
    return options;
}

std::optional<HostOptions> HostOptions::parse(const std::vector<std::string>& arguments, std::string& error) {
    HostOptions options = defaults();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Takes the argument after the option and moves i onto it, so the loop doesn't read it as
        // an option itself. An empty argument counts as missing, but one that looks like an option
        // is taken as the value: "--data --fast" names a folder "--fast".
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = option + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--fast") {
            options.fast = true;
        } else if (option == "--trace") {
            options.trace = true;
        } else if (option == "--help" || option == "-h") {
            // Only sets the flag: parsing goes on, so a later mistake still returns an error
            // instead of the options.
            options.help = true;
        } else if (option == "--assets") {
            if (!value(options.assetsFolder)) return std::nullopt;
        } else if (option == "--data") {
            if (!value(options.dataFolder)) return std::nullopt;
        } else if (option == "--script") {
            if (!value(options.scriptFile)) return std::nullopt;
        } else if (option == "--screenshot") {
            if (!value(options.screenshotFile)) return std::nullopt;
        } else if (option == "--size") {
            if (!value(text)) return std::nullopt;
            if (!readSize(text, options.width, options.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels, 16 to 16384 each, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (option == "--seconds") {
            if (!value(text)) return std::nullopt;
            // Negative seconds are refused because a negative field means no limit; 0 is a real
            // limit.
            if (!readDouble(text, options.seconds) || options.seconds < 0.0) {
                error = "--seconds wants a number of seconds, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (option == "--frames") {
            if (!value(text)) return std::nullopt;
            if (!readCount(text, options.frames)) {
                error = "--frames wants a whole number, not \"" + text + "\"";
                return std::nullopt;
            }
        } else if (option == "--seed") {
            if (!value(text)) return std::nullopt;
            long long seed = 0;
            // Checked before the cast to 32 bits, which would wrap 4294967296 round to 0.
            if (!readCount(text, seed) || seed > 4294967295LL) {
                error = "--seed wants a whole number from 0 to 4294967295, not \"" + text + "\"";
                return std::nullopt;
            }
            // Storing a value also marks the seed as given, so --seed 0 differs from no seed at
            // all.
            options.seed = static_cast<std::uint32_t>(seed);
        } else {
            error = "unknown option \"" + option + "\"";
            return std::nullopt;
        }
    }
    // Done after the loop so that it covers the default and --data alike: "save" becomes "save/".
    if (!options.dataFolder.empty() && options.dataFolder.back() != '/') options.dataFolder += '/';
    return options;
}

// The frame size here is plain text and must be changed together with the width and height
// defaults in HostOptions.
std::string HostOptions::usage() {
    return "usage: sorvath [options]\n"
           "  --headless          run without a window\n"
           "  --fast              headless: frames back to back, not at the frame interval, with\n"
           "                      background loading and the device's reports in step\n"
           "  --assets DIR        the content pack (default: the sample pack of this build)\n"
           "  --data DIR          the writable folder (default: " +
           defaultDataFolder() +
           ")\n"
           "  --size WxH          the frame size in pixels (default: 1280x720)\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --frames N          stop after N frames\n"
           "  --script FILE       scripted input, one event a line:\n"
           "                        2.5 tap 640 360\n"
           "                        4.0 key back\n"
           "                        6.0 drag 100 600 300 600 0.5\n"
           "                      (times in game seconds, points in pixels from the frame's top left)\n"
           "  --trace             print \"screen <name>\" at each screen change, each analytics event and\n"
           "                      \"sound <file>\" for each sound started\n"
           "  --screenshot FILE   write the last frame as a PNG\n"
           "  --seed N            seed the game's randomness (0 to 4294967295), so a scripted run repeats\n";
}
