#include "ContentPack.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/nodes/FontMetrics.h"
#include "engine/textures/Texture2D.h"

namespace fs = std::filesystem;
using content_pack::ContentPack;

namespace {

struct ManifestCase {
    const char* text;
    bool ok;
    const char* errorPart;  // expected in the error when not ok
};

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "content-pack-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << text;
    }
    fs::path path;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool imageSize(const fs::path& path, int& width, int& height) {
    return engine::Texture2D::readImageSize(path.string(), width, height);
}

const std::vector<fs::path> kDebianFonts{"/usr/share/fonts"};

}  // namespace

TEST(ContentPackManifest, ImageLines) {
    const ManifestCase cases[] = {
        {"# comment\n\nbtn_play 240x90\r\n", true, ""},
        {"  ui/icons/gem 32x32\nbg.jpg 1280x720\n", true, ""},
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
        std::vector<content_pack::ImageEntry> entries;
        std::string error;
        EXPECT_EQ(content_pack::parseImageManifest(c.text, entries, error), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " gave " << error;
        }
    }
    std::vector<content_pack::ImageEntry> entries;
    std::string error;
    ASSERT_TRUE(content_pack::parseImageManifest("ui/gem 32x16\nbg.jpg 8x8\nv1.2/a 1x1\n", entries, error));
    EXPECT_EQ(entries[0].name, "ui/gem.png");
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 16);
    EXPECT_EQ(entries[1].name, "bg.jpg");
    EXPECT_EQ(entries[2].name, "v1.2/a.png");  // a dot in a folder name is not an extension
}

TEST(ContentPackManifest, FontLines) {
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
    source.write("images/manifest.txt", "ui/btn_play 240x90\nbg.jpg 64x32\nreal 16x16\n");
    source.write("images/real.png", "committed art");
    source.write(
        "fonts/manifest.txt",
        "arial-bold.ttf LiberationSans-Bold.ttf\ndigit.fnt bitmap LiberationSans-Bold.ttf 40 0123456789\n");

    ContentPack pack(source.path, output.path, kDebianFonts);
    ASSERT_FALSE(pack.findFont("LiberationSans-Bold.ttf").empty()) << "fonts-liberation is not installed";
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages)) << (messages.empty() ? "" : messages.front());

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
    const auto digits = engine::FontMetrics::bitmapFont((output.path / "fonts/digit.fnt").string(), 0);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->fontSize(), 40.0f);
    EXPECT_GT(digits->advance(U'8'), 10.0f);
    EXPECT_GT(digits->lineHeight(), 40.0f);
    ASSERT_TRUE(imageSize(output.path / "fonts/digit_page.png", width, height));
    EXPECT_EQ(width, 512);
}

TEST(ContentPackBuild, ASecondRunRemovesWhatIsNoLongerWantedAndNothingElse) {
    TemporaryFolder source, output;
    source.write("configs/old.json", "{}");
    source.write("images/manifest.txt", "keep 8x8\ndropped 8x8\n");
    ContentPack pack(source.path, output.path, kDebianFonts);
    std::vector<std::string> messages;
    ASSERT_TRUE(pack.build(messages));
    std::ofstream(output.path / "notes.txt") << "someone's own file";

    fs::remove(source.path / "configs/old.json");
    source.write("images/manifest.txt", "keep 8x8\nbigger 8x8\n");
    source.write("images/keep.png", "real art now");
    ASSERT_TRUE(pack.build(messages));

    EXPECT_FALSE(fs::exists(output.path / "images/dropped.png"));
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

    source.write("images/manifest.txt", "");
    source.write("fonts/manifest.txt", "arial-bold.ttf NoSuchFont-Bold.ttf\n");
    messages.clear();
    ContentPack withoutFont(source.path, output.path, kDebianFonts);
    EXPECT_TRUE(withoutFont.build(messages));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("NoSuchFont-Bold.ttf"), std::string::npos);
    EXPECT_FALSE(fs::exists(output.path / "fonts/arial-bold.ttf"));
}
