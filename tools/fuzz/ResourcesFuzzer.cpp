// The resource lists, "configs/resources.json", into the preloader, then a whole loading run to the
// menu and one into a stage: images, sprite sheets, sounds and skeletons of the lists loaded frame by
// frame as the loading screen runs it. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "ProgressionReset.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"
#include "src/core/Loading.h"

namespace {

// Long enough for any list of the pack's size; a run that needs more is cut off, not a fault.
constexpr int kMaxFrames = 600;

void runLoading(LoadingType type) {
    bool done = false;
    engine::RefPtr<Loading> loading(Loading::create(type, [&done] { done = true; }));
    if (!loading) return;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    scene->addChild(loading.get());
    for (int frame = 0; frame < kMaxFrames && !done; ++frame) fuzzing::FuzzEnvironment::get().frame();
    loading->removeFromParent();
    // The completions of what was still queued find the screen gone.
    fuzzing::FuzzEnvironment::get().frame();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    fuzzing::resetProgression();
    Loading::forgetResourceListsForTesting();
    environment.writeResource(Loading::kResourcesFile, fuzzing::text(data, size));

    runLoading(LoadingType::MENU);
    runLoading(LoadingType::STAGE);
    environment.releaseFrameObjects();
    return 0;
}
