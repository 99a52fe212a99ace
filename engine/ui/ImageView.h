#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// An image from a file or a sprite frame. A missing image leaves the view empty (it is still
// made). Its content size follows the image unless fixed (`ignoreContentAdaptWithSize` false,
// or nine-slicing on), in which case the image is stretched to it.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageName, TextureResType type = TextureResType::LOCAL);

    bool init() override;
    virtual bool init(const std::string& imageName, TextureResType type);

    void loadTexture(const std::string& imageName, TextureResType type = TextureResType::LOCAL);
    // The name as given (also when it could not be loaded).
    const std::string& getImageFileName() const { return _imageFileName; }
    TextureResType getImageTextureResType() const { return _imageType; }
    bool isImageLoaded() const { return _imageLoaded; }

    void setScale9Enabled(bool enabled) override;
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    Size getVirtualRendererSize() const override;
    Node* getVirtualRenderer() override { return _imageRenderer.get(); }

public:
    ImageView() = default;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    RefPtr<Scale9Sprite> _imageRenderer;
    std::string _imageFileName;
    TextureResType _imageType = TextureResType::LOCAL;
    bool _imageLoaded = false;
    Size _imageTextureSize;
    Rect _capInsets;
};

}  // namespace engine::ui
