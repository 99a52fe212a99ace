#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// Sprite frames by name, read from sheets in the engine's XML property-list format:
//
//   "frames":   a dictionary, frame name -> frame dictionary, whose keys depend on the format:
//               0: "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"
//               1, 2: "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated" (2 only),
//                     "sourceColorRect", "sourceSize" "{w,h}"
//               3: "textureRect", "textureRotated", "spriteOffset", "spriteSourceSize",
//                  "spriteSize", "aliases" (other names of the same frame)
//   "metadata": "format" (0 when absent), "textureFileName", "realTextureFileName"
//
// The sheet's image is resolved relative to the sheet's own folder first, then through the
// file search paths; without metadata it is the sheet's name with ".png" in place of its
// extension. A missing or malformed sheet adds nothing; a frame entry that cannot be read is
// skipped; a sheet whose image is missing still adds its frames, without a texture.
//
// Engine thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();
    // Drops every frame and forgets the loaded sheets (tests).
    static void destroyInstance();

    void addSpriteFramesWithFile(const std::string& plist);
    // The sheet's frames on the given image file instead of the one the sheet names.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // A sheet given as text; `textureFileName` is resolved through the search paths.
    void addSpriteFramesWithFileContent(const std::string& plistContent, const std::string& textureFileName);
    // Adds or replaces one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& frameName);

    // Whether a sheet of that name (or full path) was added and not removed since.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Exact name; null when absent.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    std::size_t getSpriteFrameCount() const { return _frames.size(); }
    // Sorted.
    std::vector<std::string> getSpriteFrameNames() const;

    // Removes every frame and forgets every sheet. Live sprites keep the frames they show.
    void removeSpriteFrames();
    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames that sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(Texture2D* texture);
    // Removes frames that nothing but the cache holds.
    void removeUnusedSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::string sheetKey(const std::string& plist) const;
    void addFramesFromDictionary(const ValueMap& sheet, Texture2D* texture, const std::string& sheetKey);
    // Drops the names of removed frames and forgets sheets left without any.
    void forgetEmptySheets();

    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    // Full path of a sheet -> the names of the frames it added.
    std::unordered_map<std::string, std::vector<std::string>> _framesBySheet;
    std::unordered_set<std::string> _loadedSheets;
};

}  // namespace engine
