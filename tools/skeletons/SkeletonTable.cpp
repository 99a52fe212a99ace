/*
 * Turns a plain text table of skeletons into Spine files: a skeleton JSON and an atlas that gives
 * its pictures their places on the page. parseTable runs a Parser over the text, which splits each
 * line into words and checks it against the rows already read, so names must be declared before
 * they are used. The two writers then work from one finished SkeletonRow and do not repeat those
 * checks. They share no state, but must agree on the region names, "body" or "<skin>/body",
 * through which the skeleton finds its pictures in the atlas. The root and body bones, the body
 * slot and the default skin are never declared in the table; the writers add them, so the parser
 * keeps their names reserved.
 */
#include "SkeletonTable.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace skeleton_tool {

namespace {

constexpr double kBobHeight = 4.0;    // px a looping animation lifts the body at half its cycle
constexpr double kLeanAngle = -10.0;  // degrees a one-shot leans the body forward at half time

// The words of a line up to its comment. A word in double quotes is one word whatever blanks or
// '#' it holds (the art names some slots and events with blanks); the quotes are not part of it.
bool wordsOf(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A '#' ends the line even straight after a word, so head#note gives the one word head.
        // Inside quotes it never gets here, because the quoted branch jumps past the closing
        // quote.
        if (c == '#') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "a quoted name has no closing quote";
                return false;
            }
            word = line.substr(i + 1, close - i - 1);
            if (word.empty()) {
                error = "a quoted name is empty";
                return false;
            }
            // Continue behind the closing quote. What follows must be a blank, a comment or the
            // end of the line: "left arm"x is refused rather than read as two words or joined into
            // one.
            i = close + 1;
            if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
                error = "a quoted name runs into the next word";
                return false;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote inside a word";
                    return false;
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

// The whole word has to be a number: 12 and -0.5 pass, 12px leaves text behind the number and
// fails. Infinity, NaN and values too large for a double are refused as well, since JSON has no
// way to write them.
bool toNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

// Reads one table, statement by statement; the first problem stops it.
class Parser {
public:
    explicit Parser(Table& table) : _table(table) {}

    // Lines count from 1, with blank and comment lines included, so the number in the message is
    // the one an editor shows. A carriage return at the end of a line is a blank to wordsOf and
    // does no harm. On success the caller's error text is left untouched.
    bool parse(const std::string& text, std::string& error) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            ++_line;
            std::vector<std::string> words;
            if (!wordsOf(line, words, _error)) {
                error = "line " + std::to_string(_line) + ": " + _error;
                return false;
            }
            if (words.empty()) continue;
            if (!statement(words)) {
                error = "line " + std::to_string(_line) + ": " + _error;
                return false;
            }
        }
        return true;
    }

private:
    // Returns false, so that a handler can note the reason and leave in a single return statement;
    // parse puts the line number in front.
    bool fail(const std::string& reason) {
        _error = reason;
        return false;
    }

    // Reads count numbers starting at words[first]. On failure out may be partly filled, which is
    // why the handlers read into locals or into a row not yet added to the table. Surplus words
    // are not noticed here; each handler checks the length of its statement first.
    bool numbers(const std::vector<std::string>& words, std::size_t first, std::size_t count, double* out) {
        for (std::size_t i = 0; i < count; ++i) {
            if (first + i >= words.size() || !toNumber(words[first + i], out[i])) {
                return fail("\"" + words[0] + "\" needs " + std::to_string(count) + " numbers");
            }
        }
        return true;
    }

    // Sends the line to its handler. The order of the tests protects the two pointers: nothing but
    // a skeleton statement gets through while _skeleton is null, and event and show get through
    // only with a current animation. The handlers use the pointers without testing them again.
    bool statement(const std::vector<std::string>& words) {
        const std::string& keyword = words[0];
        if (keyword == "skeleton") return skeleton(words);
        if (!_skeleton) return fail("\"" + keyword + "\" before any skeleton");
        if (keyword == "image") return image(words);
        if (keyword == "bone") return bone(words);
        if (keyword == "skin") return skin(words);
        if (keyword == "box") return box(words);
        if (keyword == "animation") return animation(words);
        if (keyword == "event" || keyword == "show") {
            if (!_animation) return fail("\"" + keyword + "\" outside an animation");
            return keyword == "event" ? event(words) : show(words);
        }
        return fail("unknown statement \"" + keyword + "\"");
    }

    bool skeleton(const std::vector<std::string>& words) {
        if (words.size() != 2 && words.size() != 4) return fail("skeleton <name> [<width> <height>]");
        for (const SkeletonRow& other : _table.skeletons) {
            if (other.name == words[1]) return fail("skeleton " + words[1] + " is already in the table");
        }
        SkeletonRow row;
        row.name = words[1];
        // The row is added only after its size has been checked. Without a size it keeps the one a
        // SkeletonRow starts with.
        if (words.size() == 4) {
            double size[2];
            if (!numbers(words, 2, 2, size)) return false;
            if (size[0] <= 0 || size[1] <= 0) return fail("a skeleton's size must be positive");
            row.width = size[0];
            row.height = size[1];
        }
        _table.skeletons.push_back(std::move(row));
        // The pointer is taken anew after each push_back, since a growing vector may move its
        // rows. The current animation belonged to the previous skeleton, so it is dropped, and an
        // event before the next animation statement is an error.
        _skeleton = &_table.skeletons.back();
        _animation = nullptr;
        return true;
    }

    // A later image statement for the same skeleton replaces the file name, but the page size only
    // when it gives one.
    bool image(const std::vector<std::string>& words) {
        if (words.size() != 2 && words.size() != 4) return fail("image <file> [<page width> <page height>]");
        _skeleton->image = words[1];
        if (words.size() == 4) {
            double size[2];
            if (!numbers(words, 2, 2, size)) return false;
            if (size[0] <= 0 || size[1] <= 0) return fail("a page's size must be positive");
            _skeleton->pageWidth = size[0];
            _skeleton->pageHeight = size[1];
        }
        return true;
    }

    bool hasBone(const std::string& name) const {
        // writeSkeletonJson puts these two bones into every skeleton, so they can serve as parents
        // without being declared, and declaring them again counts as a duplicate.
        if (name == "root" || name == "body") return true;
        return std::any_of(_skeleton->bones.begin(), _skeleton->bones.end(),
                           [&](const BoneRow& bone) { return bone.name == name; });
    }

    bool bone(const std::vector<std::string>& words) {
        if (words.size() != 4 && words.size() != 5) return fail("bone <name> <x> <y> [<parent>]");
        if (hasBone(words[1])) return fail("bone " + words[1] + " already exists");
        BoneRow row;
        row.name = words[1];
        double position[2];
        if (!numbers(words, 2, 2, position)) return false;
        row.x = position[0];
        row.y = position[1];
        row.parent = words.size() == 5 ? words[4] : "root";
        // The parent must already exist, and the row itself is not added yet, so a bone can be
        // neither its own parent nor part of a loop. It also leaves the list with parents before
        // children, the order in which a Spine reader needs them: "bone hand 10 5 arm" has to come
        // after the line for arm.
        if (!hasBone(row.parent)) return fail("bone " + row.name + " has an unknown parent " + row.parent);
        _skeleton->bones.push_back(std::move(row));
        return true;
    }

    bool skin(const std::vector<std::string>& words) {
        if (words.size() < 2) return fail("skin <name> [<name> ...]");
        for (std::size_t i = 1; i < words.size(); ++i) {
            auto& skins = _skeleton->skins;
            // writeSkins always writes a skin called default, so the name is taken. Names are
            // added one at a time, which also catches a name repeated within the same statement.
            if (words[i] == "default" || std::find(skins.begin(), skins.end(), words[i]) != skins.end()) {
                return fail("skin " + words[i] + " is the default skin or already named");
            }
            skins.push_back(words[i]);
        }
        return true;
    }

    // Null when no box has that slot. The pointer is good only until the next box is added; the
    // callers just test it.
    const BoxRow* findBox(const std::string& slot) const {
        for (const BoxRow& box : _skeleton->boxes) {
            if (box.slot == slot) return &box;
        }
        return nullptr;
    }

    bool box(const std::vector<std::string>& words) {
        if (words.size() < 6 || words.size() > 8)
            return fail("box <slot> <x> <y> <width> <height> [<bone>] [hidden]");
        // The body slot is written for every skeleton and is not in the boxes list, so its name
        // needs a test of its own.
        if (words[1] == "body" || findBox(words[1])) return fail("slot " + words[1] + " already exists");
        BoxRow row;
        row.slot = words[1];
        double values[4];
        if (!numbers(words, 2, 4, values)) return false;
        row.x = values[0];
        row.y = values[1];
        row.width = values[2];
        row.height = values[3];
        if (row.width <= 0 || row.height <= 0) return fail("a box's size must be positive");
        row.bone = "root";
        // The seventh word is the bone unless it is "hidden"; the eighth can only be "hidden". So
        // "box hit 0 0 40 60 hidden" sits on root, "box hit 0 0 40 60 arm hidden" on arm, and
        // "hidden arm" is refused.
        for (std::size_t i = 6; i < words.size(); ++i) {
            if (words[i] == "hidden") {
                row.hidden = true;
            } else if (i == 6) {
                row.bone = words[i];
            } else {
                return fail("box options are a bone name and \"hidden\"");
            }
        }
        if (!hasBone(row.bone)) return fail("box " + row.slot + " is on an unknown bone " + row.bone);
        _skeleton->boxes.push_back(std::move(row));
        return true;
    }

    bool animation(const std::vector<std::string>& words) {
        if (words.size() != 4 || (words[3] != "loop" && words[3] != "once")) {
            return fail("animation <name> <duration> loop|once");
        }
        for (const AnimationRow& other : _skeleton->animations) {
            if (other.name == words[1]) return fail("animation " + words[1] + " already exists");
        }
        AnimationRow row;
        row.name = words[1];
        if (!numbers(words, 2, 1, &row.duration)) return false;
        if (row.duration <= 0) return fail("an animation's duration must be positive");
        row.loop = words[3] == "loop";
        _skeleton->animations.push_back(std::move(row));
        // Events and shows that follow go to this animation. The pointer is taken after the
        // push_back, as the vector may have moved its rows.
        _animation = &_skeleton->animations.back();
        return true;
    }

    bool event(const std::vector<std::string>& words) {
        if (words.size() != 3) return fail("event <name> <time>");
        EventRow row;
        row.name = words[1];
        if (!numbers(words, 2, 1, &row.time)) return false;
        // Both ends are allowed. Keeping events inside matters for the length too: a Spine
        // animation lasts until its latest key, and the duration given here must stay that key.
        // Events may come in any order, since writeEvents sorts them.
        if (row.time < 0 || row.time > _animation->duration)
            return fail("event " + row.name + " lies outside its animation");
        _animation->events.push_back(std::move(row));
        return true;
    }

    bool show(const std::vector<std::string>& words) {
        if (words.size() != 4) return fail("show <slot> <from> <to>");
        // The box has to stand above the animation that shows it, because the name is looked up
        // right away.
        if (!findBox(words[1])) return fail("show names an unknown box " + words[1]);
        ShowRow row;
        row.slot = words[1];
        double span[2];
        if (!numbers(words, 2, 2, span)) return false;
        row.from = span[0];
        row.to = span[1];
        if (row.from < 0 || row.from >= row.to || row.to > _animation->duration) {
            return fail("show " + row.slot + " needs 0 <= from < to <= the animation's duration");
        }
        _animation->shows.push_back(std::move(row));
        return true;
    }

    Table& _table;
    // The last row of _table.skeletons, null until the first skeleton statement.
    SkeletonRow* _skeleton = nullptr;
    // The last animation of the current skeleton, null from each skeleton statement until its
    // first animation statement.
    AnimationRow* _animation = nullptr;
    int _line = 0;
    std::string _error;
};

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void key(Writer& writer, const std::string& name) {
    writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
}
void text(Writer& writer, const std::string& value) {
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

void writeRegion(Writer& writer, const SkeletonRow& skeleton, const std::string& path) {
    writer.StartObject();
    // The attachment is called body in every skin, and Spine takes the attachment's name as its
    // path when none is given. A named skin therefore has to write its path, such as red/body,
    // which must match the region name made by placeRegions.
    if (path != "body") {
        key(writer, "path");
        text(writer, path);
    }
    key(writer, "y");
    // Spine places a region by its centre. Half the height up, the picture's lower edge rests on
    // the body bone: a height of 120 gives y 60 and covers 0 to 120.
    writer.Double(skeleton.height / 2);
    key(writer, "width");
    writer.Double(skeleton.width);
    key(writer, "height");
    writer.Double(skeleton.height);
    writer.EndObject();
}

void writeBox(Writer& writer, const BoxRow& box) {
    writer.StartObject();
    key(writer, "type");
    text(writer, "boundingbox");
    key(writer, "vertexCount");
    writer.Int(4);
    key(writer, "vertices");
    writer.StartArray();
    // The corners go round the box in order; swapping two would make the outline cross itself. A
    // box at 10, 20 of 30 by 40 gives 10,20, 40,20, 40,60, 10,60, relative to the slot's bone.
    for (double value : {box.x, box.y, box.x + box.width, box.y, box.x + box.width, box.y + box.height, box.x,
                         box.y + box.height}) {
        writer.Double(value);
    }
    writer.EndArray();
    writer.EndObject();
}

void writeSkins(Writer& writer, const SkeletonRow& skeleton) {
    writer.StartArray();
    writer.StartObject();
    key(writer, "name");
    text(writer, "default");
    key(writer, "attachments");
    writer.StartObject();
    // With named skins the default skin holds no body, so the picture appears only once one of
    // them is set. The boxes stay in the default skin, where Spine looks when the current skin
    // lacks an attachment, so they work under each skin without being repeated.
    if (skeleton.skins.empty()) {
        key(writer, "body");
        writer.StartObject();
        key(writer, "body");
        writeRegion(writer, skeleton, "body");
        writer.EndObject();
    }
    for (const BoxRow& box : skeleton.boxes) {
        key(writer, box.slot);
        writer.StartObject();
        key(writer, box.slot);
        writeBox(writer, box);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    for (const std::string& skin : skeleton.skins) {
        writer.StartObject();
        key(writer, "name");
        text(writer, skin);
        key(writer, "attachments");
        writer.StartObject();
        key(writer, "body");
        writer.StartObject();
        key(writer, "body");
        writeRegion(writer, skeleton, skin + "/body");
        writer.EndObject();
        writer.EndObject();
        writer.EndObject();
    }
    writer.EndArray();
}

// The body's motion: the three keys at 0, half and the end that also give the animation its length.
void writeBodyMotion(Writer& writer, const AnimationRow& animation) {
    key(writer, "bones");
    writer.StartObject();
    key(writer, "body");
    writer.StartObject();
    key(writer, animation.loop ? "translate" : "rotate");
    writer.StartArray();
    const double times[] = {0.0, animation.duration / 2, animation.duration};
    // A loop of 0.8 s gets y 0, 4, 0 at 0, 0.4 and 0.8; a one-shot of that length gets the angles
    // 0, -10, 0. Ending on the starting value lets a loop wrap round without a jump.
    const double values[] = {0.0, animation.loop ? kBobHeight : kLeanAngle, 0.0};
    for (int i = 0; i < 3; ++i) {
        writer.StartObject();
        key(writer, "time");
        writer.Double(times[i]);
        key(writer, animation.loop ? "y" : "angle");
        writer.Double(values[i]);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
}

void writeShows(Writer& writer, const AnimationRow& animation) {
    // Per slot, in time order: hidden from the start unless shown at 0, on at each `from`, off at each `to`.
    std::map<std::string, std::vector<std::pair<double, bool>>> keys;
    for (const ShowRow& show : animation.shows) {
        auto& slotKeys = keys[show.slot];
        slotKeys.push_back({show.from, true});
        slotKeys.push_back({show.to, false});
    }
    // An animation without shows writes no slots object. Likewise a slot without a show gets no
    // keys here, and this animation leaves its box as it was.
    if (keys.empty()) return;
    key(writer, "slots");
    writer.StartObject();
    for (auto& [slot, slotKeys] : keys) {
        // Attachment keys must be in time order, while shows may be listed in any. The sort is
        // stable, so for shows of 0 to 1 and then 1 to 2 the off key at 1 stays before the on key,
        // and the later one decides.
        std::stable_sort(slotKeys.begin(), slotKeys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // Without a key at 0, a box that is not marked hidden would be there before its first
        // show. "show hit 0.2 0.5" thus becomes off at 0, on at 0.2, off at 0.5.
        if (slotKeys.front().first > 0) slotKeys.insert(slotKeys.begin(), {0.0, false});
        key(writer, slot);
        writer.StartObject();
        key(writer, "attachment");
        writer.StartArray();
        for (const auto& [time, shown] : slotKeys) {
            writer.StartObject();
            key(writer, "time");
            writer.Double(time);
            key(writer, "name");
            if (shown) {
                text(writer, slot);
            } else {
                writer.Null();
            }
            writer.EndObject();
        }
        writer.EndArray();
        writer.EndObject();
    }
    writer.EndObject();
}

void writeEvents(Writer& writer, const AnimationRow& animation) {
    if (animation.events.empty()) return;
    // Sorted in a copy, as the row is const. Events at the same time keep the order of the table.
    std::vector<EventRow> events = animation.events;
    std::stable_sort(events.begin(), events.end(),
                     [](const EventRow& a, const EventRow& b) { return a.time < b.time; });
    key(writer, "events");
    writer.StartArray();
    for (const EventRow& event : events) {
        writer.StartObject();
        key(writer, "time");
        writer.Double(event.time);
        key(writer, "name");
        text(writer, event.name);
        writer.EndObject();
    }
    writer.EndArray();
}

// Where the pictures go on the atlas page, in whole pixels: all of one size, in a single row from
// left to right in the order of regions.
struct PagePlacement {
    std::vector<std::string> regions;
    int regionWidth = 0, regionHeight = 0;
    int pageWidth = 0, pageHeight = 0;
};

// Pixels left free round each picture, so that linear filtering does not pick up colour from its
// neighbour.
constexpr int kPadding = 2;

PagePlacement placeRegions(const SkeletonRow& skeleton) {
    PagePlacement page;
    if (skeleton.skins.empty()) {
        page.regions.push_back("body");
    } else {
        for (const std::string& skin : skeleton.skins) page.regions.push_back(skin + "/body");
    }
    // Rounded up, so that a fractional size still gets its last pixel: 100.5 becomes 101.
    page.regionWidth = static_cast<int>(std::ceil(skeleton.width));
    page.regionHeight = static_cast<int>(std::ceil(skeleton.height));
    // A page size from the image statement is used as given; otherwise the page just fits the row.
    // Three skins of 100 by 60 need 2 + 3 * 102 = 308 by 60 + 2 * 2 = 64. Width and height are
    // decided separately.
    page.pageWidth = skeleton.pageWidth > 0
                         ? static_cast<int>(std::ceil(skeleton.pageWidth))
                         : kPadding + static_cast<int>(page.regions.size()) * (page.regionWidth + kPadding);
    page.pageHeight = skeleton.pageHeight > 0 ? static_cast<int>(std::ceil(skeleton.pageHeight))
                                              : page.regionHeight + 2 * kPadding;
    return page;
}

}  // namespace

bool parseTable(const std::string& text, Table& table, std::string& error) {
    // Whatever the table held is discarded first. After a failure it keeps the rows read before
    // the bad line, so it is to be used only when the result is true.
    table = Table();
    Parser parser(table);
    return parser.parse(text, error);
}

std::string writeSkeletonJson(const SkeletonRow& skeleton) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    writer.StartObject();

    key(writer, "skeleton");
    writer.StartObject();
    key(writer, "spine");
    // The layout written below, such as skins as an array of objects with their attachments, is
    // that of the 3.8 format; a change of this version has to change the layout with it.
    text(writer, "3.8.99");
    key(writer, "width");
    writer.Double(skeleton.width);
    key(writer, "height");
    writer.Double(skeleton.height);
    key(writer, "images");
    text(writer, "./");
    writer.EndObject();

    key(writer, "bones");
    writer.StartArray();
    writer.StartObject();
    key(writer, "name");
    text(writer, "root");
    writer.EndObject();
    writer.StartObject();
    key(writer, "name");
    text(writer, "body");
    key(writer, "parent");
    text(writer, "root");
    writer.EndObject();
    // Written in table order, which has parents first, as bone() saw to it.
    for (const BoneRow& bone : skeleton.bones) {
        writer.StartObject();
        key(writer, "name");
        text(writer, bone.name);
        key(writer, "parent");
        text(writer, bone.parent);
        key(writer, "x");
        writer.Double(bone.x);
        key(writer, "y");
        writer.Double(bone.y);
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "slots");
    writer.StartArray();
    writer.StartObject();
    key(writer, "name");
    text(writer, "body");
    key(writer, "bone");
    text(writer, "body");
    key(writer, "attachment");
    text(writer, "body");
    writer.EndObject();
    for (const BoxRow& box : skeleton.boxes) {
        writer.StartObject();
        key(writer, "name");
        text(writer, box.slot);
        key(writer, "bone");
        text(writer, box.bone);
        // A hidden box has its slot, but nothing attached in the setup pose. Its shape is still in
        // the default skin, where the keys from writeShows find it by the slot's name.
        if (!box.hidden) {
            key(writer, "attachment");
            text(writer, box.slot);
        }
        writer.EndObject();
    }
    writer.EndArray();

    key(writer, "skins");
    writeSkins(writer, skeleton);

    // Spine looks up each event of an animation in this list at the top level, so a missing name
    // would make the file unreadable. The set keeps a name used by several animations from being
    // written twice.
    std::set<std::string> eventNames;
    for (const AnimationRow& animation : skeleton.animations) {
        for (const EventRow& event : animation.events) eventNames.insert(event.name);
    }
    key(writer, "events");
    writer.StartObject();
    for (const std::string& name : eventNames) {
        key(writer, name);
        writer.StartObject();
        writer.EndObject();
    }
    writer.EndObject();

    key(writer, "animations");
    writer.StartObject();
    for (const AnimationRow& animation : skeleton.animations) {
        key(writer, animation.name);
        writer.StartObject();
        writeBodyMotion(writer, animation);
        writeShows(writer, animation);
        writeEvents(writer, animation);
        writer.EndObject();
    }
    writer.EndObject();

    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string writeAtlas(const SkeletonRow& skeleton) {
    const PagePlacement page = placeRegions(skeleton);
    std::ostringstream atlas;
    // The first line names the page image; without an image statement it is the skeleton's name
    // with .png.
    atlas << (skeleton.image.empty() ? skeleton.name + ".png" : skeleton.image) << "\n";
    atlas << "size: " << page.pageWidth << "," << page.pageHeight << "\n";
    atlas << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (std::size_t i = 0; i < page.regions.size(); ++i) {
        // The same step as in placeRegions: regions 100 wide start at 2, 104 and 206. Changing the
        // spacing in only one of the two would put regions outside the computed page.
        const int x = kPadding + static_cast<int>(i) * (page.regionWidth + kPadding);
        atlas << page.regions[i] << "\n";
        atlas << "  rotate: false\n";
        atlas << "  xy: " << x << ", " << kPadding << "\n";
        atlas << "  size: " << page.regionWidth << ", " << page.regionHeight << "\n";
        // The original size equals the packed size and the offset is 0, which says that no
        // transparent border was trimmed from the picture.
        atlas << "  orig: " << page.regionWidth << ", " << page.regionHeight << "\n";
        atlas << "  offset: 0, 0\n";
        atlas << "  index: -1\n";
    }
    return atlas.str();
}

}  // namespace skeleton_tool
