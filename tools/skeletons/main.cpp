// skeleton_tool <table> <output folder>
//
// Writes "<name>.json" and "<name>.atlas" into the output folder for every skeleton of the table
// (the table's format is described in SkeletonTable.h). The page images themselves are not made.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "SkeletonTable.h"

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: skeleton_tool <table> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    skeleton_tool::Table table;
    std::string error;
    if (!skeleton_tool::parseTable(text.str(), table, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::filesystem::path folder(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const skeleton_tool::SkeletonRow& skeleton : table.skeletons) {
        if (!writeFile(folder / (skeleton.name + ".json"), skeleton_tool::writeSkeletonJson(skeleton)) ||
            !writeFile(folder / (skeleton.name + ".atlas"), skeleton_tool::writeAtlas(skeleton))) {
            std::cerr << folder.string() << ": cannot write " << skeleton.name << "\n";
            return 1;
        }
    }
    std::cout << table.skeletons.size() << " skeletons written to " << folder.string() << "\n";
    return 0;
}
