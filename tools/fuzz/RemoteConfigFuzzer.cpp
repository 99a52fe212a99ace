// Remote configuration as a fetch delivers it ("remote_config.json" in the writable folder, which
// the desktop's cloud SDK reads for the service), then its typed reads: every key of the input read
// as each type, the game's own keys through its wrapper, the analytics switches and the test-map
// switch with the test-map mapping (the input again, as "test_maps.json").
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "sdk/cloud/App.h"
#include "sdk/cloud/RemoteConfig.h"
#include "sdk/cloud/SdkThread.h"
#include "src/core/JSONParser.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/world/TestMapManager.h"

namespace {

namespace remote = cloud::remote_config;

void readAsEveryType(remote::RemoteConfig& config, const char* key) {
    remote::ValueInfo info;
    config.getBoolean(key, &info);
    config.getLong(key, &info);
    config.getDouble(key, &info);
    config.getString(key, &info);
    FireUtils::RemoteConfig::getBool(key, true);
    FireUtils::RemoteConfig::getString(key, "default");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const std::string input = fuzzing::text(data, size);
    environment.writeWritable(remote::RemoteConfig::kFetchFileName, input);
    environment.writeWritable(TestMapManager::kMappingFile, input);
    cloud::resetForTesting();
    FireUtils::resetForTesting();
    Analytics::resetForTesting();

    // The launch: the instance reads the active values, and the fetch reads them again.
    FireUtils::init();
    cloud::flushForTesting();
    if (!FireUtils::_rcInst) return 0;
    const engine::Value fetched = JSONParser::valueFromString(input);
    for (const auto& [key, value] : fetched.asValueMap()) {
        readAsEveryType(*FireUtils::_rcInst, key.c_str());
    }
    for (const char* key : {"", "enable_network_dialog", "move_x_to_top_right", "enable_in_game_ad_buttons",
                            "enable_win_x_gold", "A_B_Test_Show_App_Open_Ad", TestMapManager::kRemoteKey}) {
        readAsEveryType(*FireUtils::_rcInst, key);
    }
    Analytics::init();

    TestMapManager* testMaps = TestMapManager::getInstance();
    testMaps->_testMaps.clear();
    testMaps->_lostLimit = -1;
    testMaps->init();
    cloud::flushForTesting();
    environment.frame();
    testMaps->getTestMap("1_1");
    environment.releaseFrameObjects();
    return 0;
}
