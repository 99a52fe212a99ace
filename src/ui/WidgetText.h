#pragma once

#include <string>

namespace engine {
class Node;
}

// The text of a widget that a screen description built: a font text, a bitmap-font text or a
// plain label. Screens find such widgets by name and only know that they show text.
class WidgetText {
public:
    WidgetText() = delete;

    // False, and nothing changes, for a null node or one that shows no text.
    static bool setString(engine::Node* node, const std::string& text);
    // Empty for a null node or one that shows no text.
    static std::string getString(const engine::Node* node);
};
