#include "src/scene/RetryPopup.h"

#include <utility>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/ui/Text.h"
#include "src/core/LanguageManager.h"
#include "src/core/Utils.h"
#include "src/screens/WaitingLayer.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/FireUtils.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

namespace {

constexpr const char* kConnectedColor = "0e7a47";
constexpr const char* kDisconnectedColor = "a20203";

std::string localised(const char* id) {
    return LanguageManager::getInstance()->getString(id);
}

void showIf(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

void setTextColor(engine::Node* node, const char* hex) {
    if (!node) return;
    const engine::Color3B colour = Utils::stringToColor3B(hex);
    if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        text->setTextColor(engine::Color4B(colour, 255));
    } else {
        node->setColor(colour);
    }
}

}  // namespace

RetryPopup* RetryPopup::create(int, int, int form, Callback ok, Callback close) {
    return engine::createAutoreleasedWith<RetryPopup>(
        [&](RetryPopup* popup) { return popup->init(form, std::move(ok), std::move(close)); });
}

bool RetryPopup::init(int form, Callback ok, Callback close) {
    // 1. A dark popup.
    if (!BaseLayer::init(200.0f)) return false;
    // 2. The state shown first, and the form.
    _connected = corvane::common::isNetworkConnected();
    _form = form;
    _ok = std::move(ok);
    _close = std::move(close);
    // 3.-8. The widgets and their clicks; "textMessage2" explains what red OK does.
    findWidgets();
    wireButtons();
    WidgetText::setString(_textMessage2, localised("try_again"));
    // 9. The state the player was shown.
    logState();
    // 10.-14. The look of that state.
    showState(true);
    return true;
}

void RetryPopup::findWidgets() {
    _parentNode = getChildByName("parentNode");
    engine::Node* root = _parentNode ? _parentNode : this;
    _btnRedOk = dynamic_cast<engine::ui::Widget*>(root->getChildByName("btnRedOk"));
    _btnGreenOk = dynamic_cast<engine::ui::Widget*>(root->getChildByName("btnGreenOk"));
    _icDisconnected = root->getChildByName("ic_disconected");
    _icConnected = root->getChildByName("ic_conected");
    _textMessage = root->getChildByName("textMessage");
    _textMessage2 = root->getChildByName("textMessage2");
    _textMessage3 = root->getChildByName("textMessage3");
}

void RetryPopup::wireButtons() {
    if (_btnRedOk) _btnRedOk->addClickEventListener([this](engine::Ref*) { retry(); });
    if (_btnGreenOk) _btnGreenOk->addClickEventListener([this](engine::Ref*) { popAndRun(true); });
    // In place of the screen base's close: the notice ends in its caller's callback.
    if (_closeButton) _closeButton->addClickEventListener([this](engine::Ref*) { popAndRun(false); });
}

void RetryPopup::retry() {
    // The spinner holds the notice, so that its completion can tell whether the notice is still
    // there to act: the red-OK path may end after the stack was replaced.
    engine::RefPtr<RetryPopup> self(this);
    WaitingLayer* waiting = WaitingLayer::create(kRetrySeconds, true, [self] {
        if (!LayerManager::getInstance()->contains(self.get())) return;
        self->runOnce(true);
    });
    LayerManager::getInstance()->pushLayer(waiting, true);
}

bool RetryPopup::isOnTop() const {
    return LayerManager::getInstance()->getTopLayer() == this;
}

void RetryPopup::popAndRun(bool ok) {
    if (!isOnTop()) return;
    // The pop releases the notice; the callback runs after it.
    engine::RefPtr<RetryPopup> self(this);
    LayerManager::getInstance()->popLayer();
    runOnce(ok);
}

void RetryPopup::runOnce(bool ok) {
    if (_acted) return;
    _acted = true;
    Callback callback = std::move(ok ? _ok : _close);
    _ok = nullptr;
    _close = nullptr;
    if (callback) callback();
}

bool RetryPopup::onBackPressed() {
    if (!isExited() && _closeButton) {
        engine::RefPtr<engine::ui::Widget> button = _closeButton;
        button->releaseUpEvent();
    }
    return true;
}

void RetryPopup::logState() const {
    FireUtils::Analytics::logEvent(
        kEventName, {{kConnectedParameter, _connected ? 1 : 0},
                     {kLevelParameter, Analytics::Property::getCurrentLevel()}});
}

void RetryPopup::update(float dt) {
    BaseLayer::update(dt);
    // A description without the last explanation keeps the look it was built with.
    if (!_textMessage3) return;
    const bool connected = corvane::common::isNetworkConnected();
    if (connected == _connected) return;
    _connected = connected;
    logState();
    showState(false);
}

void RetryPopup::showState(bool building) {
    // The status line and its place over the icon of the state.
    WidgetText::setString(_textMessage, localised(_connected ? "connected" : "disconnected"));
    setTextColor(_textMessage, _connected ? kConnectedColor : kDisconnectedColor);
    placeStatusText(building);
    // The menu form has no last explanation, and its icon sits higher.
    if (building && isMenuForm() && _icDisconnected) {
        _icDisconnected->setPositionY(_icDisconnected->getPositionY() + kMenuIconRaise);
        _icDisconnected->setScale(1.0f);
    }
    // The explanations, the icons and the button of the state.
    showIf(_textMessage2, !_connected);
    showIf(_textMessage3, !_connected && !isMenuForm());
    showIf(_icConnected, _connected);
    blinkDisconnectedIcon(!_connected);
    showIf(_btnRedOk, !_connected);
    showIf(_btnGreenOk, _connected);
}

void RetryPopup::placeStatusText(bool building) {
    if (!_textMessage) return;
    if (_connected) {
        if (_icConnected) _textMessage->setPositionY(_icConnected->getPositionY() + kTextAboveConnected);
        return;
    }
    if (!_icDisconnected) return;
    // The menu form raises its icon once built, and the text keeps its place above it.
    const bool raised = !building && isMenuForm();
    _textMessage->setPositionY(_icDisconnected->getPositionY() + kTextAboveDisconnected -
                               (raised ? kMenuIconRaise : 0.0f));
}

void RetryPopup::blinkDisconnectedIcon(bool blink) {
    if (!_icDisconnected) return;
    if (!blink) {
        _icDisconnected->stopActionByTag(kBlinkTag);
        _icDisconnected->setVisible(false);
        return;
    }
    _icDisconnected->setVisible(true);
    if (_icDisconnected->getActionByTag(kBlinkTag)) return;
    engine::Action* blinking =
        engine::RepeatForever::create(engine::Blink::create(kBlinkSeconds, kBlinkTimes));
    blinking->setTag(kBlinkTag);
    _icDisconnected->runAction(blinking);
}
