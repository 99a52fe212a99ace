#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// An image known by its file and pixel size. Pixels are decoded by the drawing backend; the
// engine itself needs only the size, read from the file's header.
class Texture2D : public Ref {
public:
    // Reads the size from a PNG, JPEG, BMP, KTX, PKM or PVR (2 or 3) header, also a PVR wrapped in
    // zlib (".pvr.ccz"); null when unreadable.
    static Texture2D* createFromFile(const std::string& fullPath);
    // A texture of a given size that has no file (generated content).
    static Texture2D* createEmpty(const std::string& key, int width, int height);

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    // In design units, by the director's content scale factor.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _premultipliedAlpha; }
    void setAntiAliasTexParameters() { _antiAlias = true; }
    void setAliasTexParameters() { _antiAlias = false; }
    bool isAntiAlias() const { return _antiAlias; }

    // Reads an image file's pixel size without decoding it.
    static bool readImageSize(const std::string& fullPath, int& width, int& height);

private:
    Texture2D() = default;
    std::string _path;
    int _width = 0;
    int _height = 0;
    bool _premultipliedAlpha = false;
    bool _antiAlias = true;
};

}  // namespace engine
