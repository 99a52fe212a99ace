/*
 * Turns the text of an atlas into a list of pages and a list of regions, and looks regions up by
 * name. Loading from a file finds the full path, then passes the text and its folder on to
 * createFromText, which returns null when parse found no page. The parser walks the lines once: a
 * line without a colon is a name that opens a page or a region, and a line with one is a setting
 * for what was opened last. Sizes the text left out are filled in after the last line, once every
 * setting has been read.
 */
#include "spine/Atlas.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/TextureCache.h"

namespace spine {

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "100, 50" gives "100" and "50"; empty text gives an empty list, whose values number() then reads
// as 0.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> values;
    std::stringstream stream(text);
    std::string value;
    while (std::getline(stream, value, ',')) values.push_back(trim(value));
    return values;
}

// Unreadable numbers, infinities and NaN among them, read as 0: a damaged region then draws nothing
// rather than stopping the load.
float number(const std::vector<std::string>& values, std::size_t index) {
    if (index >= values.size()) return 0.0f;
    char* end = nullptr;
    const float value = std::strtof(values[index].c_str(), &end);
    // A leading number is enough: "12px" reads as 12. When strtof finds none, it leaves `end` at
    // the start of the text.
    return end == values[index].c_str() || !std::isfinite(value) ? 0.0f : value;
}

// Negative sizes become 0, which parse treats as not given.
float size(const std::vector<std::string>& values, std::size_t index) {
    const float value = number(values, index);
    return value > 0.0f ? value : 0.0f;
}

void readRegionSetting(AtlasRegion& region, const std::string& key, const std::vector<std::string>& values) {
    if (key == "rotate") {
        const std::string value = values.empty() ? std::string() : values[0];
        region.rotated = value == "true" || number(values, 0) == 90.0f;
    } else if (key == "xy") {
        region.packedRect.origin = {number(values, 0), number(values, 1)};
    } else if (key == "size") {
        region.packedRect.size = {size(values, 0), size(values, 1)};
    } else if (key == "bounds") {
        region.packedRect = {number(values, 0), number(values, 1), size(values, 2), size(values, 3)};
    } else if (key == "orig") {
        region.originalSize = {size(values, 0), size(values, 1)};
    } else if (key == "offset") {
        region.offset = {number(values, 0), number(values, 1)};
    } else if (key == "offsets") {
        region.offset = {number(values, 0), number(values, 1)};
        region.originalSize = {size(values, 2), size(values, 3)};
    } else if (key == "index") {
        // A frame number; one beyond an int is no number at all.
        const float value = number(values, 0);
        // 2147483520 is the largest float below 2^31. Converting a float that an int cannot hold
        // is undefined, so the range is checked before the cast.
        region.index = std::fabs(value) < 2147483520.0f ? static_cast<int>(value) : -1;
    }
}

// Keeps the slash, so a page name can be appended as it is: "ui/hero.atlas" gives "ui/", and a
// bare file name gives an empty folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

engine::Texture2D* EngineTextureLoader::loadPage(const std::string& imagePath) {
    engine::Director* director = engine::Director::getInstanceIfAlive();
    // Without a live director there is no texture cache to ask; parse then logs a warning and
    // keeps the page without a texture.
    return director ? director->getTextureCache()->addImage(imagePath) : nullptr;
}

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& fileName, TextureLoader* loader) {
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string fullPath = files.fullPathForFilename(fileName);
    if (fullPath.empty()) return nullptr;
    return createFromText(files.getStringFromFile(fullPath), folderOf(fullPath), loader);
}

std::unique_ptr<Atlas> Atlas::createFromText(const std::string& text, const std::string& folder,
                                             TextureLoader* loader) {
    auto atlas = std::make_unique<Atlas>();
    if (!atlas->parse(text, folder, loader)) return nullptr;
    return atlas;
}

bool Atlas::parse(const std::string& text, const std::string& folder, TextureLoader* loader) {
    std::stringstream lines(text);
    std::string line;
    bool expectingPage = true;
    bool inRegion = false;
    while (std::getline(lines, line)) {
        const std::string trimmed = trim(line);
        if (trimmed.empty()) {
            expectingPage = true;
            // Settings after a blank line must not reach the last region of the page before.
            inRegion = false;
            continue;
        }
        const auto colon = trimmed.find(':');
        if (colon == std::string::npos) {
            if (expectingPage || _pages.empty()) {
                AtlasPage page;
                page.name = trimmed;
                page.imagePath = folder + trimmed;
                if (loader) page.texture = loader->loadPage(page.imagePath);
                if (!page.texture)
                    engine::log::warning("Atlas: page image " + page.imagePath + " could not be loaded");
                _pages.push_back(std::move(page));
                expectingPage = false;
                inRegion = false;
            } else {
                AtlasRegion region;
                region.name = trimmed;
                // An index rather than a pointer, since adding a page can move the ones already in
                // the vector.
                region.pageIndex = static_cast<int>(_pages.size()) - 1;
                _regions.push_back(std::move(region));
                inRegion = true;
            }
            continue;
        }
        const std::string key = trim(trimmed.substr(0, colon));
        const std::vector<std::string> values = splitValues(trimmed.substr(colon + 1));
        if (inRegion) {
            readRegionSetting(_regions.back(), key, values);
        } else if (!_pages.empty() && key == "size") {
            _pages.back().size = {size(values, 0), size(values, 1)};
        }
    }
    for (AtlasPage& page : _pages) {
        // If either dimension is missing, both come from the image.
        if ((page.size.width <= 0.0f || page.size.height <= 0.0f) && page.texture) {
            page.size = page.texture->getContentSizeInPixels();
        }
    }
    for (AtlasRegion& region : _regions) {
        // With "size: 100, 50" and no "orig", the original is 100 by 50 too, so nothing counts as
        // stripped.
        if (region.originalSize.width <= 0.0f || region.originalSize.height <= 0.0f) {
            region.originalSize = region.packedRect.size;
        }
    }
    return !_pages.empty();
}

// Searches in file order, so the first of two regions with the same name wins. The pointer leads
// into the atlas's own list and must not outlive the atlas.
const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& region : _regions) {
        if (region.name == name) return &region;
    }
    return nullptr;
}

const AtlasPage* Atlas::getPage(const AtlasRegion& region) const {
    if (region.pageIndex < 0 || static_cast<std::size_t>(region.pageIndex) >= _pages.size()) return nullptr;
    return &_pages[static_cast<std::size_t>(region.pageIndex)];
}

}  // namespace spine
