// The zone backgrounds, "configs/background.json" and "configs/backgroundhardmode.json" (the input
// is both), into the stage model, then the scrolling background of every zone built in both modes
// as a stage's camera layer builds it. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "src/core/JSONParser.h"
#include "src/progression/StageManager.h"
#include "src/progression/ValueFields.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    // The pictures the shipped backgrounds name (the sample pack has none of its own), so entries
    // become sprites and the layers are laid out.
    for (const char* file : {StageManager::kBackgroundFile, StageManager::kHardModeBackgroundFile}) {
        const engine::Value zones = JSONParser::valueFromFile(file);
        for (const engine::Value& zone : zones.asValueVector()) {
            for (const engine::Value& layer : zone.asValueVector()) {
                for (const engine::Value& entry : ValueFields(layer).vector("obj")) {
                    const std::string name = ValueFields(entry).value("name").asString();
                    if (!name.empty())
                        environment.writeResource("images/" + name, fuzzing::pngHeader(640, 360));
                }
            }
        }
    }
    JSONParser::clearFileCache();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    const std::string input = fuzzing::text(data, size);
    environment.writeResource(StageManager::kBackgroundFile, input);
    environment.writeResource(StageManager::kHardModeBackgroundFile, input);

    StageManager* stages = StageManager::getInstance();
    for (int zone = 0; zone <= StageManager::kZoneCount; ++zone) {
        stages->_zone = zone;
        stages->getBackgroundIdx();
        for (bool hardMode : {false, true}) {
            for (float width : {1280.0f, 6400.0f}) stages->getGameBackground(width, hardMode);
        }
    }
    environment.releaseFrameObjects();
    return 0;
}
