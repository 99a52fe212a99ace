/*
 * Checks the content pack builder from manifest text to files the engine can load. The manifest
 * tests feed text to the parsers and look for a telling part of the error, and the sheet test
 * checks the geometry of a packed page. The build tests run the builder from a temporary source
 * folder into a temporary output folder, then inspect the result, partly through the engine's own
 * readers. Several of them build again into the same output, to see what a later run keeps,
 * redraws or removes.
 */
#include "ContentPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "SpriteSheet.h"
#include "engine/nodes/FontMetrics.h"
#include "engine/platform/FileUtils.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "tests/support/TestEngine.h"

namespace fs = std::filesystem;
using content_pack::ContentPack;

namespace {

// One row of a parser table. errorPart is searched for as a substring, so a row pins down the
// telling words or the line number and leaves the rest of the message free to change.
struct ManifestCase {
    const char* text;
    bool ok;
    const char* errorPart;  // expected in the error when not ok
};

// A folder that lives as long as the object. Tests declare the source and output folders before
// the ContentPack, so the folders are removed after the pack is gone.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "content-pack-XXXXXX").string();
        // mkdtemp fills in the X characters in place and creates the folder; without a folder no
        // test could go on, so a failure ends the process.
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TemporaryFolder() {
        // With an error_code a failed deletion stays silent; a throw from a destructor would end
        // the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Replaces a file that already exists, which the rebuild tests use to change a manifest
    // between builds. The stream is a temporary, so the text is on disk when the statement ends
    // and the next build reads it whole.
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }
    fs::path path;
};

// A file that cannot be opened reads as an empty string, so a comparison with expected content
// then fails instead of throwing.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks the engine's reader, not the pack's own code, so a size counts only if the engine can read
// it from the file.
bool imageSize(const fs::path& path, int& width, int& height) {
    return engine::Texture2D::readImageSize(path.string(), width, height);
}

// Where the pack looks for the font files, which the manifests give by name alone. The tests that
// make fonts need the Liberation fonts installed here.
const std::vector<fs::path> kDebianFonts{"/usr/share/fonts"};

}  // namespace

TEST(ContentPackManifest, ImageLines) {
    // Comments, blank lines and a carriage return before the line end are accepted. Duplicates are
    // compared after the default extension is added, which is why "twice" and "twice.png" collide.
    const ManifestCase cases[] = {
        {"# comment\n\nbtn_play 240x90\r\n", true, ""},
        {"ui/icons/gem 32x32\nbg.jpg 1280x720\n", true, ""},
        {"btn 240\n", false, "line 1"},
        {"ok 1x1\nbad 0x10\n", false, "line 2"},
        {"huge 9000x10\n", false, "9000x10"},
        {"../escape 10x10\n", false, "inside images"},
        {"/abs 10x10\n", false, "inside images"},
        {"sheet.pvr.ccz 64x64\n", false, "only PNG"},
        {"twice 4x4\ntwice.png 8x8\n", false, "listed twice"},
        {"extra 4x4 words\n", false, "expected"},
    };
    for (const ManifestCase& c : cases) {
        content_pack::ImageManifest manifest;
        std::string error;
        // EXPECT keeps the loop going after a failed row, and the row's text is printed to tell
        // which one it was.
        EXPECT_EQ(content_pack::parseImageManifest(c.text, manifest, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave " << error;
        }
    }
    content_pack::ImageManifest manifest;
    std::string error;
    // A name without an extension becomes a PNG, while bg.jpg keeps its own. ASSERT stops here on
    // a parse failure, since the entries are indexed next.
    ASSERT_TRUE(content_pack::parseImageManifest("ui/gem 32x16\nbg.jpg 8x8\nv1.2/a 1x1\n", manifest, error));
    const auto& entries = manifest.images;
    EXPECT_EQ(entries[0].name, "ui/gem.png");
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 16);
    EXPECT_EQ(entries[1].name, "bg.jpg");
    EXPECT_EQ(entries[2].name, "v1.2/a.png");  // a dot in a folder name is not an extension
}

TEST(ContentPackManifest, SheetBlocksAndTheLineEachErrorNames) {
    const ManifestCase cases[] = {
        {"  stray 10x10\n", false, "line 1: an indented line is a frame"},
        {"# sheets\nsheet menu\nlogo 10x10\n", false, "line 2: sheet \"menu\" has no frames"},
        {"logo 10x10\n\nsheet menu\n", false, "line 3: sheet \"menu\" has no frames"},
        {"sheet a\n  tick 4x4\nsheet b\n  tick 8x8\n", false, "line 4: frame \"tick\" is already in sheet \"a\""},
        {"sheet a\n  tick 0x4\n", false, "line 2: \"0x4\" is not a size"},
        {"sheet a\n  tick 4x4 more\n", false, "line 2: expected a frame"},
        {"sheet\n", false, "line 1: expected \"sheet <name>\""},
        {"sheet menu.plist\n  a 1x1\n", false, "without an extension"},
        {"sheet ../up\n  a 1x1\n", false, "inside images"},
        {"menu 64x64\nsheet menu\n  a 1x1\n", false, "line 2: \"menu.png\" is listed twice"},
        {"sheet menu\n  a 1x1\nsheet menu\n  b 1x1\n", false, "line 3: \"menu.plist\" is listed twice"},
    };
    for (const ManifestCase& c : cases) {
        content_pack::ImageManifest manifest;
        std::string error;
        EXPECT_FALSE(content_pack::parseImageManifest(c.text, manifest, error)) << c.text;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave " << error;
    }

    // A sheet ends at the next unindented line; a frame keeps its name as written; a frame may
    // share its name with a picture, which is looked up as a file and not as a frame.
    content_pack::ImageManifest manifest;
    std::string error;
    ASSERT_TRUE(content_pack::parseImageManifest(
        "ic_gold 56x56\nsheet ui/menu\n  ic_gold 40x40\n\t# a comment\n\tbar.v2 300x50\nlogo 10x20\n", manifest,
        error))
        << error;
    ASSERT_EQ(manifest.images.size(), 2u);
    EXPECT_EQ(manifest.images[1].name, "logo.png");
    ASSERT_EQ(manifest.sheets.size(), 1u);
    const content_pack::SheetEntry& sheet = manifest.sheets[0];
    EXPECT_EQ(sheet.plistName(), "ui/menu.plist");
    EXPECT_EQ(sheet.pageName(), "ui/menu.png");
    EXPECT_EQ(sheet.line, 2);
    ASSERT_EQ(sheet.frames.size(), 2u);
    EXPECT_EQ(sheet.frames[1].name, "bar.v2");
    EXPECT_EQ(sheet.frames[1].width, 300);
    EXPECT_EQ(sheet.frames[1].height, 50);
}

TEST(ContentPackSheet, FramesLieApartInsideTheirPage) {
    content_pack::SheetEntry sheet;
    sheet.name = "mixed";
    // The sizes come from a fixed formula, so a failure repeats exactly. The first step gives (7 *
    // 37 + 11) % 190 + 1 = 81 for the width and (81 * 3) % 97 + 1 = 50 for the height; widths stay
    // within 1 to 190 and heights within 1 to 97.
    int side = 7;
    for (int i = 0; i < 40; ++i) {
        side = (side * 37 + 11) % 190 + 1;  // a spread of sizes, tall and wide
        sheet.frames.push_back({"f" + std::to_string(i), side, (side * 3) % 97 + 1});
    }
    // At 700 pixels this frame does not fit a page of 512, so it alone forces the width of 1024
    // expected below.
    sheet.frames.push_back({"wide", 700, 20});
    content_pack::SheetLayout layout;
    std::string error;
    ASSERT_TRUE(content_pack::packSheet(sheet, layout, error)) << error;
    EXPECT_EQ(layout.pageName, "mixed.png");
    EXPECT_EQ(layout.width, 1024) << "the narrowest power of two that takes the widest frame";
    EXPECT_LE(layout.height, layout.width);
    ASSERT_EQ(layout.frames.size(), sheet.frames.size());
    for (std::size_t i = 0; i < layout.frames.size(); ++i) {
        const content_pack::PlacedFrame& a = layout.frames[i];
        // Placed frames come back in the order of the sheet, wherever they ended up on the page,
        // so the two lists can be compared index by index.
        EXPECT_EQ(a.name, sheet.frames[i].name);
        EXPECT_EQ(a.width, sheet.frames[i].width);
        EXPECT_EQ(a.height, sheet.frames[i].height);
        // The padding is also kept along all four edges of the page, not just between frames.
        EXPECT_GE(a.x, content_pack::kFramePadding);
        EXPECT_GE(a.y, content_pack::kFramePadding);
        EXPECT_LE(a.x + a.width + content_pack::kFramePadding, layout.width) << a.name;
        EXPECT_LE(a.y + a.height + content_pack::kFramePadding, layout.height) << a.name;
        // Starting at i + 1 compares each pair once, and never a frame with itself.
        for (std::size_t j = i + 1; j < layout.frames.size(); ++j) {
            const content_pack::PlacedFrame& b = layout.frames[j];
            // Two frames are apart when one lies wholly left of, right of, above or below the
            // other with one padding between them; a single such side is enough.
            const bool apart = a.x + a.width + content_pack::kFramePadding <= b.x ||
                               b.x + b.width + content_pack::kFramePadding <= a.x ||
                               a.y + a.height + content_pack::kFramePadding <= b.y ||
                               b.y + b.height + content_pack::kFramePadding <= a.y;
            EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
    }

    content_pack::SheetEntry huge;
    huge.name = "huge";
    // No parser runs here, so the line is set by hand to show that the packing error carries it.
    // The five frames cover 320 million pixels together, more than the packer accepts for one
    // page.
    huge.line = 12;
    for (int i = 0; i < 5; ++i) huge.frames.push_back({"h" + std::to_string(i), 8000, 8000});
    EXPECT_FALSE(content_pack::packSheet(huge, layout, error));
    EXPECT_NE(error.find("line 12: the frames of sheet \"huge\" do not fit"), std::string::npos) << error;
}

TEST(ContentPackManifest, FontLines) {
    // A font line has two forms: a target and a font file, or a .fnt target with the word bitmap,
    // a font file, a pixel size and the characters to draw.
    const ManifestCase cases[] = {
        {"arial-bold.ttf LiberationSans-Bold.ttf\n", true, ""},
        {"digit.fnt bitmap LiberationSans-Bold.ttf 40 0123456789\n", true, ""},
        {"digit.png bitmap LiberationSans-Bold.ttf 40 0123\n", false, "ends with .fnt"},
        {"digit.fnt bitmap LiberationSans-Bold.ttf 2 0123\n", false, "pixel size"},
        {"lonely.ttf\n", false, "line 1"},
        {"../x.ttf LiberationSans-Bold.ttf\n", false, "inside fonts"},
    };
    for (const ManifestCase& c : cases) {
        std::vector<content_pack::FontEntry> entries;
        std::string error;
        EXPECT_EQ(content_pack::parseFontManifest(c.text, entries, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave " << error;
        }
    }
}

TEST(ContentPackBuild, LinksCommittedFilesAndMakesWhatIsListed) {
    TemporaryFolder source, output;
    source.write("configs/scenes.json", "{}");
    // "real" is both listed here and committed below; the committed file must win, so its text is
    // expected in the output instead of a placeholder.
    source.write("images/manifest.txt", "ui/btn_play 240x90\nbg.jpg 64x32\nreal 16x16\n");
    source.write("images/real.png", "committed art");
    source.write(
        "fonts/manifest.txt",
        "arial-bold.ttf LiberationSans-Bold.ttf\ndigit.fnt bitmap LiberationSans-Bold.ttf 40 0123456789\n");

    ContentPack pack(source.path, output.path, kDebianFonts);
    // Checked before the build, so that a machine without the font stops with a clear message and
    // not with a puzzling failure further down.
    ASSERT_FALSE(pack.findFont("LiberationSans-Bold.ttf").empty()) << "fonts-liberation is not installed";
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages)) << (messages.empty() ? "" : messages.front());

    // Committed files are linked, not copied, so an edit in the source shows through without
    // another build. The manifest is input for the builder and must not appear in the output.
    EXPECT_TRUE(fs::is_symlink(output.path / "configs/scenes.json"));
    EXPECT_EQ(readAll(output.path / "configs/scenes.json"), "{}");
    EXPECT_FALSE(fs::exists(output.path / "images/manifest.txt"));
    // The engine reads the placeholders' sizes from their headers, as it will on the device.
    int width = 0, height = 0;
    ASSERT_TRUE(imageSize(output.path / "images/ui/btn_play.png", width, height));
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 90);
    ASSERT_TRUE(imageSize(output.path / "images/bg.jpg", width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_EQ(readAll(output.path / "images/real.png"), "committed art");

    EXPECT_NE(engine::FontMetrics::trueType((output.path / "fonts/arial-bold.ttf").string(), 22), nullptr);
    // The size of 40 comes from the manifest line. The advance and the line height are only
    // bounded from below, since the exact values depend on the installed font.
    const auto digits = engine::FontMetrics::bitmapFont((output.path / "fonts/digit.fnt").string(), 0);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->fontSize(), 40.0f);
    EXPECT_GT(digits->advance(U'8'), 10.0f);
    EXPECT_GT(digits->lineHeight(), 40.0f);
    ASSERT_TRUE(imageSize(output.path / "fonts/digit_page.png", width, height));
    EXPECT_EQ(width, 512);
}

TEST(ContentPackBuild, TheEngineReadsEachSheetWithEveryFrameAtItsSize) {
    TemporaryFolder source, output;
    // The ampersand in "a&b" has to be escaped in the plist's XML and must come back as the plain
    // name when the engine reads the sheet.
    source.write("images/manifest.txt",
                 "logo 32x32\nsheet menu\n  bar_language 384x50\n  ic_tick 64x64\n  a&b 10x12\n"
                 "sheet ui/common\n  ic_gold 56x56\n");
    ContentPack pack(source.path, output.path, kDebianFonts);
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages)) << (messages.empty() ? "" : messages.front());

    // Creating the engine resets FileUtils and the frame cache, so the search path and the sheets
    // must come after it. It also has to stay alive while the frame pointers below are in use.
    testing_support::TestEngine engine;
    engine::FileUtils::getInstance().setSearchPaths({(output.path / "images").string() + "/"});
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("menu.plist");
    frames.addSpriteFramesWithFile("ui/common.plist");
    // Three frames from menu and one from ui/common; the picture "logo" is a file of its own and
    // not a frame.
    ASSERT_EQ(frames.getSpriteFrameCount(), 4u);
    int pageWidth = 0, pageHeight = 0;
    ASSERT_TRUE(imageSize(output.path / "images/menu.png", pageWidth, pageHeight));
    struct Expected {
        const char* name;
        float width, height;
    };
    for (const Expected& e : {Expected{"bar_language", 384, 50}, Expected{"ic_tick", 64, 64},
                              Expected{"a&b", 10, 12}, Expected{"ic_gold", 56, 56}}) {
        engine::SpriteFrame* frame = frames.getSpriteFrameByName(e.name);
        ASSERT_NE(frame, nullptr) << e.name;
        ASSERT_NE(frame->getTexture(), nullptr) << e.name << ": the page is found beside its sheet";
        const engine::Rect& rect = frame->getRectInPixels();
        // The rectangle and the original size are both the listed size, so a frame is stored
        // whole, without trimmed borders.
        EXPECT_EQ(rect.size, engine::Size(e.width, e.height)) << e.name;
        EXPECT_EQ(frame->getOriginalSizeInPixels(), engine::Size(e.width, e.height)) << e.name;
        const engine::Size page = frame->getTexture()->getContentSizeInPixels();
        EXPECT_LE(rect.getMaxX(), page.width) << e.name;
        EXPECT_LE(rect.getMaxY(), page.height) << e.name;
    }
    // The texture's size must agree with the header of the page on disk, which ties the frames to
    // the file the build wrote.
    EXPECT_EQ(frames.getSpriteFrameByName("bar_language")->getTexture()->getContentSizeInPixels(),
              engine::Size(static_cast<float>(pageWidth), static_cast<float>(pageHeight)));
}

TEST(ContentPackBuild, APageKeepsEachFramesPlaceholderAndIsRedrawnOnlyWhenItsFramesChange) {
    TemporaryFolder source, output;
    source.write("images/manifest.txt", "sheet menu\n  first 40x40\n  second 40x40\n");
    ContentPack pack(source.path, output.path, kDebianFonts);
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages));

    // Each frame's rectangle of the page holds the placeholder of that frame's name.
    content_pack::SheetEntry sheet{"menu", 1, {{"first", 40, 40}, {"second", 40, 40}}};
    content_pack::SheetLayout layout;
    std::string error;
    ASSERT_TRUE(content_pack::packSheet(sheet, layout, error));
    const std::string page = readAll(output.path / "images/menu.png");
    const auto expected = content_pack::drawSheetPage(layout, pack.findFont("LiberationSans-Regular.ttf")).encodePng();
    EXPECT_EQ(page, std::string(expected.begin(), expected.end()));

    // An unchanged sheet leaves its page alone; a changed frame redraws it.
    const auto written = fs::last_write_time(output.path / "images/menu.png");
    // The time stamp is compared because equal bytes would not show whether the file had been
    // written again.
    ASSERT_TRUE(pack.build(messages));
    EXPECT_EQ(fs::last_write_time(output.path / "images/menu.png"), written);
    // The new frame has the same size as the old one, so the layout gives no reason for a
    // different page; the page must change because the placeholder depends on the frame's name.
    source.write("images/manifest.txt", "sheet menu\n  first 40x40\n  renamed 40x40\n");
    ASSERT_TRUE(pack.build(messages));
    EXPECT_NE(readAll(output.path / "images/menu.png"), page);
    EXPECT_NE(readAll(output.path / "images/menu.plist").find("<key>renamed</key>"), std::string::npos);

    // A committed sheet wins over the made one, which is then removed.
    source.write("images/menu.plist", "committed");
    // The manifest still lists the sheet. The committed plist alone displaces both made files,
    // although no committed page stands beside it.
    ASSERT_TRUE(pack.build(messages));
    EXPECT_EQ(readAll(output.path / "images/menu.plist"), "committed");
    EXPECT_FALSE(fs::exists(output.path / "images/menu.png"));
}

TEST(ContentPackBuild, ASecondRunRemovesWhatIsNoLongerWantedAndNothingElse) {
    TemporaryFolder source, output;
    source.write("configs/old.json", "{}");
    source.write("images/manifest.txt", "keep 8x8\ndropped 8x8\n");
    ContentPack pack(source.path, output.path, kDebianFonts);
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages));
    // The pack did not make this file, so the cleanup of the second run must leave it alone.
    std::ofstream(output.path / "notes.txt") << "someone's own file";

    // The output still holds a link to this file, which now points nowhere until the next build
    // removes it.
    fs::remove(source.path / "configs/old.json");
    source.write("images/manifest.txt", "keep 8x8\nbigger 8x8\n");
    // Still listed, but now committed as well: the placeholder from the first run has to give way
    // to the real file at the same path.
    source.write("images/keep.png", "real art now");
    ASSERT_TRUE(pack.build(messages));

    EXPECT_FALSE(fs::exists(output.path / "images/dropped.png"));
    // exists on a path follows links and would report false for a dangling one too. symlink_status
    // looks at the link itself, so this passes only when the link is really gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(output.path / "configs/old.json")));
    EXPECT_EQ(readAll(output.path / "images/keep.png"), "real art now");
    EXPECT_TRUE(fs::exists(output.path / "images/bigger.png"));
    EXPECT_TRUE(fs::exists(output.path / "notes.txt"));
}

TEST(ContentPackBuild, ABrokenManifestFailsAndAMissingFontOnlyWarns) {
    TemporaryFolder source, output;
    source.write("images/manifest.txt", "fine 4x4\nbroken\n");
    ContentPack broken(source.path, output.path, kDebianFonts);
    std::vector<std::string> messages;
    EXPECT_FALSE(broken.build(messages));
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("line 2"), std::string::npos);

    // An empty manifest is valid, which leaves the missing font as the one thing to report.
    source.write("images/manifest.txt", "");
    source.write("fonts/manifest.txt", "arial-bold.ttf NoSuchFont-Bold.ttf\n");
    // The vector is shared with the failed build above, so it is emptied for the count below to
    // cover this build alone.
    messages.clear();
    ContentPack withoutFont(source.path, output.path, kDebianFonts);
    // A missing font gives one message naming it and no output file, yet the build still succeeds,
    // unlike with a broken manifest.
    EXPECT_TRUE(withoutFont.build(messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("NoSuchFont-Bold.ttf"), std::string::npos);
    EXPECT_FALSE(fs::exists(output.path / "fonts/arial-bold.ttf"));
}
