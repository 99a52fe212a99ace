/*
 * Builds a stage button whose number, icon and scrolls all start hidden, then lets the setters
 * choose what is seen. One icon node serves as both lock and boss picture, so the result depends
 * on the flags set so far: `setUnlocked` branches on the boss flag, and `setSelected` does nothing
 * until the button is unlocked.
 */
#include "src/screens/ButtonStage.h"

#include <string>

#include "engine/nodes/Creation.h"

using engine::ui::TextureResType;

const engine::Color4B ButtonStage::kNumberColor(62, 38, 38, 255);
const engine::Color4B ButtonStage::kSelectedNumberColor(255, 249, 207, 255);

ButtonStage* ButtonStage::create(const std::string& normalImage, const std::string& pressedImage,
                                 const std::string& disabledImage, TextureResType type) {
    return engine::createAutoreleasedWith<ButtonStage>([&](ButtonStage* button) {
        return button->init(normalImage, pressedImage, disabledImage, type);
    });
}

bool ButtonStage::init(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    // 1. The button itself.
    if (!engine::ui::Button::init(normalImage, pressedImage, disabledImage, type)) return false;
    // Read after the base `init`, which gives the button its size; the children are placed from
    // it.
    const engine::Size size = getContentSize();
    const engine::Vec2 centre(size.width / 2.0f, size.height / 2.0f);

    // 2. The number, above the centre.
    _number = engine::ui::Text::create("", kFont, kNumberSize);
    if (_number) {
        _number->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _number->setTextColor(kNumberColor);
        _number->setPosition(centre + engine::Vec2(0.0f, kNumberLift));
        _number->setVisible(false);
        addChild(_number);
    }
    // 3. The lock or boss icon.
    _icon = engine::ui::ImageView::create(kLockFrame, TextureResType::PLIST);
    _icon->setPosition(centre);
    _icon->setVisible(false);
    addChild(_icon);
    // 4. The scrolls, left to right along the bottom.
    for (int i = 0; i < kScrollCount; ++i) {
        engine::ui::ImageView* scroll = engine::ui::ImageView::create(kScrollEmptyFrame, TextureResType::PLIST);
        // The three scrolls land at x = 31, 66 and 101.
        scroll->setPosition(engine::Vec2(31.0f + 35.0f * static_cast<float>(i), 30.0f));
        scroll->setVisible(false);
        addChild(scroll);
        _scrolls[i] = scroll;
    }
    // 5. The button does not grow when pressed.
    setZoomScale(0.0f);
    return true;
}

void ButtonStage::setIndex(int index) {
    _index = index;
    if (_number) _number->setString(std::to_string(index + 1));
}

void ButtonStage::setImage(const std::string& frameName) {
    _icon->loadTexture(frameName, TextureResType::PLIST);
}

void ButtonStage::setNumberAndScrollsVisible(bool visible) {
    if (_number) _number->setVisible(visible);
    for (engine::ui::ImageView* scroll : _scrolls) scroll->setVisible(visible);
}

// Draws from the flag of the last `setBossStagePassed`, so a later call to that setter corrects
// the picture.
void ButtonStage::showBossIcon() {
    _icon->setVisible(true);
    setImage(_bossStagePassed ? kBossFrame : kBossDisabledFrame);
}

void ButtonStage::setUnlocked(bool unlocked, int scrollCount) {
    _unlocked = unlocked;
    if (_bossStage) {
        // A boss stage shows its boss icon alone, locked or not.
        showBossIcon();
    } else {
        // Changes only visibility. The icon keeps the last frame loaded, so a button that was a
        // boss stage needs the lock frame set again.
        _icon->setVisible(!unlocked);
        setNumberAndScrollsVisible(unlocked);
        if (unlocked) {
            for (int i = 0; i < kScrollCount; ++i) {
                // A count of 2 fills the first two scrolls and empties the third; 0 empties all.
                _scrolls[i]->loadTexture(i < scrollCount ? kScrollFilledFrame : kScrollEmptyFrame,
                                         TextureResType::PLIST);
            }
        }
    }
    setTouchEnabled(unlocked);
}

void ButtonStage::setIsBossStage(bool boss) {
    _bossStage = boss;
    // `_unlocked` is still the state from the previous `setUnlocked`. If the button was open, its
    // number and scrolls are showing and must be hidden here, because the boss branch of
    // `setUnlocked` leaves them alone.
    if (!boss || !_unlocked) return;
    _icon->setVisible(true);
    setImage(kBossFrame);
    setNumberAndScrollsVisible(false);
}

void ButtonStage::setBossStagePassed(bool passed) {
    if (!_bossStage) return;
    _bossStagePassed = passed;
    setImage(passed ? kBossFrame : kBossDisabledFrame);
}

void ButtonStage::setSelected(bool selected) {
    // A newly opened button must therefore go through `setUnlocked` before it can be highlighted.
    if (!_unlocked) return;
    _selected = selected;
    if (_number) _number->setTextColor(selected ? kSelectedNumberColor : kNumberColor);
}
