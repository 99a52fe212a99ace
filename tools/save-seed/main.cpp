// save-seed DATA_DIR LEVEL [TOKENS] [--assets DIR]
//
// Writes into the save store of the writable folder DATA_DIR the campaign of a player who has won
// every stage before level LEVEL (zone * 8 + stage, 1 to 55) in normal mode, each with TOKENS
// tokens (0 to 3, default 3): the stages are finished one by one through the campaign's own rules,
// so what opens after each (the next stage, hard mode after the first zone, the zones after the
// single-boss ones) opens as it does in play, and the highest level is LEVEL. Stage select of a
// host run over that folder then opens on LEVEL's zone with LEVEL's stage to play; the boss stages
// that ask for tokens collected in the earlier zones find them. The store is made if it does not
// exist; records already in it only grow (tokens are never lowered).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "src/core/SaveManager.h"
#include "src/progression/StageManager.h"

namespace fs = std::filesystem;

namespace {

constexpr int kLastLevel = StageManager::kZoneCount * StageManager::kStageCount - 1;

int usage(const std::string& problem) {
    std::cerr << "save-seed: " << problem << "\n"
              << "usage: save-seed DATA_DIR LEVEL [TOKENS] [--assets DIR]\n"
                 "  LEVEL   1 to " << kLastLevel << " (zone * 8 + stage): every stage before it is won\n"
                 "  TOKENS  0 to 3 tokens for each of them (default 3)\n";
    return 2;
}

bool readNumber(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < low || number > high) return false;
    value = static_cast<int>(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = SORVATH_DEFAULT_ASSETS;
    std::string numbers[3];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--assets") {
            if (++i == argc) return usage("--assets needs a folder");
            assets = argv[i];
        } else if (count < 3) {
            numbers[count++] = argument;
        } else {
            return usage("too many arguments");
        }
    }
    if (count < 2) return usage("a writable folder and a level are needed");
    int level = 0;
    int tokens = 3;
    if (!readNumber(numbers[1], 1, kLastLevel, level)) return usage("the level " + numbers[1] + " is not in the campaign");
    if (count == 3 && !readNumber(numbers[2], 0, 3, tokens)) return usage("the tokens " + numbers[2] + " are not 0 to 3");

    std::error_code error;
    fs::create_directories(numbers[0], error);
    if (!fs::is_directory(numbers[0], error)) return usage("the writable folder " + numbers[0] + " cannot be made");
    if (!fs::is_directory(assets, error)) return usage("no content pack at " + assets);

    engine::engine_thread::setCurrentAsEngineThread();
    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(fs::absolute(assets).string());
    files.setWritablePath(fs::absolute(numbers[0]).string());

    SaveManager* store = SaveManager::getInstance();
    store->init();
    StageManager* stages = StageManager::getInstance();
    stages->init();
    for (int won = 0; won < level; ++won) {
        const int zone = won / StageManager::kStageCount;
        const int stage = won % StageManager::kStageCount;
        // Zones 3 and 5 hold a single boss stage, whose win finishes the whole zone.
        if (stage > 0 && (zone == 3 || zone == 5)) continue;
        StageData record = stages->getRawStageData(zone, stage);
        record.isUnlocked = true;
        record.isFinished = true;
        record.token = tokens;
        stages->setStageData(zone, stage, record, false);
    }
    store->setInt(SaveKey::HIGHEST_LEVEL, std::max(level, store->getInt(SaveKey::HIGHEST_LEVEL, 0)));
    store->closeDb();
    std::cout << "save-seed: every stage before level " << level << " won with " << tokens << " tokens in "
              << numbers[0] << "\n";
    return 0;
}
