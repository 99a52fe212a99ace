#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Manifest.h"
#include "RgbaImage.h"

namespace content_pack {

// Assembles the runnable content pack in the build tree from the committed one:
//   1. every committed file is linked in under its own name (the manifests excepted);
//   2. "images/manifest.txt" lists the pictures and sprite sheets the screens expect; each picture
//      that is not committed is drawn as a labelled placeholder of its size, and each sheet
//      becomes its property list and a page of labelled placeholders, one per frame (see
//      Manifest.h for the lines and SpriteSheet.h for the page);
//   3. "fonts/manifest.txt" names the font files the screens use; each is linked from a Debian
//      font package, or drawn from one as a bitmap font.
// Files it made on an earlier run and no longer makes are removed, as are links to committed
// files that are gone; nothing else in the output folder is touched.
class ContentPack {
public:
    static constexpr const char* kImageManifest = "images/manifest.txt";
    static constexpr const char* kFontManifest = "fonts/manifest.txt";
    // The list of files the last run made, kept in the output folder.
    static constexpr const char* kMadeList = ".generated";

    ContentPack(std::filesystem::path source, std::filesystem::path output,
                std::vector<std::filesystem::path> fontFolders);

    // False on a broken manifest or an output that cannot be written; `messages` says why. A font
    // file that no package provides is a warning in `messages`, not a failure: the game then
    // measures and draws text with its fallback.
    bool build(std::vector<std::string>& messages);

    // The full path of a font file under the font folders; empty when none has it.
    std::filesystem::path findFont(const std::string& fileName) const;

private:
    bool linkCommittedFiles(std::vector<std::string>& messages);
    bool makeImages(std::vector<std::string>& messages);
    bool makeSheet(const SheetEntry& sheet, std::vector<std::string>& messages);
    bool provideFonts(std::vector<std::string>& messages);
    bool makeBitmapFont(const FontEntry& entry, const std::filesystem::path& fontFile,
                        std::vector<std::string>& messages);
    void removeStaleMadeFiles();
    // A missing manifest lists nothing; an unreadable or broken one fails.
    template <typename Parsed>
    bool readManifest(const char* relative,
                      bool (*parse)(const std::string&, Parsed&, std::string&),
                      Parsed& entries, std::vector<std::string>& messages) const;
    void remember(const std::filesystem::path& made) { _made.push_back(made); }

    std::filesystem::path _source;
    std::filesystem::path _output;
    std::vector<std::filesystem::path> _fontFolders;
    std::vector<std::filesystem::path> _made;
    std::filesystem::path _labelFont;
};

// A placeholder picture: a colour of its own name, a frame, the diagonals, and the name and size
// written across it where they fit, in the given TrueType font (none: no label).
RgbaImage drawPlaceholder(const std::string& name, int width, int height,
                          const std::filesystem::path& labelFont);

}  // namespace content_pack
