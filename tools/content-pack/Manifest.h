#pragma once

#include <string>
#include <vector>

namespace content_pack {

// One placeholder picture: "<name> <width>x<height>", the name relative to images/.
struct ImageEntry {
    std::string name;
    int width = 0;
    int height = 0;
};

// One font file of the pack, from a Debian font package:
//   "<name> <font file>"                                     linked as it is
//   "<name> bitmap <font file> <pixel size> <characters>"    a bitmap font (.fnt) drawn from it
struct FontEntry {
    std::string name;
    std::string sourceFont;  // a file name found under the font folders, or an absolute path
    bool bitmap = false;
    int pixelSize = 0;
    std::string characters;
};

// The largest side a placeholder may have; larger sizes are mistakes in the manifest.
constexpr int kMaxImageSide = 8192;

// Both formats: one entry a line, blank lines and lines starting with '#' ignored. A bad line
// fails the whole manifest with "line N: why" in `error`.
bool parseImageManifest(const std::string& text, std::vector<ImageEntry>& entries, std::string& error);
bool parseFontManifest(const std::string& text, std::vector<FontEntry>& entries, std::string& error);

// A name that stays inside the pack: relative, no "..", no empty parts, no backslash.
bool isSafeRelativeName(const std::string& name);

}  // namespace content_pack
