/*
 * Builds the screen that ends a lost run and drives its two exits. init lays out the result lines
 * and buttons, hides their panel and starts the defeat animation, whose completion swaps the
 * animation and its label for the panel. Home and Retry share the _leaving latch, which is set on
 * the first press and not cleared here. Retry passes through an interstitial and then either
 * starts a stage directly or puts the extra-lives popup on top. The ad callbacks hold a counted
 * reference to the screen and ask LayerManager whether it is still in the stack before they start
 * a stage.
 */
#include "src/scene/LoseLayer.h"

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/LanguageManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/progression/Commons.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/PopupGetLife.h"
#include "src/services/Admob.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/world/TestMapManager.h"

namespace {

constexpr const char* kFont = "arial-bold.ttf";
constexpr float kLineFontSize = 25.0f;
const engine::Color4B kTitleColor(64, 36, 25, 255);
const engine::Color4B kValueColor(159, 40, 0, 255);
// Offsets run from the line's own origin. A text line ends its title at 0 and starts its value at
// 50; an icon line ends its title at -125 and starts its value at -115, just right of the icon.
constexpr float kValueX = 50.0f;
constexpr float kIconX = -150.0f;
constexpr float kIconScale = 1.15f;
constexpr float kIconLineTitleX = -125.0f;
constexpr float kIconLineValueX = -115.0f;

std::string localised(const char* id) { return LanguageManager::getInstance()->getString(id); }

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// A new stage scene of the same stage as the only screen.
void playAgain() {
    // When no stage can be created, the current layers stay as they are.
    if (GameLayer* stage = GameLayer::create()) LayerManager::getInstance()->setLayer(stage);
}

}  // namespace

LoseLayer* LoseLayer::create(int kills, int gold, int deaths, int gems) {
    return engine::createAutoreleasedWith<LoseLayer>(
        [&](LoseLayer* screen) { return screen->init(kills, gold, deaths, gems); });
}

bool LoseLayer::init(int kills, int gold, int deaths, int gems) {
    // 1. A popup, then fully black.
    if (!BaseLayer::init(200.0f)) return false;
    setOpacity(255);
    // 2.-5. The results, waiting for the defeat to end.
    _parentNode = getChildByName("parentNode");
    addResultLines(kills, gold, deaths, gems);
    wireButtons();
    // The panel has to be hidden before addDefeat, which shows it at once when the animation is
    // missing. In the other order the results would be hidden again with no listener left to bring
    // them back.
    showNode(_parentNode, false);
    // 6.
    addDefeat();
    // 7.
    SoundUtils::stopMusic(false);
    SoundUtils::playSound(kSound);
    // 8. A downloaded test map counts its losses.
    TestMapManager::getInstance()->setMapLost(StageManager::getInstance()->getCurrentMapName());
    return true;
}

engine::Node* LoseLayer::createLine(const std::string& title, const std::string& value) {
    engine::Node* line = engine::Node::create();
    auto label = [line](const std::string& text, const engine::Color4B& colour, float anchorX, float x,
                        const char* name) {
        engine::Label* made = engine::Label::createWithTTF(text, kFont, kLineFontSize);
        // A label that cannot be made is left out and the line is still returned, so code that
        // looks the children up by name must expect null.
        if (!made) return;
        made->setName(name);
        made->setAnchorPoint(engine::Vec2(anchorX, 0.5f));
        made->setTextColor(colour);
        made->setPosition(x, 0.0f);
        line->addChild(made);
    };
    // Anchor 1 makes the title grow to the left of x, anchor 0 makes the value grow to the right,
    // so the gap between them stays the same for any text length.
    label(title + ":", kTitleColor, 1.0f, 0.0f, "titleLable");
    label(value, kValueColor, 0.0f, kValueX, "textValue");
    return line;
}

void LoseLayer::addResultLines(int kills, int gold, int deaths, int gems) {
    if (!_parentNode) return;
    struct Line {
        const char* title;  // null: an icon line with an empty title
        int value;
        engine::Vec2 at;
        const char* icon;
    };
    // Row order sets the index in _lines and differs from the parameter order: deaths is index 1
    // although it is the third argument. _lines has four slots, so another row also needs a larger
    // array.
    const Line lines[] = {
        {"enemy_killed", kills, {720.0f, -290.0f}, nullptr},
        {"death_count", deaths, {720.0f, -330.0f}, nullptr},
        {nullptr, gold, {880.0f, -380.0f}, "ic_quest_gold.png"},
        {nullptr, gems, {720.0f, -380.0f}, "ic_quest_gem.png"},
    };
    int index = 0;
    for (const Line& row : lines) {
        // A null title must not reach localised, which builds a string from it. With 35 gold the
        // line reads ":" and "35" beside the icon.
        engine::Node* line = createLine(row.title ? localised(row.title) : std::string(), std::to_string(row.value));
        line->setPosition(row.at);
        if (row.icon) {
            if (engine::Sprite* icon = engine::Sprite::create(row.icon)) {
                icon->setPositionX(kIconX);
                icon->setScale(kIconScale);
                line->addChild(icon);
            }
            // createLine placed both labels for a text line, at 0 and 50; an icon line moves them
            // next to its icon.
            if (engine::Node* title = line->getChildByName("titleLable")) title->setPositionX(kIconLineTitleX);
            if (engine::Node* value = line->getChildByName("textValue")) value->setPositionX(kIconLineValueX);
        }
        _parentNode->addChild(line);
        _lines[index++] = line;
    }
}

void LoseLayer::wireButtons() {
    // Without the panel the buttons are looked for among the screen's own children.
    engine::Node* root = _parentNode ? _parentNode : this;
    _btnHome = dynamic_cast<BaseButton*>(root->getChildByName("btnHome"));
    _btnRetry = dynamic_cast<BaseButton*>(root->getChildByName("btnRetry"));
    if (_btnHome) {
        _btnHome->setZoomScale(kPressZoom);
        _btnHome->delayTime = kDelayedRelease;
        // The listener takes a plain this because the button belongs to the screen's tree. A
        // counted reference would make a cycle of screen, button and listener that keeps the
        // screen alive.
        _btnHome->addClickEventListener([this](engine::Ref*) { goHome(); });
    }
    if (_btnRetry) {
        _btnRetry->setZoomScale(kPressZoom);
        _btnRetry->delayTime = kDelayedRelease;
        if (engine::Label* title = _btnRetry->getTitleRenderer()) {
            title->setDimensions(180.0f, 0.0f);
            title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        }
        _btnRetry->addClickEventListener([this](engine::Ref*) { retry(); });
    }
}

void LoseLayer::addDefeat() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 centre(window.width / 2.0f, window.height / 2.0f);
    _loseSkeleton = SpineManager::getInstance()->newAnim(kSkeleton, 1.0f);
    if (_loseSkeleton) {
        _loseSkeleton->setPosition(centre);
        addChild(_loseSkeleton);
    }
    _loseLabel = engine::Label::createWithTTF(localised("you_lose"), kFont, 75.0f);
    if (_loseLabel) {
        _loseLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        _loseLabel->setPosition(centre);
        _loseLabel->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
        _loseLabel->enableBold();
        addChild(_loseLabel);
    }
    // Without the animation there is nothing to wait for.
    spine::TrackEntry* defeat = _loseSkeleton && _loseSkeleton->findAnimation(kLoseAnimation)
                                    ? _loseSkeleton->setAnimation(0, kLoseAnimation, false)
                                    : nullptr;
    if (!defeat) {
        // This runs while init is still working, so the results are already visible when create
        // returns.
        showResults();
        return;
    }
    defeat->setCompleteListener([this](spine::TrackEntry*) { showResults(); });
}

bool LoseLayer::showsResults() const { return _parentNode && _parentNode->isVisible(); }

// The skeleton is hidden, not removed, because this can run inside its own completion listener,
// where removal could destroy it during its update.
void LoseLayer::showResults() {
    showNode(_loseLabel, false);
    showNode(_loseSkeleton, false);
    showNode(_parentNode, true);
}

// ---- the ways out

void LoseLayer::goHome() {
    if (_leaving) return;
    _leaving = true;
    Commons::showAdBeforeHome();
}

void LoseLayer::retry() {
    if (_leaving) return;
    _leaving = true;
    engine::RefPtr<LoseLayer> self(this);
    // The callback ignores its flag, so the retry goes on whatever the ad reports. The counted
    // reference keeps the screen valid until then.
    corvane::admob::showInterstitial(
        0,
        [self](bool) {
            // If the screen has been replaced during the ad, starting a stage now would throw away
            // whatever the player is looking at.
            if (!LayerManager::getInstance()->contains(self.get())) return;
            self->retryAfterInterstitial();
        },
        false);
}

void LoseLayer::retryAfterInterstitial() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    LayerManager* stack = LayerManager::getInstance();
    // Popping the screen may drop the stack's reference, and this function still has work to do
    // afterwards.
    engine::RefPtr<LoseLayer> self(this);
    // 1. A boss stage starts again at once.
    if (settings.getBoolForKey("disable_enemy", false)) {
        // The check keeps popLayer from removing some other layer that has come to lie above this
        // one.
        if (stack->getTopLayer() == this) stack->popLayer();
        playAgain();
        return;
    }
    // 2. One retry in two of a weapon stage brings the weapon offer of the new run.
    if (settings.getBoolForKey("show_weapon_popup", false) && engine::RandomEngine::getInstance().randomInt(0, 1) == 1) {
        // Stored before playAgain, so the setting is in place while the new stage is being built.
        settings.setBoolForKey("show_weapon_popup_retry", true);
        if (stack->getTopLayer() == this) stack->popLayer();
        playAgain();
        return;
    }
    // 3.
    offerExtraLives();
}

void LoseLayer::offerExtraLives() {
    engine::RefPtr<LoseLayer> self(this);
    PopupGetLife* popup = PopupGetLife::create(
        [self] {
            // The popup stays while its video plays; presses meanwhile would pay the lives twice.
            if (self->_videoPending) return;
            self->_videoPending = true;
            corvane::admob::showRewarded(0, [self](bool paid) {
                // Cleared before the checks, whatever the outcome, so that an unpaid video can be
                // tried again from the same popup.
                self->_videoPending = false;
                // Not paid: the offer stays. Paid after the player has left: nothing to grant.
                if (!paid || !LayerManager::getInstance()->contains(self.get())) return;
                playAgain();
                // Posted once the new stage listens: it flies the lives in and adds them.
                BroadcastEvent::getInstance()->postEvent(
                    kExtraLivesEvent,
                    engine::Value(engine::ValueMap{{"index", engine::Value(kExtraLives)},
                                                   {"show_and_add", engine::Value(true)}}));
            });
        },
        // The popup has gone by now: the stage starts with its usual lives.
        [] { playAgain(); });
    // _leaving is already set and both buttons are dead, so without a popup the stage must start
    // here or the player would be stuck.
    if (!popup) {
        playAgain();
        return;
    }
    // This screen stays in the stack below the popup, which the contains check after the video
    // depends on.
    LayerManager::getInstance()->pushLayer(popup, true);
}
