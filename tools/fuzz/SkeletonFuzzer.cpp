// A skeleton and its atlas into the skeletal layer through the skeleton cache: the input is the
// atlas text, a NUL byte, then the skeleton JSON (without a NUL the whole input is the skeleton
// and it has no atlas). The data is read at two scales, then a skeleton node plays every
// animation for one posed update each, in every skin. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "engine/base/RefPtr.h"
#include "src/core/SpineManager.h"

namespace {

constexpr const char* kName = "fuzz_skeleton";

void playEveryAnimation(float scale) {
    engine::RefPtr<spine::SkeletonAnimation> node(SpineManager::getInstance()->newAnim(kName, scale));
    if (!node) return;
    const spine::SkeletonData& data = node->getSkeletonData();
    node->onEnter();
    for (const auto& skin : data.skins) {
        node->setSkin(skin->getName());
        for (const auto& animation : data.animations) {
            node->setAnimation(0, animation->getName(), false);
            node->update(animation->getDuration() * 0.5f + 0.01f);
        }
    }
    node->onExit();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const std::string input = fuzzing::text(data, size);
    const std::size_t split = input.find('\0');
    const bool hasAtlas = split != std::string::npos;
    environment.writeResource(std::string("anims/") + kName + ".atlas",
                              hasAtlas ? input.substr(0, split) : "");
    environment.writeResource(std::string("anims/") + kName + ".json",
                              hasAtlas ? input.substr(split + 1) : input);

    SpineManager::getInstance()->purgeCache();
    playEveryAnimation(1.0f);
    playEveryAnimation(0.5f);
    SpineManager::getInstance()->purgeCache();
    environment.releaseFrameObjects();
    return 0;
}
