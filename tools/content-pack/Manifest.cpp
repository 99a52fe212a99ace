#include "Manifest.h"

#include <charconv>
#include <set>
#include <sstream>

namespace content_pack {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool readInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end;
}

// The lines that carry entries, numbered from 1, split into words.
template <typename Visit>
bool forEachEntryLine(const std::string& text, std::string& error, Visit visit) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        std::string why;
        if (!visit(parts, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
    }
    return true;
}

// A name that stays in its folder and is listed once.
bool checkName(const std::string& name, const char* folder, std::set<std::string>& seen, std::string& why) {
    if (!isSafeRelativeName(name)) {
        why = "the name \"" + name + "\" must stay inside " + folder;
        return false;
    }
    if (!seen.insert(name).second) {
        why = "\"" + name + "\" is listed twice";
        return false;
    }
    return true;
}

}  // namespace

bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return name.back() != '/';
}

bool parseImageManifest(const std::string& text, std::vector<ImageEntry>& entries, std::string& error) {
    std::vector<ImageEntry> parsed;
    std::set<std::string> seen;
    const bool ok =
        forEachEntryLine(text, error, [&](const std::vector<std::string>& parts, std::string& why) {
            if (parts.size() != 2) {
                why = "expected \"<name> <width>x<height>\"";
                return false;
            }
            ImageEntry entry;
            entry.name = parts[0];
            if (!isSafeRelativeName(entry.name)) {
                why = "the name \"" + entry.name + "\" must stay inside images/";
                return false;
            }
            // The engine reads a compressed texture by its own header, which a PNG does not have.
            if (endsWith(entry.name, ".pvr.ccz") || endsWith(entry.name, ".pvr")) {
                why = "\"" + entry.name + "\": only PNG placeholders can be made";
                return false;
            }
            if (entry.name.rfind('.') == std::string::npos ||
                entry.name.rfind('.') < entry.name.rfind('/') + 1) {
                entry.name += ".png";
            }
            const std::size_t cross = parts[1].find('x');
            if (cross == std::string::npos || !readInt(parts[1].substr(0, cross), entry.width) ||
                !readInt(parts[1].substr(cross + 1), entry.height) || entry.width <= 0 || entry.height <= 0 ||
                entry.width > kMaxImageSide || entry.height > kMaxImageSide) {
                why = "\"" + parts[1] + "\" is not a size from 1x1 to " + std::to_string(kMaxImageSide) +
                      "x" + std::to_string(kMaxImageSide);
                return false;
            }
            if (!checkName(entry.name, "images/", seen, why)) return false;
            parsed.push_back(entry);
            return true;
        });
    if (ok) entries = std::move(parsed);
    return ok;
}

bool parseFontManifest(const std::string& text, std::vector<FontEntry>& entries, std::string& error) {
    std::vector<FontEntry> parsed;
    std::set<std::string> seen;
    const bool ok =
        forEachEntryLine(text, error, [&](const std::vector<std::string>& parts, std::string& why) {
            FontEntry entry;
            if (parts.size() == 2) {
                entry.sourceFont = parts[1];
            } else if (parts.size() == 5 && parts[1] == "bitmap") {
                entry.bitmap = true;
                entry.sourceFont = parts[2];
                entry.characters = parts[4];
                if (!readInt(parts[3], entry.pixelSize) || entry.pixelSize < 4 || entry.pixelSize > 256) {
                    why = "\"" + parts[3] + "\" is not a pixel size from 4 to 256";
                    return false;
                }
            } else {
                why =
                    "expected \"<name> <font file>\" or \"<name> bitmap <font file> <pixel size> "
                    "<characters>\"";
                return false;
            }
            entry.name = parts[0];
            if (!checkName(entry.name, "fonts/", seen, why)) return false;
            if (entry.bitmap && !endsWith(entry.name, ".fnt")) {
                why = "a bitmap font's name ends with .fnt";
                return false;
            }
            parsed.push_back(entry);
            return true;
        });
    if (ok) entries = std::move(parsed);
    return ok;
}

}  // namespace content_pack
