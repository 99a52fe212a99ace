#include "src/scene/PopupConfirm.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "src/core/Utils.h"
#include "src/ui/BaseButton.h"

namespace {

constexpr const char* kMessageColour = "2f1c15";
constexpr const char* kTitleColour = "fef39a";
constexpr float kMessageSize = 19.0f;
constexpr float kTitleSize = 20.0f;

// A missing picture still gives a node of that name, so the balloon keeps its parts.
engine::Sprite* balloonSprite() {
    engine::Sprite* balloon = engine::Sprite::createWithSpriteFrameName(PopupConfirm::kBalloonFrame);
    return balloon ? balloon : engine::Sprite::create();
}

BaseButton* makeButton(const char* name, const std::string& title, const engine::Vec2& position, bool plain) {
    BaseButton* button = BaseButton::create(PopupConfirm::kButtonImage, "", "", engine::ui::TextureResType::LOCAL);
    if (!button) button = BaseButton::create();
    button->setName(name);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(engine::Size(PopupConfirm::kButtonWidth, PopupConfirm::kButtonHeight));
    button->setText(title, Utils::stringToColor3B(kTitleColour), PopupConfirm::kFont, kTitleSize);
    button->setPosition(position);
    if (!plain) {
        if (engine::Sprite* square = engine::Sprite::create(PopupConfirm::kSquareImage)) {
            square->setScale(PopupConfirm::kSquareScale);
            square->setPosition(button->getContentSize().width * 0.5f, PopupConfirm::kSquareY);
            button->addChild(square, -1);
        }
    }
    return button;
}

// A click disables the other button of the balloon, runs the action, and gives the other button
// back only when the action left the balloon where it was. Both are found from the clicked button
// at click time, so a click never reaches a balloon or button that has gone.
void wireClick(BaseButton* clicked, const char* otherName, PopupConfirm::Callback action) {
    clicked->addClickEventListener([otherName, action = std::move(action)](engine::Ref* sender) {
        auto* button = dynamic_cast<engine::Node*>(sender);
        engine::RefPtr<engine::Node> balloon(button ? button->getParent() : nullptr);
        if (!balloon) return;
        engine::RefPtr<BaseButton> other(balloon->getChildByName<BaseButton>(otherName));
        if (other) {
            other->setEnabled(false);
            other->setBright(true);
        }
        if (!action) return;
        // A copy: the action may remove the balloon and, with it, this listener.
        const PopupConfirm::Callback run = action;
        run();
        if (other && balloon->getParent() && other->getParent() == balloon.get()) other->setEnabled(true);
    });
}

}  // namespace

engine::Node* PopupConfirm::createPopupShop(const std::string& message, const std::string& firstTitle,
                                            const std::string& secondTitle, Callback firstAction,
                                            Callback secondAction, bool plain) {
    engine::Sprite* balloon = balloonSprite();
    balloon->setAnchorPoint(engine::Vec2(1.0f, 0.0f));
    const engine::Size size = balloon->getContentSize();

    engine::Label* text = engine::Label::createWithTTF(message, kFont, kMessageSize, engine::Size(kMessageWidth, 0.0f),
                                                       engine::TextHAlignment::CENTER,
                                                       engine::TextVAlignment::CENTER);
    if (text) {
        text->setName(kMessageName);
        text->setTextColor(Utils::stringToColor4B(kMessageColour));
        text->setPosition(size.width * 0.5f, size.height * 0.5f + kMessageLift);
        balloon->addChild(text);
    }

    BaseButton* second = makeButton(kSecondButtonName, secondTitle,
                                    engine::Vec2(size.width * 0.75f - kButtonInset, kButtonY), plain);
    balloon->addChild(second);
    BaseButton* first = makeButton(kFirstButtonName, firstTitle,
                                   engine::Vec2(size.width * 0.25f + kButtonInset, kButtonY), plain);
    first->delayTime = kFirstButtonDelay;
    balloon->addChild(first);

    wireClick(first, kSecondButtonName, std::move(firstAction));
    wireClick(second, kFirstButtonName, std::move(secondAction));
    return balloon;
}

engine::Node* PopupConfirm::createPopupShop(const std::string& message, const std::string& title, Callback action,
                                            bool plain) {
    engine::Node* balloon = createPopupShop(message, "", title, {}, std::move(action), plain);
    // Clicked, an empty first button would disable the second one for good.
    if (auto* first = balloon->getChildByName<BaseButton>(kFirstButtonName)) {
        first->setVisible(false);
        first->setEnabled(false);
    }
    return balloon;
}
