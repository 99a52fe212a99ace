#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/textures/Texture2D.h"

namespace spine {

// Gives the atlas its page images. Called once per page while the atlas is read, on whatever
// thread reads it.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // The texture of the image file at that path, or null when it cannot be loaded.
    virtual engine::Texture2D* loadPage(const std::string& imagePath) = 0;
};

// Pages through the engine's texture cache (safe from the background worker), so a page shared
// with sprites or loaded ahead by the preloader is one texture.
class EngineTextureLoader : public TextureLoader {
public:
    engine::Texture2D* loadPage(const std::string& imagePath) override;
};

struct AtlasPage {
    std::string name;                           // the image file name as written in the atlas
    std::string imagePath;                      // that name beside the atlas file
    engine::RefPtr<engine::Texture2D> texture;  // null when the image could not be loaded
    engine::Size size;                          // pixels, from the atlas or else from the image
};

struct AtlasRegion {
    std::string name;
    int pageIndex = 0;
    engine::Rect packedRect;  // page pixels; the size is the image's own (before storage rotation)
    bool rotated = false;     // stored turned 90 degrees clockwise in the page
    engine::Vec2 offset;      // of the packed image inside the original image
    engine::Size originalSize;
    int index = -1;
};

// A text atlas: page images and the named regions packed into them.
//
//     hero.png                  page: image name, then its settings
//     size: 512,256
//     body                      region: name, then its settings
//       rotate: false           (or "rotate: true" / "rotate: 90")
//       xy: 2, 2                (or "bounds: x, y, width, height")
//       size: 100, 50
//       orig: 100, 50           (or "offsets: x, y, original width, original height")
//       offset: 0, 0
//
// A blank line ends a page; the next name line starts another.
class Atlas {
public:
    Atlas() = default;
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // Null when the file cannot be read or holds no page. Page images are looked up beside the file.
    static std::unique_ptr<Atlas> createFromFile(const std::string& fileName, TextureLoader* loader);
    // `folder` is where page images are found ("" or ending with '/').
    static std::unique_ptr<Atlas> createFromText(const std::string& text, const std::string& folder,
                                                 TextureLoader* loader);

    const std::vector<AtlasPage>& getPages() const { return _pages; }
    const std::vector<AtlasRegion>& getRegions() const { return _regions; }
    const AtlasRegion* findRegion(const std::string& name) const;
    const AtlasPage* getPage(const AtlasRegion& region) const;

private:
    bool parse(const std::string& text, const std::string& folder, TextureLoader* loader);

    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace spine
