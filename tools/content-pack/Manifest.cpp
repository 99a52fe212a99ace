/*
 * Turns the text of the two manifests into lists of entries, or into one error with its line
 * number. forEachEntryLine() does the splitting and counting and hands each line to a visitor
 * supplied by the parser, which checks the words and adds an entry; the first refusal ends the
 * parse. Both parsers collect into a local result and move it to the caller only on success, so a
 * failed parse leaves the caller's object as it was. The image parser also carries state from line
 * to line, namely the sheet that is currently open.
 */
#include "Manifest.h"

#include <charconv>
#include <map>
#include <set>
#include <sstream>

namespace content_pack {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The whole text must be the number: "12px" stops early and fails, as do an empty text, a leading
// '+' and a value too large for int.
bool readInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end;
}

// The lines that carry entries, numbered from 1, split into words, and whether each is indented.
// A visit that fails says why and may blame an earlier line than its own.
template <typename Visit>
bool forEachEntryLine(const std::string& text, std::string& error, Visit visit) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline leaves the '\r' of a CRLF line ending in place; without this a blank line from
        // such a file would count as an entry.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // Words are split at white space, so no name or character list in a manifest can contain a
        // space.
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        std::string why;
        int blamed = number;
        if (!visit(parts, first > 0, blamed, why)) {
            error = "line " + std::to_string(blamed) + ": " + why;
            return false;
        }
    }
    return true;
}

// "<width>x<height>" within the sides a picture may have.
bool readSize(const std::string& text, int& width, int& height, std::string& why) {
    // "64x32" splits at the first 'x' into 64 and 32, while "64x32x2" fails because "32x2" is not
    // a whole number. The missing-cross test must come first, as the later substr calls use its
    // position. Width and height may already be changed when this returns false.
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos || !readInt(text.substr(0, cross), width) ||
        !readInt(text.substr(cross + 1), height) || width <= 0 || height <= 0 || width > kMaxImageSide ||
        height > kMaxImageSide) {
        why = "\"" + text + "\" is not a size from 1x1 to " + std::to_string(kMaxImageSide) + "x" +
              std::to_string(kMaxImageSide);
        return false;
    }
    return true;
}

// A name that stays in its folder and is listed once.
bool checkName(const std::string& name, const char* folder, std::set<std::string>& seen, std::string& why) {
    if (!isSafeRelativeName(name)) {
        why = "the name \"" + name + "\" must stay inside " + folder;
        return false;
    }
    // The name goes into the set at once, so the caller should pass it in its final form,
    // extension included.
    if (!seen.insert(name).second) {
        why = "\"" + name + "\" is listed twice";
        return false;
    }
    return true;
}

}  // namespace

// Splitting at '/' exposes empty, "." and ".." parts anywhere in the name, as in "a//b" or
// "a/../b". getline yields no empty part after a final slash, so "a/" passes the loop and is
// caught by the last test. The empty name is refused first because front() and back() need a
// character.
bool isSafeRelativeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return name.back() != '/';
}

bool parseImageManifest(const std::string& text, ImageManifest& manifest, std::string& error) {
    ImageManifest parsed;
    std::set<std::string> seen;
    std::map<std::string, std::string> sheetOfFrame;
    // Points at the last element of parsed.sheets while a sheet is open, else null. Adding a sheet
    // may move the elements, so startSheet() sets it again after each push_back.
    SheetEntry* sheet = nullptr;
    // A sheet is complete at the next unindented line or the end of the text.
    auto closeSheet = [&](int& blamed, std::string& why) {
        if (sheet && sheet->frames.empty()) {
            blamed = sheet->line;
            why = "sheet \"" + sheet->name + "\" has no frames (list them indented below it)";
            return false;
        }
        sheet = nullptr;
        return true;
    };
    auto picture = [&](const std::vector<std::string>& parts, std::string& why) {
        if (parts.size() != 2) {
            why = "expected \"<name> <width>x<height>\" or \"sheet <name>\"";
            return false;
        }
        ImageEntry entry;
        entry.name = parts[0];
        // Checked before the extension is added, because "a/" would otherwise turn into "a/.png"
        // and pass.
        if (!isSafeRelativeName(entry.name)) {
            why = "the name \"" + entry.name + "\" must stay inside images/";
            return false;
        }
        // The engine reads a compressed texture by its own header, which a PNG does not have.
        if (endsWith(entry.name, ".pvr.ccz") || endsWith(entry.name, ".pvr")) {
            why = "\"" + entry.name + "\": only PNG placeholders can be made";
            return false;
        }
        // A dot counts as an extension only after the last slash: "v1.2/logo" becomes
        // "v1.2/logo.png". With no slash, npos + 1 wraps to 0, so the comparison still works. The
        // extension is added before the duplicate check, so "logo" and "logo.png" clash.
        if (entry.name.rfind('.') == std::string::npos || entry.name.rfind('.') < entry.name.rfind('/') + 1) {
            entry.name += ".png";
        }
        if (!readSize(parts[1], entry.width, entry.height, why)) return false;
        if (!checkName(entry.name, "images/", seen, why)) return false;
        parsed.images.push_back(entry);
        return true;
    };
    auto startSheet = [&](const std::vector<std::string>& parts, int line, std::string& why) {
        if (parts.size() != 2) {
            why = "expected \"sheet <name>\"";
            return false;
        }
        SheetEntry entry;
        entry.name = parts[1];
        entry.line = line;
        // The extensions are appended later, so "ui.plist" would end up as "ui.plist.plist".
        if (endsWith(entry.name, ".plist") || endsWith(entry.name, ".png")) {
            why = "give the sheet's name without an extension: \"" + entry.name + "\"";
            return false;
        }
        // Both files of the sheet enter the same set as the pictures, so a clash is found
        // whichever of the two is listed first.
        if (!checkName(entry.plistName(), "images/", seen, why) ||
            !checkName(entry.pageName(), "images/", seen, why)) {
            return false;
        }
        parsed.sheets.push_back(entry);
        sheet = &parsed.sheets.back();
        return true;
    };
    auto frame = [&](const std::vector<std::string>& parts, std::string& why) {
        if (!sheet) {
            why = "an indented line is a frame and belongs below a \"sheet <name>\" line";
            return false;
        }
        if (parts.size() != 2) {
            why = "expected a frame \"<frame> <width>x<height>\"";
            return false;
        }
        SheetFrame entry;
        entry.name = parts[0];
        if (!readSize(parts[1], entry.width, entry.height, why)) return false;
        // emplace() keeps an existing entry and returns it, which gives the error the name of the
        // sheet that had the frame first; a repeat within one sheet is caught too. Frame names are
        // not checked as paths, since they become keys in the property list and not files.
        auto [previous, added] = sheetOfFrame.emplace(entry.name, sheet->name);
        if (!added) {
            why = "frame \"" + entry.name + "\" is already in sheet \"" + previous->second + "\"";
            return false;
        }
        sheet->frames.push_back(entry);
        return true;
    };
    bool ok = forEachEntryLine(
        text, error, [&](const std::vector<std::string>& parts, bool indented, int& line, std::string& why) {
            // Indentation is tested first, because a frame line must not close its sheet. An
            // unindented "sheet" is reserved: "sheet 64x64" starts a sheet called 64x64, not a
            // picture.
            if (indented) return frame(parts, why);
            if (!closeSheet(line, why)) return false;
            if (parts[0] == "sheet") return startSheet(parts, line, why);
            return picture(parts, why);
        });
    int blamed = 0;
    std::string why;
    // No line follows the last sheet, so it is closed here. Testing ok first keeps an earlier
    // error from being replaced.
    if (ok && !closeSheet(blamed, why)) {
        error = "line " + std::to_string(blamed) + ": " + why;
        ok = false;
    }
    if (ok) manifest = std::move(parsed);
    return ok;
}

// The number of words picks the form, and indentation has no meaning here. "title.fnt bitmap
// Sans.ttf 24 ABC" has five words and gives a bitmap font of 24 pixels with the characters A, B
// and C; "title.ttf Sans.ttf" has two and gives a plain link.
bool parseFontManifest(const std::string& text, std::vector<FontEntry>& entries, std::string& error) {
    std::vector<FontEntry> parsed;
    std::set<std::string> seen;
    const bool ok =
        forEachEntryLine(text, error, [&](const std::vector<std::string>& parts, bool, int&, std::string& why) {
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
            // Only the bitmap form is tied to an extension; a linked font may have any name that
            // passes checkName().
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
