/*
 * Wires two caller-supplied actions to the buttons of a popup whose close button comes from the
 * base layer. The two sides differ: OK only forwards the click and leaves the popup on the stack,
 * while close pops first and runs its action afterwards. A missing button just leaves its side
 * unwired, and init still succeeds.
 */
#include "src/scene/PopupGetLife.h"

#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Sprite.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"

namespace {

const engine::Size kOkSize(181.7f, 72.5f);
const engine::Vec2 kBadgeOverOk(0.0f, 85.0f);

}  // namespace

PopupGetLife* PopupGetLife::create(Action ok, Action close) {
    return engine::createAutoreleasedWith<PopupGetLife>(
        [&](PopupGetLife* popup) { return popup->init(std::move(ok), std::move(close)); });
}

bool PopupGetLife::init(Action ok, Action close) {
    // 1.
    if (!BaseLayer::init(200.0f)) return false;
    engine::Node* parent = getChildByName(kParentName);
    // 2. OK leaves the closing to its action, which knows whether the offer was taken.
    _okButton = parent ? parent->getChildByName<BaseButton>(kOkButtonName) : nullptr;
    if (_okButton) {
        _okButton->ignoreContentAdaptWithSize(false);
        _okButton->setContentSize(kOkSize);
        _okButton->delayTime = kOkDelay;
        _okButton->addClickEventListener([ok = std::move(ok)](engine::Ref*) {
            if (ok) ok();
        });
        // 3.
        if (engine::Sprite* badge = engine::Sprite::create(kBadgeImage)) {
            // The badge is a sibling of OK, so both positions are in the parent's space and the
            // badge lands 85 units above OK.
            badge->setPosition(_okButton->getPosition() + kBadgeOverOk);
            parent->addChild(badge);
        }
    }
    // 4. Closing gives the offer up; a late press under another screen closes nothing.
    if (_closeButton) {
        _closeButton->addClickEventListener([this, close = std::move(close)](engine::Ref*) {
            LayerManager* stack = LayerManager::getInstance();
            const BaseLayer* top = stack->getTopLayer();
            if (!top || top->getName() != kSceneName) return;
            // The pop can release the popup, and with it this listener and the close action it
            // captured; the reference keeps them until that action has run.
            engine::RefPtr<PopupGetLife> self(this);
            stack->popLayer();
            if (close) close();
        });
    }
    return true;
}
