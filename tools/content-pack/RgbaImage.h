#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content_pack {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture in memory, 8 bits per channel, rows top first, written out as PNG.
class RgbaImage {
public:
    RgbaImage(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

    int width() const { return _width; }
    int height() const { return _height; }
    Rgba at(int x, int y) const;
    // Points outside the picture are ignored.
    void set(int x, int y, Rgba colour);
    // Source-over blend of `colour` at the given coverage (0 to 255).
    void blend(int x, int y, Rgba colour, int coverage);
    void fillRect(int x, int y, int width, int height, Rgba colour);
    void strokeRect(int x, int y, int width, int height, int thickness, Rgba colour);
    void line(int x0, int y0, int x1, int y1, Rgba colour);
    // Copies `picture` with its top-left corner at (x, y); what falls outside is cut off.
    void paste(const RgbaImage& picture, int x, int y);

    // The PNG file's bytes (colour type 6, no interlace).
    std::vector<std::uint8_t> encodePng() const;
    bool writePng(const std::string& path) const;

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
};

}  // namespace content_pack
