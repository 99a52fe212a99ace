// The simulated device file of the desktop ("simulated_device.json" in the writable folder) into
// the simulated Java side, then what it drives: the ads bridge started, every ad kind loaded,
// shown, closed and tapped with the file's delays and results, the device helpers asked, each
// report delivered to the game's native entry points and handed to the engine thread.
// Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "engine/platform/Application.h"
#include "sdk/cloud/SdkThread.h"
#include "sdk/java/JavaSimulation.h"
#include "src/services/Admob.h"
#include "src/services/Common.h"

namespace {

sdk::java::JavaSimulation& simulation() {
    return sdk::java::JavaSimulation::getInstance();
}

// Every report delivered now, whatever its delay, and its hand-off run on the engine thread.
void settle() {
    for (int round = 0; round < 3; ++round) {
        simulation().flush();
        cloud::flushForTesting();
        fuzzing::FuzzEnvironment::get().frame();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    simulation().reset();
    corvane::admob::resetForTesting();
    corvane::common::resetForTesting();
    engine::Application::resetDeviceState();
    environment.writeWritable(sdk::java::SimulationConfig::kFileName, fuzzing::text(data, size));
    simulation().loadConfigFromWritableFolder();

    corvane::common::getDeviceMemorySize();
    corvane::common::getAppFirstInstallDate();
    corvane::common::isNetworkConnectedNew();
    corvane::admob::init(false, false);
    settle();
    corvane::admob::isWeakDevice();
    corvane::admob::loadBanner();
    corvane::admob::loadInterstitial(0);
    corvane::admob::loadRewarded(0);
    corvane::admob::loadNative(0);
    settle();
    corvane::admob::showBanner();
    corvane::admob::showInterstitial(
        0, [](bool) {}, true);
    settle();
    corvane::admob::showRewarded(0, [](bool) {});
    corvane::admob::showNative(0, [] {});
    settle();
    for (sdk::java::AdKind kind : {sdk::java::AdKind::Interstitial, sdk::java::AdKind::Rewarded}) {
        for (const sdk::java::AdSnapshot& ad : simulation().ads(kind))
            simulation().closeAd(kind, ad.adUnitId);
    }
    simulation().clickNative(0);
    settle();
    corvane::admob::hideNative(0);
    corvane::admob::hideBanner();
    settle();
    corvane::admob::resetForTesting();
    simulation().reset();
    environment.releaseFrameObjects();
    return 0;
}
