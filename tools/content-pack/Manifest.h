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

// One frame of a sprite sheet, "<frame> <width>x<height>": the frame's name is the name the screens
// look it up by, exactly as written.
struct SheetFrame {
    std::string name;
    int width = 0;
    int height = 0;
};

// A sprite sheet: "sheet <name>", then its frames on the lines below, each indented. It becomes
// "<name>.plist" and its page "<name>.png", both relative to images/.
struct SheetEntry {
    std::string name;
    int line = 0;  // of the "sheet" line, for errors found after parsing
    std::vector<SheetFrame> frames;

    std::string plistName() const { return name + ".plist"; }
    std::string pageName() const { return name + ".png"; }
};

// What images/manifest.txt lists: single pictures and sprite sheets.
struct ImageManifest {
    std::vector<ImageEntry> images;
    std::vector<SheetEntry> sheets;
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
//
// In the image manifest an unindented line is a picture or starts a sheet; an indented line is a
// frame of the sheet above it, and the sheet ends at the next unindented line. Frame names are
// unique across all sheets (the game looks frames up by name alone); a sheet's page counts as a
// picture of its name, so no picture may have it.
bool parseImageManifest(const std::string& text, ImageManifest& manifest, std::string& error);
bool parseFontManifest(const std::string& text, std::vector<FontEntry>& entries, std::string& error);

// A name that stays inside the pack: relative, no "..", no empty parts, no backslash.
bool isSafeRelativeName(const std::string& name);

}  // namespace content_pack
