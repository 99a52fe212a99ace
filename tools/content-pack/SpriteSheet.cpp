/*
 * Arranges the frames of a sprite sheet on one page, then describes that page as a property list
 * and draws it with placeholders. packSheet() has to succeed first: it fills the SheetLayout that
 * sheetPropertyList() and drawSheetPage() both read, so the listed rectangles and the drawn pixels
 * agree.
 */
#include "SpriteSheet.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include "ContentPack.h"

namespace content_pack {

namespace {

// Rows of frames from the top-left corner on a page `width` wide; the height they take.
int packRows(const SheetEntry& sheet, const std::vector<std::size_t>& order, int width,
             std::vector<PlacedFrame>& placed) {
    // Frames are visited in the given order but stored under their manifest index, so the property
    // list keeps the manifest's order. placed must already have one element per frame; each call
    // overwrites them all.
    int x = kFramePadding, y = kFramePadding, rowHeight = 0;
    for (std::size_t index : order) {
        const SheetFrame& frame = sheet.frames[index];
        // A frame that would cross the right margin starts a new row. With a padding of 2 and a
        // page 64 wide, a second frame of width 30 would start at 34 and need 34 + 30 + 2 = 66, so
        // it wraps. The first frame in a row is placed without this test, which avoids empty rows;
        // the caller makes sure that it fits.
        if (x > kFramePadding && x + frame.width + kFramePadding > width) {
            y += rowHeight + kFramePadding;
            x = kFramePadding;
            rowHeight = 0;
        }
        placed[index] = {frame.name, x, y, frame.width, frame.height};
        x += frame.width + kFramePadding;
        rowHeight = std::max(rowHeight, frame.height);
    }
    return y + rowHeight + kFramePadding;
}

std::string escapeXml(const std::string& text) {
    std::string escaped;
    // One pass over the input, so the '&' of an inserted entity is not escaped again.
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

bool packSheet(const SheetEntry& sheet, SheetLayout& layout, std::string& error) {
    // Tallest first, keeping the manifest's order among equals, so rows waste little height.
    std::vector<std::size_t> order(sheet.frames.size());
    // Indices are sorted instead of the frames, so the sheet stays unchanged.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sheet.frames[a].height > sheet.frames[b].height;
    });
    int widest = 0;
    for (const SheetFrame& frame : sheet.frames) widest = std::max(widest, frame.width);

    std::vector<PlacedFrame> placed(sheet.frames.size());
    // Tries widths 16, 32, 64 and so on, and takes the first whose rows are no taller than the
    // page is wide. The height is kept as packed, so it need not be a power of two.
    for (int width = 16; width <= kMaxImageSide; width *= 2) {
        // packRows() would let a frame wider than the page run over the right edge, so such widths
        // are skipped here.
        if (width < widest + 2 * kFramePadding) continue;
        const int height = packRows(sheet, order, width, placed);
        if (height > width) continue;
        // Beside the sheet: the engine looks for the page in the sheet's own folder first.
        layout.pageName = std::filesystem::path(sheet.pageName()).filename().string();
        layout.width = width;
        layout.height = height;
        // Moving the buffer out is fine only because the loop ends here; a further try would need
        // it at full size.
        layout.frames = std::move(placed);
        return true;
    }
    // Packing runs after parsing, so the line number comes from the one stored in the entry.
    error = "line " + std::to_string(sheet.line) + ": the frames of sheet \"" + sheet.name +
            "\" do not fit on one page of " + std::to_string(kMaxImageSide) + "x" +
            std::to_string(kMaxImageSide);
    return false;
}

std::string sheetPropertyList(const SheetLayout& layout) {
    // Points and sizes are written as "{a,b}", and a rectangle is two of them in braces: a frame
    // of 30x20 at (2,2) becomes "{{2,2},{30,20}}".
    auto pair = [](int a, int b) { return "{" + std::to_string(a) + "," + std::to_string(b) + "}"; };
    std::ostringstream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<plist version=\"1.0\">\n"
         << "<dict>\n"
         << "    <key>frames</key>\n"
         << "    <dict>\n";
    for (const PlacedFrame& frame : layout.frames) {
        // Frames are neither trimmed nor rotated, so one size serves as frame, colour rectangle
        // and source size, and the offset is zero.
        const std::string size = pair(frame.width, frame.height);
        text << "        <key>" << escapeXml(frame.name) << "</key>\n"
             << "        <dict>\n"
             << "            <key>frame</key>\n"
             << "            <string>{" << pair(frame.x, frame.y) << "," << size << "}</string>\n"
             << "            <key>offset</key>\n"
             << "            <string>{0,0}</string>\n"
             << "            <key>rotated</key>\n"
             << "            <false/>\n"
             << "            <key>sourceColorRect</key>\n"
             << "            <string>{{0,0}," << size << "}</string>\n"
             << "            <key>sourceSize</key>\n"
             << "            <string>" << size << "</string>\n"
             << "        </dict>\n";
    }
    const std::string page = escapeXml(layout.pageName);
    text << "    </dict>\n"
         << "    <key>metadata</key>\n"
         << "    <dict>\n"
         << "        <key>format</key>\n"
         << "        <integer>2</integer>\n"
         << "        <key>realTextureFileName</key>\n"
         << "        <string>" << page << "</string>\n"
         << "        <key>size</key>\n"
         << "        <string>" << pair(layout.width, layout.height) << "</string>\n"
         << "        <key>textureFileName</key>\n"
         << "        <string>" << page << "</string>\n"
         << "    </dict>\n"
         << "</dict>\n"
         << "</plist>\n";
    return text.str();
}

RgbaImage drawSheetPage(const SheetLayout& layout, const std::filesystem::path& labelFont) {
    // The page starts fully transparent, so the padding between frames stays clear.
    RgbaImage page(layout.width, layout.height);
    for (const PlacedFrame& frame : layout.frames) {
        // paste() copies the whole placeholder, so the picture must have exactly the frame's size
        // or it would spill into its neighbours.
        page.paste(drawPlaceholder(frame.name, frame.width, frame.height, labelFont), frame.x, frame.y);
    }
    return page;
}

}  // namespace content_pack
