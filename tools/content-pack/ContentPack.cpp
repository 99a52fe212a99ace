/*
 * Fills an output folder from a source folder: committed files are linked in, and images, sheets
 * and fonts that the manifests name but the source lacks are drawn or linked in their place.
 * build() runs linking, images and fonts in that order and stops at the first step that fails. The
 * steps share _made, the list of files made in this run, which removeStaleMadeFiles() compares
 * with the list saved last time to delete what is no longer wanted. Placeholders and sheets that
 * still fit are kept from run to run.
 */
#include "ContentPack.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "FontFace.h"
#include "SpriteSheet.h"

namespace fs = std::filesystem;

namespace content_pack {

namespace {

// The fonts placeholder labels are written in, the first one found.
const char* const kLabelFonts[] = {"LiberationSans-Regular.ttf", "DejaVuSans.ttf"};

// FNV-1a over the bytes, so a name gets the same hash, and with it the same colour, on each run
// and platform. unsigned char keeps bytes above 127 from being sign-extended.
std::uint32_t nameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    return hash;
}

// A calm colour of its own for every name, so neighbouring placeholders tell apart.
Rgba nameColour(const std::string& name) {
    const std::uint32_t hash = nameHash(name);
    // Maps one hash byte to the range 90 to 210, away from black and white: 0 gives 90, 128 gives
    // 150 and 255 gives 210.
    auto channel = [&](int shift) {
        return static_cast<std::uint8_t>(90 + ((hash >> shift) & 0xff) * 120 / 255);
    };
    return {channel(0), channel(8), channel(16), 255};
}

Rgba darker(Rgba colour) {
    return {static_cast<std::uint8_t>(colour.r / 2), static_cast<std::uint8_t>(colour.g / 2),
            static_cast<std::uint8_t>(colour.b / 2), 255};
}

// False only when the file cannot be opened, and text is then left as it was. An empty file counts
// as read.
bool readFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

bool writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Points `link` at `target`, replacing whatever file or link was there.
bool linkTo(const fs::path& link, const fs::path& target) {
    std::error_code ec;
    if (fs::is_symlink(link, ec) && fs::read_symlink(link, ec) == target) return true;
    fs::create_directories(link.parent_path(), ec);
    // A link cannot be created where something already exists. This removes an old link itself,
    // not its target; if it fails, create_symlink() fails too and sets ec.
    fs::remove(link, ec);
    fs::create_symlink(target, link, ec);
    return !ec;
}

// Compares whole path elements as text, so /a/pack2/x is not inside /a/pack, while a folder counts
// as inside itself. Links and ".." are not resolved.
bool isInside(const fs::path& path, const fs::path& folder) {
    const auto [end, unused] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    (void)unused;
    return end == folder.end();
}

// Pixel size of a PNG file, from its header; false when it is not one.
bool pngSize(const fs::path& path, int& width, int& height) {
    // A PNG starts with an 8-byte signature and the 4-byte length and type of its first chunk, so
    // the width stands at byte 16 and the height at 20, high byte first. A missing or shorter file
    // fails the read, and width and height keep their values.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 0x89 || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return false;
    auto big = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) |
                                header[at + 3]);
    };
    width = big(16);
    height = big(20);
    return true;
}

// Writes text centred on a row of the picture, at the largest size up to `maxSize` that fits.
void writeCentred(RgbaImage& image, const fs::path& fontFile, const std::string& text, int centreY,
                  int maxSize, Rgba colour) {
    const int room = image.width() - 8;
    // Each try is a fifth smaller, rounded down: from 32 it goes 25, 20, 16, 12, 9, 7 and then
    // stops. Text too wide even at the last size is left out.
    for (int size = maxSize; size >= 7; size = size * 4 / 5) {
        auto face = FontFace::open(fontFile.string(), size);
        if (!face) return;
        const int width = face->measure(text);
        if (width > room) continue;
        // FreeType counts the descender as negative, so this centres the span: with 18 and -4 the
        // baseline lies 7 below centreY, and the text reaches from 11 above it to 11 below.
        const int baseline = centreY + (face->ascender() + face->descender()) / 2;
        face->drawText(image, (image.width() - width) / 2, baseline, text, colour);
        return;
    }
}

}  // namespace

RgbaImage drawPlaceholder(const std::string& name, int width, int height, const fs::path& labelFont) {
    const Rgba fill = nameColour(name);
    const Rgba ink = darker(fill);
    RgbaImage image(width, height, fill);
    image.line(0, 0, width - 1, height - 1, ink);
    image.line(0, height - 1, width - 1, 0, ink);
    image.strokeRect(0, 0, width, height, std::max(1, std::min(width, height) / 40), ink);
    if (labelFont.empty()) return image;

    std::string label = fs::path(name).stem().string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const Rgba white{255, 255, 255, 255};
    // A picture 100 high gets its name at row 40, up to size 25, and its dimensions at row 66, up
    // to size 16. Below 40 only the name is written, and under 10 the size falls below the 7 that
    // writeCentred() starts from, so there is no text.
    if (height >= 40) {
        writeCentred(image, labelFont, label, height / 2 - height / 10, std::min(32, height / 4), white);
        writeCentred(image, labelFont, size, height / 2 + height / 6, std::min(20, height / 6), white);
    } else {
        writeCentred(image, labelFont, label, height / 2, std::min(20, height * 3 / 4), white);
    }
    return image;
}

// The folders are made absolute because links store the source path as text, and a relative one
// would be looked up from the link's own folder. If no label font is found, _labelFont stays empty
// and drawPlaceholder() writes no text.
ContentPack::ContentPack(fs::path source, fs::path output, std::vector<fs::path> fontFolders)
    : _source(fs::absolute(std::move(source)).lexically_normal()),
      _output(fs::absolute(std::move(output)).lexically_normal()),
      _fontFolders(std::move(fontFolders)) {
    for (const char* name : kLabelFonts) {
        _labelFont = findFont(name);
        if (!_labelFont.empty()) break;
    }
}

// An absolute name is used as it stands or not at all. Other names are matched by file name
// through the folders in their given order, subfolders included. A folder that cannot be listed is
// passed over, and an empty path means not found.
fs::path ContentPack::findFont(const std::string& fileName) const {
    if (fs::path(fileName).is_absolute()) return fs::exists(fileName) ? fs::path(fileName) : fs::path();
    std::error_code ec;
    for (const fs::path& folder : _fontFolders) {
        for (auto it =
                 fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
        }
        ec.clear();
    }
    return {};
}

bool ContentPack::build(std::vector<std::string>& messages) {
    std::error_code ec;
    if (!fs::is_directory(_source, ec)) {
        messages.push_back(_source.string() + ": no such folder");
        return false;
    }
    fs::create_directories(_output, ec);
    _made.clear();
    // Linking comes first, so links to files since removed from the source are gone before the
    // later steps fill those places. Messages may hold font warnings even when this is true.
    const bool ok = linkCommittedFiles(messages) && makeImages(messages) && provideFonts(messages);
    // A failed run keeps the old list, so nothing that is still wanted is removed.
    if (ok) removeStaleMadeFiles();
    return ok;
}

bool ContentPack::linkCommittedFiles(std::vector<std::string>& messages) {
    std::error_code ec;
    const std::set<fs::path> manifests{_source / kImageManifest, _source / kFontManifest};
    for (auto it = fs::recursive_directory_iterator(_source, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || manifests.count(it->path())) continue;
        const fs::path link = _output / fs::relative(it->path(), _source);
        if (!linkTo(link, it->path())) {
            messages.push_back(link.string() + ": cannot be linked");
            return false;
        }
    }
    // Links left behind by files since removed from the committed pack.
    for (auto it = fs::recursive_directory_iterator(_output, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec)) continue;
        const fs::path target = fs::read_symlink(it->path(), ec);
        // Only links that lead into the source folder and whose target is gone are removed; links
        // to anywhere else stay.
        if (isInside(target, _source) && !fs::exists(target, ec)) fs::remove(it->path(), ec);
    }
    return true;
}

// A missing manifest is not an error: the parser then gets an empty text. Parsed is deduced from
// both parse and entries, so the two must agree on the type.
template <typename Parsed>
bool ContentPack::readManifest(const char* relative,
                               bool (*parse)(const std::string&, Parsed&, std::string&),
                               Parsed& entries, std::vector<std::string>& messages) const {
    const fs::path path = _source / relative;
    std::string text, error;
    std::error_code ec;
    if (fs::exists(path, ec) && !readFile(path, text)) {
        messages.push_back(path.string() + ": cannot be read");
        return false;
    }
    if (!parse(text, entries, error)) {
        messages.push_back(path.string() + ": " + error);
        return false;
    }
    return true;
}

bool ContentPack::makeImages(std::vector<std::string>& messages) {
    ImageManifest manifest;
    if (!readManifest(kImageManifest, parseImageManifest, manifest, messages)) return false;
    std::error_code ec;
    for (const ImageEntry& entry : manifest.images) {
        const fs::path relative = fs::path("images") / entry.name;
        if (fs::exists(_source / relative, ec)) continue;  // real art wins over its placeholder
        const fs::path target = _output / relative;
        // Noted before the check below, because a picture that is kept must still be on the list,
        // or removeStaleMadeFiles() would delete it.
        remember(relative);
        // The picture depends only on its name and size: an existing one of the right size stays.
        int width = 0, height = 0;
        // Links are ruled out first, since pngSize() would follow one and measure whatever it
        // leads to.
        if (!fs::is_symlink(target, ec) && pngSize(target, width, height) && width == entry.width &&
            height == entry.height) {
            continue;
        }
        fs::create_directories(target.parent_path(), ec);
        fs::remove(target, ec);
        if (!drawPlaceholder(entry.name, entry.width, entry.height, _labelFont).writePng(target.string())) {
            messages.push_back(target.string() + ": cannot be written");
            return false;
        }
    }
    for (const SheetEntry& sheet : manifest.sheets) {
        if (!makeSheet(sheet, messages)) return false;
    }
    return true;
}

bool ContentPack::makeSheet(const SheetEntry& sheet, std::vector<std::string>& messages) {
    const fs::path plist = fs::path("images") / sheet.plistName();
    const fs::path page = fs::path("images") / sheet.pageName();
    std::error_code ec;
    if (fs::exists(_source / plist, ec)) return true;  // a real sheet wins over its placeholder
    SheetLayout layout;
    std::string error;
    if (!packSheet(sheet, layout, error)) {
        messages.push_back((_source / kImageManifest).string() + ": " + error);
        return false;
    }
    // 1. The property list, rewritten only when it changed.
    const std::string text = sheetPropertyList(layout);
    remember(plist);
    std::string previous;
    const bool plistChanged = fs::is_symlink(_output / plist, ec) || !readFile(_output / plist, previous) ||
                              previous != text;
    fs::create_directories((_output / plist).parent_path(), ec);
    if (plistChanged) {
        // Opening the path for writing would follow a link and overwrite its target, so whatever
        // is there goes first.
        fs::remove(_output / plist, ec);
        if (!writeFile(_output / plist, text)) {
            messages.push_back((_output / plist).string() + ": cannot be written");
            return false;
        }
    }
    // 2. The page, unless it is committed art or the one already made for the same frames.
    if (fs::exists(_source / page, ec)) return true;
    remember(page);
    int width = 0, height = 0;
    // The size alone is not enough, as two frames could swap places on a page of the same size.
    // Only an unchanged property list shows that the old page still matches the layout.
    if (!plistChanged && !fs::is_symlink(_output / page, ec) && pngSize(_output / page, width, height) &&
        width == layout.width && height == layout.height) {
        return true;
    }
    fs::remove(_output / page, ec);
    if (!drawSheetPage(layout, _labelFont).writePng((_output / page).string())) {
        messages.push_back((_output / page).string() + ": cannot be written");
        return false;
    }
    return true;
}

bool ContentPack::provideFonts(std::vector<std::string>& messages) {
    std::vector<FontEntry> entries;
    if (!readManifest(kFontManifest, parseFontManifest, entries, messages)) return false;
    std::error_code ec;
    for (const FontEntry& entry : entries) {
        const fs::path relative = fs::path("fonts") / entry.name;
        if (fs::exists(_source / relative, ec)) continue;
        const fs::path fontFile = findFont(entry.sourceFont);
        if (fontFile.empty()) {
            // A font that is not installed costs a warning, not the build. remember() is not
            // reached, so a file made under this name by an earlier run is removed as stale.
            messages.push_back("warning: " + entry.name + ": no installed font package has " +
                               entry.sourceFont + " (text falls back to the built-in metric)");
            continue;
        }
        remember(relative);
        if (entry.bitmap) {
            if (!makeBitmapFont(entry, fontFile, messages)) return false;
        } else if (!linkTo(_output / relative, fontFile)) {
            messages.push_back((_output / relative).string() + ": cannot be linked");
            return false;
        }
    }
    return true;
}

bool ContentPack::makeBitmapFont(const FontEntry& entry, const fs::path& fontFile,
                                 std::vector<std::string>& messages) {
    auto face = FontFace::open(fontFile.string(), entry.pixelSize);
    if (!face) {
        messages.push_back(fontFile.string() + ": not a font FreeType can read");
        return false;
    }
    // 1. Each glyph white over a black outline, on a canvas grown by the outline on every side.
    const int outline = std::max(1, entry.pixelSize / 16);
    struct Placed {
        char32_t id;
        FontFace::Glyph glyph;
        int x = 0, y = 0;
    };
    std::vector<Placed> glyphs;
    std::set<char32_t> seen;
    for (unsigned char byte : entry.characters) {
        // Each byte is taken as one character, so ids stay within 0 to 255. Repeats are dropped,
        // as are characters the face has no glyph for.
        if (!seen.insert(byte).second) continue;
        if (auto glyph = face->glyph(byte)) glyphs.push_back({byte, *glyph});
    }
    if (std::find_if(glyphs.begin(), glyphs.end(), [](const Placed& p) { return p.id == U' '; }) ==
        glyphs.end()) {
        // The space is added even if the entry leaves it out, because text needs its advance
        // between words.
        if (auto space = face->glyph(U' ')) glyphs.push_back({U' ', *space});
    }
    // 2. Rows of a page 512 pixels wide.
    const int pageWidth = 512, spacing = 2;
    const int rowHeight = face->lineHeight() + 2 * outline + spacing;
    int x = spacing, y = spacing;
    for (Placed& placed : glyphs) {
        const int width = placed.glyph.width + 2 * outline;
        // A glyph must fit with spacing to its right, or it opens a new row. From x = 2, a width
        // of 34 puts the next glyph at 38.
        if (x + width + spacing > pageWidth) {
            x = spacing;
            y += rowHeight;
        }
        placed.x = x;
        placed.y = y;
        x += width + spacing;
    }
    // y is the top of the last row, so y + rowHeight is the height in use. The page doubles from
    // 16 until it holds that: 108 gives 128.
    int pageHeight = 16;
    while (pageHeight < y + rowHeight) pageHeight *= 2;
    RgbaImage page(pageWidth, pageHeight);
    for (const Placed& placed : glyphs) {
        const FontFace::Glyph& g = placed.glyph;
        auto coverage = [&](int gx, int gy) {
            return gx < 0 || gy < 0 || gx >= g.width || gy >= g.height ? 0 : g.coverage[gy * g.width + gx];
        };
        for (int row = 0; row < g.height + 2 * outline; ++row) {
            for (int column = 0; column < g.width + 2 * outline; ++column) {
                // Takes the strongest coverage within a circle of radius outline, which spreads
                // the glyph outwards. With 1 that is the pixel and its four direct neighbours.
                int around = 0;
                for (int dy = -outline; dy <= outline; ++dy) {
                    for (int dx = -outline; dx <= outline; ++dx) {
                        if (dx * dx + dy * dy <= outline * outline) {
                            around = std::max(around, coverage(column - outline + dx, row - outline + dy));
                        }
                    }
                }
                // Black goes down first and white on top; the other way round the outline would
                // cover the letter.
                page.blend(placed.x + column, placed.y + row, {0, 0, 0, 255}, around);
                page.blend(placed.x + column, placed.y + row, {255, 255, 255, 255},
                           coverage(column - outline, row - outline));
            }
        }
    }
    // 3. The page next to the description, under a name no picture of the screens uses.
    const fs::path fnt = _output / "fonts" / entry.name;
    const std::string pageName = fnt.stem().string() + "_page.png";
    std::error_code ec;
    fs::create_directories(fnt.parent_path(), ec);
    // The old description goes first and the new one is written last, so a failed page leaves no
    // description pointing at it.
    fs::remove(fnt, ec);
    if (!page.writePng((fnt.parent_path() / pageName).string())) {
        messages.push_back((fnt.parent_path() / pageName).string() + ": cannot be written");
        return false;
    }
    // provideFonts() has noted only the description, so the page needs its own entry to escape
    // removal as stale.
    remember(fs::path("fonts") / fs::path(entry.name).parent_path() / pageName);

    const int base = face->ascender() + outline;
    std::ostringstream text;
    text << "info face=\"" << face->familyName() << "\" size=" << entry.pixelSize
         << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing="
         << spacing << "," << spacing << "\n";
    text << "common lineHeight=" << face->lineHeight() + 2 * outline << " base=" << base
         << " scaleW=" << pageWidth << " scaleH=" << pageHeight << " pages=1 packed=0\n";
    text << "page id=0 file=\"" << pageName << "\"\n";
    text << "chars count=" << glyphs.size() << "\n";
    for (const Placed& placed : glyphs) {
        const FontFace::Glyph& g = placed.glyph;
        // With an ascender of 20, an outline of 2 and a glyph top of 15, base is 22 and yoffset 22
        // - 15 - 2 = 5. xadvance grows by one outline although the glyph has one on each side, so
        // neighbouring outlines may overlap.
        text << "char id=" << static_cast<std::uint32_t>(placed.id) << " x=" << placed.x << " y=" << placed.y
             << " width=" << g.width + 2 * outline << " height=" << g.height + 2 * outline
             << " xoffset=" << g.left - outline << " yoffset=" << base - g.top - outline
             << " xadvance=" << g.advance + outline << " page=0 chnl=15\n";
    }
    if (!writeFile(fnt, text.str())) {
        messages.push_back(fnt.string() + ": cannot be written");
        return false;
    }
    return true;
}

// Deletes only names on the saved list, so files put into the output by other means stay. Without
// a saved list nothing is deleted, and the new list is written for the next run.
void ContentPack::removeStaleMadeFiles() {
    std::error_code ec;
    const fs::path listPath = _output / kMadeList;
    std::string previous;
    readFile(listPath, previous);
    const std::set<fs::path> madeNow(_made.begin(), _made.end());
    std::istringstream lines(previous);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || !isSafeRelativeName(line) || madeNow.count(line)) continue;
        // A committed file of that name has been linked over it since: leave the link.
        const fs::path stale = _output / line;
        if (!fs::is_symlink(stale, ec) || !isInside(fs::read_symlink(stale, ec), _source))
            fs::remove(stale, ec);
    }
    std::string list;
    // The set has dropped duplicates and sorted the paths, and generic_string() writes forward
    // slashes, so the same files give the same list.
    for (const fs::path& made : madeNow) list += made.generic_string() + "\n";
    writeFile(listPath, list);
}

}  // namespace content_pack
