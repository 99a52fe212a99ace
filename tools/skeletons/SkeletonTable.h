#pragma once

// The skeleton content table and what the skeleton tool writes from it.
//
// The table is plain text, one statement a line; '#' starts a comment, blank lines and indentation
// do not matter. Numbers are pixels and seconds. A name with blanks is written in double quotes
// ("Dau lau 1a"); the quotes are not part of the name.
//
//   skeleton <name> [<width> <height>]
//       Starts a skeleton (default 100 x 100 px). Every skeleton has the bones "root" and "body"
//       (on the root) and a slot "body" on the body bone that shows an image of the skeleton's
//       size standing on the origin.
//   image <file> [<page width> <page height>]
//       The atlas page image (default "<name>.png"; default size: the regions packed in a row).
//   bone <name> <x> <y> [<parent>]
//       A further bone, placed on its parent (default "root").
//   skin <name> [<name> ...]
//       Named skins. Each gets its own body image, region "<skin>/body"; with skins, the default
//       skin holds only the boxes. Without skins the default skin holds the body image "body".
//   box <slot> <x> <y> <width> <height> [<bone>] [hidden]
//       A slot with a bounding box of the same name: the rectangle with its bottom-left corner at
//       (x, y) on the bone (default "root"). "hidden" leaves it off in the setup pose.
//   animation <name> <duration> loop|once
//       An animation of that length. A looping one bobs the body bone up and back so its cycle
//       joins; a one-shot leans the body forward and back.
//   event <name> <time>
//       Within an animation: a skeleton event at that time.
//   show <slot> <from> <to>
//       Within an animation: the box slot is shown from..to and hidden for the rest of it.
//
// Example:
//   skeleton enemy_lumberjack 90 160
//     box attack_box 20 40 90 60 root hidden
//     animation idle 1.0 loop
//     animation attack 0.8 once
//       event start_attack 0.3
//       event end_attack 0.5
//       show attack_box 0.3 0.5

#include <string>
#include <vector>

namespace skeleton_tool {

struct BoneRow {
    std::string name;
    std::string parent;
    double x = 0.0, y = 0.0;
};

struct BoxRow {
    std::string slot;
    std::string bone;
    double x = 0.0, y = 0.0, width = 0.0, height = 0.0;
    bool hidden = false;
};

struct EventRow {
    std::string name;
    double time = 0.0;
};

struct ShowRow {
    std::string slot;
    double from = 0.0, to = 0.0;
};

struct AnimationRow {
    std::string name;
    double duration = 0.0;
    bool loop = false;
    std::vector<EventRow> events;
    std::vector<ShowRow> shows;
};

struct SkeletonRow {
    std::string name;
    double width = 100.0, height = 100.0;
    std::string image;  // empty: "<name>.png"
    double pageWidth = 0.0, pageHeight = 0.0;
    std::vector<BoneRow> bones;
    std::vector<std::string> skins;
    std::vector<BoxRow> boxes;
    std::vector<AnimationRow> animations;
};

struct Table {
    std::vector<SkeletonRow> skeletons;
};

// False with "line N: reason" in `error` on the first statement that cannot be used.
bool parseTable(const std::string& text, Table& table, std::string& error);

// The skeleton in the JSON export format, and its text atlas.
std::string writeSkeletonJson(const SkeletonRow& skeleton);
std::string writeAtlas(const SkeletonRow& skeleton);

}  // namespace skeleton_tool
