// content_pack <committed pack> <output folder> [font folder ...]
//
// Assembles the runnable sample content pack (see ContentPack.h). Font files are looked up under
// the font folders, /usr/share/fonts when none is given.

#include <iostream>

#include "ContentPack.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: content_pack <committed pack> <output folder> [font folder ...]\n";
        return 2;
    }
    std::vector<std::filesystem::path> fontFolders;
    for (int i = 3; i < argc; ++i) fontFolders.emplace_back(argv[i]);
    if (fontFolders.empty()) fontFolders.emplace_back("/usr/share/fonts");

    content_pack::ContentPack pack(argv[1], argv[2], fontFolders);
    std::vector<std::string> messages;
    const bool ok = pack.build(messages);
    for (const std::string& message : messages) std::cerr << "content_pack: " << message << "\n";
    return ok ? 0 : 1;
}
