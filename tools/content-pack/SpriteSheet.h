#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"
#include "RgbaImage.h"

namespace content_pack {

// A frame's place on its sheet's page, in pixels from the page's top-left corner.
struct PlacedFrame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where a sheet's frames lie on its page.
struct SheetLayout {
    std::string pageName;  // the page's file name, as the property list names it
    int width = 0;
    int height = 0;
    std::vector<PlacedFrame> frames;  // in manifest order
};

// Frames this far apart and from the page's edges, so sampling one never bleeds into the next.
constexpr int kFramePadding = 2;

// Packs the frames in rows, tallest first, on the narrowest power-of-two width whose page is no
// taller than it is wide (the widest frame's width when that is larger). False, with why in
// `error` (naming the sheet's manifest line), when the page would pass the largest side.
bool packSheet(const SheetEntry& sheet, SheetLayout& layout, std::string& error);

// The sheet in the engine's XML property-list form (format 2): every frame under its own name,
// unrotated, untrimmed, with the page as its texture.
std::string sheetPropertyList(const SheetLayout& layout);

// The page: each frame drawn as the labelled placeholder of its name and size.
RgbaImage drawSheetPage(const SheetLayout& layout, const std::filesystem::path& labelFont);

}  // namespace content_pack
