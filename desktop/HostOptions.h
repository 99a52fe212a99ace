#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the desktop host runs the game, from its command line.
struct HostOptions {
    std::string assetsFolder;  // the content pack; the resource root
    std::string dataFolder;    // the writable folder
    int width = 1280;          // the frame, in pixels
    int height = 720;
    bool headless = false;
    bool fast = false;       // headless: frames back to back instead of at the frame interval
    double seconds = -1.0;   // stop after this much game time; negative: no limit
    long long frames = -1;   // stop after this many frames; negative: no limit
    std::string scriptFile;  // scripted input
    bool trace = false;      // screen changes and analytics events on standard output
    std::string screenshotFile;
    // Seeds the game's random engine, so that a scripted run plays the same way every time.
    std::optional<std::uint32_t> seed;
    bool help = false;

    // The defaults the options start from: the sample content pack this build assembled and a
    // folder of the user's own ($XDG_DATA_HOME/sorvath, else ~/.local/share/sorvath).
    static HostOptions defaults();
    static std::string defaultDataFolder();

    // The arguments after the program name. On a mistake, nothing and `error` says which.
    static std::optional<HostOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
};
