// A sprite sheet's property list into the frame cache, as the preloader adds a sheet and as a
// screen adds one from memory, then every frame it gave drawn as a sprite and as a stretched
// nine-slice sprite. The sheet's page is a 256 x 256 image beside it unless the sheet names
// another. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrameCache.h"

namespace {

constexpr const char* kSheet = "sheets/fuzz_sheet.plist";
constexpr const char* kPage = "sheets/fuzz_sheet.png";

void drawEveryFrame() {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (const std::string& name : frames.getSpriteFrameNames()) {
        if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name))
            sprite->getContentSize();
        if (engine::Scale9Sprite* stretched = engine::Scale9Sprite::createWithSpriteFrameName(name)) {
            stretched->setPreferredSize(engine::Size(300.0f, 120.0f));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get().writeResource(kPage, fuzzing::pngHeader(256, 256));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const std::string input = fuzzing::text(data, size);
    environment.writeResource(kSheet, input);
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();

    frames.removeSpriteFrames();
    frames.addSpriteFramesWithFile(kSheet);
    drawEveryFrame();
    frames.removeSpriteFramesFromFile(kSheet);

    frames.addSpriteFramesWithFileContent(input, kPage);
    drawEveryFrame();
    frames.removeUnusedSpriteFrames();
    frames.removeSpriteFrames();
    environment.releaseFrameObjects();
    return 0;
}
