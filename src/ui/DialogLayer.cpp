#include "src/ui/DialogLayer.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "src/app/GlobalInitFunction.h"
#include "src/core/SoundUtils.h"
#include "src/services/Admob.h"
#include "src/ui/BaseButton.h"
#include "src/ui/ClaimEffectLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

DialogLayer* DialogLayer::_instance = nullptr;

namespace {
const GlobalInitFunction presentNoRewardNotice([] { DialogLayer::installNoRewardNotice(); });
}  // namespace

DialogLayer::DialogLayer() {
    _instance = this;
}

DialogLayer::~DialogLayer() {
    _instance = nullptr;
}

DialogLayer* DialogLayer::create(const std::string& message, Callback yes, Callback no, bool twoButtons,
                                 bool /*withGemIcon*/, bool /*standard*/) {
    auto* box = new (std::nothrow) DialogLayer();
    if (!box) return nullptr;
    if (!box->init(message, yes, no, twoButtons)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

void DialogLayer::installNoRewardNotice() {
    corvane::admob::setNoRewardNoticePresenter([](const std::string& text) {
        if (DialogLayer* box = DialogLayer::create(text, {}, {}, false, false, true)) {
            LayerManager::getInstance()->pushLayer(box, true);
        }
    });
}

bool DialogLayer::init(const std::string& message, const Callback& yes, const Callback& no, bool twoButtons) {
    // 1. A dark popup over everything, with the widgets of its description.
    if (!BaseLayer::init(200.0f)) return false;
    _twoButtons = twoButtons;
    _okCallback = yes;

    // 2. The widgets sit in "parentNode"; a description that lacks one simply shows less.
    engine::Node* parentNode = getChildByName("parentNode");
    auto child = [parentNode](const char* name) {
        return parentNode ? parentNode->getChildByName(name) : nullptr;
    };
    btnYes = dynamic_cast<BaseButton*>(child("btnYes"));
    btnNo = dynamic_cast<BaseButton*>(child("btnNo"));
    btnOk = dynamic_cast<BaseButton*>(child("btnOk"));

    // 3. Texts.
    if (engine::Node* second = child("textMessage2")) second->setVisible(false);
    WidgetText::setString(child("textMessage"), message);
    WidgetText::setString(child("textTitle"), kTitle);

    // 4. Buttons of the chosen form; the callbacks are copied into the click actions.
    if (twoButtons) {
        if (btnOk) btnOk->setVisible(false);
        if (btnYes) btnYes->addClickEventListener([this, yes](engine::Ref*) { closeThen(yes); });
        if (btnNo) btnNo->addClickEventListener([this, no](engine::Ref*) { closeThen(no); });
    } else {
        if (btnYes) btnYes->setVisible(false);
        if (btnNo) btnNo->setVisible(false);
        if (btnOk) btnOk->addClickEventListener([this, yes](engine::Ref*) { pressOk(yes); });
    }
    return true;
}

bool DialogLayer::isTopScreenDialog() {
    BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == kSceneName;
}

void DialogLayer::pressOk(const Callback& yes) {
    // OK goes dead only when this click really closes the box; a click that closes nothing
    // leaves it usable, or the box could never be closed again.
    if (!isTopScreenDialog()) return;
    if (btnOk) {
        btnOk->setEnabled(false);
        btnOk->setBright(true);
    }
    closeThen(yes);
}

bool DialogLayer::closeThen(const Callback& callback) {
    if (!isTopScreenDialog()) return false;
    // The pop releases the box, its buttons and the click action that holds `callback`; the
    // handler runs after it, so everything it needs is held here first.
    engine::RefPtr<DialogLayer> self(this);
    engine::RefPtr<BaseButton> ok(btnOk), yes(btnYes), no(btnNo);
    const Callback run = callback;
    LayerManager::getInstance()->popLayer();
    if (run) run();
    return true;
}

bool DialogLayer::onBackPressed() {
    engine::RefPtr<DialogLayer> self(this);
    if (_twoButtons) {
        SoundUtils::playSound(kBackSound);
        if (isTopScreenDialog()) LayerManager::getInstance()->popLayer();
        return true;
    }
    if (btnOk) {
        // Exactly as a tap on OK would end: click lock, sound, click action.
        if (btnOk->isEnabled()) {
            engine::RefPtr<BaseButton> ok(btnOk);
            ok->releaseUpEvent();
        }
        return true;
    }
    // A description without OK: the back key is the only way out, so it closes as OK would.
    closeThen(_okCallback);
    return true;
}

void DialogLayer::showAnimClaimGold(int amount) {
    if (ClaimEffectLayer* claim = ClaimEffectLayer::create(true, amount, false, 0)) addChild(claim);
}

void DialogLayer::showAnimClaimGem(int amount) {
    if (ClaimEffectLayer* claim = ClaimEffectLayer::create(false, 0, true, amount)) addChild(claim);
}
