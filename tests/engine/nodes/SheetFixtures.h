#pragma once

#include <string>

#include "tests/support/TestEngine.h"

namespace testing_support {

// A property list around the given dictionary body.
inline std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

inline std::string key(const std::string& name) {
    return "<key>" + name + "</key>";
}
inline std::string str(const std::string& text) {
    return "<string>" + text + "</string>";
}

// One frame entry of a format 2 sheet.
inline std::string frame2(const std::string& name, const std::string& rect, bool rotated,
                          const std::string& offset, const std::string& sourceSize) {
    return key(name) + "<dict>" + key("frame") + str(rect) + key("offset") + str(offset) + key("rotated") +
           (rotated ? "<true/>" : "<false/>") + key("sourceColorRect") + str(rect) + key("sourceSize") +
           str(sourceSize) + "</dict>";
}

inline std::string metadata(int format, const std::string& textureFileName) {
    return key("metadata") + "<dict>" + key("format") + "<integer>" + std::to_string(format) + "</integer>" +
           key("textureFileName") + str(textureFileName) + "</dict>";
}

// "sheets/ui.plist" with its image "sheets/ui.png" (256 x 128) beside it:
//   btn_play   (0, 0) 100 x 50
//   ic_gold    (100, 0) 30 x 40, stored rotated, trimmed from 40 x 50, offset (2, -3)
//   bar_hp     (0, 50) 200 x 20
//   ic_diamond (130, 0) 16 x 16
inline void writeUiSheet(const TestEngine& engine) {
    engine.writePng("sheets/ui.png", 256, 128);
    engine.writeResource(
        "sheets/ui.plist",
        plist(key("frames") + "<dict>" + frame2("btn_play", "{{0,0},{100,50}}", false, "{0,0}", "{100,50}") +
              frame2("ic_gold", "{{100,0},{30,40}}", true, "{2,-3}", "{40,50}") +
              frame2("bar_hp", "{{0,50},{200,20}}", false, "{0,0}", "{200,20}") +
              frame2("ic_diamond", "{{130,0},{16,16}}", false, "{0,0}", "{16,16}") + "</dict>" +
              metadata(2, "ui.png")));
}

}  // namespace testing_support
