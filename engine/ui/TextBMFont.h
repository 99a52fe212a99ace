/*
 * Pairs a label, which draws and stores the text, with the path of its font. Going through the
 * widget's setters refreshes the content size as well.
 */
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A text widget drawn with a bitmap font (.fnt). Its content size follows the text.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

    bool init() override;
    virtual bool init(const std::string& text, const std::string& fntFile);

    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const;
    int getStringLength() const;

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _labelRenderer.get(); }
    // The widget keeps ownership; a change made straight on the label skips the content size
    // update.
    Label* getLabel() const { return _labelRenderer.get(); }

public:
    // Leaves the label null until init runs, so create is the usual way in.
    TextBMFont() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    RefPtr<Label> _labelRenderer;
    // The path last set, kept so that a clone can load the same font.
    std::string _fntFile;
};

}  // namespace engine::ui
