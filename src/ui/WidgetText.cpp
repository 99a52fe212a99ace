/*
 * Reads and writes the text of a node of unknown kind by trying three text classes in turn;
 * dynamic_cast yields null for a null node too, so that case needs no check.
 */
#include "src/ui/WidgetText.h"

#include "engine/nodes/Label.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

bool WidgetText::setString(engine::Node* node, const std::string& text) {
    if (auto* fontText = dynamic_cast<engine::ui::Text*>(node)) {
        fontText->setString(text);
    } else if (auto* bitmapText = dynamic_cast<engine::ui::TextBMFont*>(node)) {
        bitmapText->setString(text);
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        label->setString(text);
    } else {
        return false;
    }
    return true;
}

std::string WidgetText::getString(const engine::Node* node) {
    if (auto* fontText = dynamic_cast<const engine::ui::Text*>(node)) return fontText->getString();
    if (auto* bitmapText = dynamic_cast<const engine::ui::TextBMFont*>(node)) return bitmapText->getString();
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return label->getString();
    // A text widget showing nothing gives the same result, so callers cannot tell the two apart.
    return {};
}
