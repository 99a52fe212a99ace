// The stage's HUD and touch controls: finding and completing the widgets of "Game", binding the
// controls to the hero's commands, cooldowns, the boss bar, the screen shake and the music.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/core/EventManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/Utils.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/PauseLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"
#include "src/world/StateComponent.h"

using engine::Value;
using engine::ui::Widget;

namespace {

constexpr const char* kFont = "arial-bold.ttf";
// newCooldown gives the overlay this name, and showCooldown and removeCooldown find it by that
// name among the button's children, so all three must use the same one.
constexpr const char* kCooldownName = "cooldown";
// The countdown is scheduled and unscheduled under this one key. With two different keys the timer
// would go on after the cooldown is over.
constexpr const char* kCooldownUpdateKey = "update";
constexpr const char* kFallbackCooldownImage = "btn_dash_cd.png";
constexpr const char* kMovePadImage = "btn_move_2.png";
constexpr const char* kAdIconImage = "icon_ads_btn_game.png";
constexpr const char* kBossBarBackground = "hp_bg.pvr.ccz";
constexpr const char* kBossBarFill = "hp_bar.pvr.ccz";
constexpr const char* kBossMusic = "sounds/music/bgm_boss.mp3";
constexpr const char* kItemCountOutline = "255145";
constexpr int kMoveTutorial = 1;

// The design width the header is laid out for; wider windows move it right by an eighth of the
// extra width.
constexpr float kDesignWidth = 1280.0f;
// A window 1600 wide gives (1600 - 1280) * 0.125 + 10 = 50. A window narrower than 1200 gives a
// negative shift and moves the header left.
constexpr float kHeaderShiftShare = 0.125f;
constexpr float kHeaderMargin = 10.0f;

// One cycle of the shake: down 15, then up 5 three times, 0.05 s each; 25 cycles.
constexpr float kShakeStepSeconds = 0.05f;
// Four steps of 0.05 s make a cycle of 0.2 s, so the whole shake lasts 5 s.
constexpr int kShakeCycles = 25;

void sendCommand(EventId command) { EventManager::getInstance()->sendEvent(command, nullptr); }

// A widget the layout lacks is null here and is passed over, so callers can hand in the members as
// findHud left them.
void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// A missing widget is passed over, and so is one already in the wanted state, so a repeated event
// does not set the state again.
void setEnabled(Widget* widget, bool enabled) {
    if (widget && widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

// Writes an amount the same way the gold and gem counts do while they run, so the text keeps its
// form when a count takes over from the first value.
std::string grouped(int amount) {
    std::string digits = std::to_string(amount);
    return Commons::convertString(digits);
}

// An empty full path is taken to mean that the file does not exist. The optional pictures are
// tested with this before they are loaded.
bool isFile(const std::string& name) { return !engine::FileUtils::getInstance().fullPathForFilename(name).empty(); }

bool hasFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr;
}

// A price on a badge: the amount, then the currency's icon.
void addPrice(engine::Node* badge, const char* amount, const engine::Vec2& textAt, const char* icon, float iconScale,
              const engine::Vec2& iconAt) {
    // The badge is a child looked up by name and may be null. The text and icon positions below
    // are in the badge's own coordinates, so they move and scale with it.
    if (!badge) return;
    if (engine::ui::Text* text = engine::ui::Text::create(amount, kFont, 23.0f)) {
        text->setPosition(textAt);
        badge->addChild(text);
    }
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(icon)) {
        sprite->setScale(iconScale);
        sprite->setPosition(iconAt);
        badge->addChild(sprite);
    }
}

}  // namespace

// ---- building the HUD

void GameLayer::initUI() {
    // 1. - 3.
    findHud();
    // Works on the pointers findHud has just filled in, as do the later steps, so findHud has to
    // come first.
    completeSkillButtons();
    // 4.
    shiftHeader();
    // 5.
    for (BaseButton* button : {_btnBurrowed, _btnDash}) {
        // newCooldown returns null for a missing button, so inside this block the button is known
        // to exist.
        if (engine::ProgressTimer* overlay = newCooldown(button)) {
            const engine::Size& size = button->getContentSize();
            // A child's position is measured from its parent's lower left corner, so half the
            // button's size centres the overlay on it.
            overlay->setPosition(size.width / 2.0f, size.height / 2.0f);
            button->addChild(overlay);
        }
    }
    // 6. - 8.
    completeTexts();
    // 9.
    addAvatar();
    // 10.
    addBossBar();
    // 11.
    playStageMusic();
    // 12. - 15.
    addItemBadges();
    // 16.
    findTimeIcons();
}

// Fills the widget members by name. A node that is missing, or a button that is not a BaseButton,
// leaves its member null, and so does everything looked up beneath it. The rest of the HUD code
// therefore tests these members before using them.
void GameLayer::findHud() {
    _footerNode = getChildByName("footerNode");
    _headerNode = getChildByName("headerNode");
    _skillNode = getChildByName("skillNode");
    auto button = [](engine::Node* parent, const char* name) {
        return parent ? dynamic_cast<BaseButton*>(parent->getChildByName(name)) : nullptr;
    };
    auto child = [](engine::Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; };
    _btnMove = button(_footerNode, "btnMove");
    _btnMoveRight = button(_footerNode, "btnMoveRight");
    _btnJump = button(_skillNode, "btnJump");
    _btnShuriken = button(_skillNode, "btnShuriken");
    _btnBurrowed = button(_skillNode, "btnBurrowed");
    _btnDash = button(_skillNode, "btnDash");
    _btnBoom = button(_skillNode, "btnBoom");
    // Looked up beneath the bomb button itself, so it is null when that button was not found. The
    // four item badges further down follow the same pattern.
    _boomBrush = child(_btnBoom, "boomBrush");
    _btnPause = button(_headerNode, "btnPause");
    _btnImmortal = button(_headerNode, "btn_immortal");
    _btnCheckPoint = button(_headerNode, "btn_checkpoint");
    _btnTimeStop = button(_headerNode, "btn_time_stop");
    _btnBoosterQuickly = button(_headerNode, "btn_booster_quickly");
    _immortalBrush = child(_btnImmortal, "brush");
    _checkPointBrush = child(_btnCheckPoint, "brush");
    _timeStopBrush = child(_btnTimeStop, "brush");
    _boosterBrush = child(_btnBoosterQuickly, "brush");
    _textGold = child(_headerNode, "textGold");
    _textDiamond = child(_headerNode, "textDiamond");
    _textToken = child(_headerNode, "textToken");
    _textLife = child(_headerNode, "textLife");
    _textIMT = child(_headerNode, "textIMT");
    _textCP = child(_headerNode, "textCP");
    _textTimeStop = child(_headerNode, "textTimeStop");
    _textBoosterQuickly = child(_headerNode, "textBoosterQuickly");
    _textBomb = child(_skillNode, "textBomb");
    _icGold = child(_headerNode, "ic_gold");
    _icDiamond = child(_headerNode, "ic_diamond");
}

void GameLayer::completeSkillButtons() {
    // 2. The pad's own picture; held down by the player, so never caught by the click lock.
    if (_btnMove) {
        // The picture is replaced only if the file is there; otherwise the pad keeps the one from
        // the layout.
        if (isFile(kMovePadImage)) _btnMove->loadTextureNormal(kMovePadImage);
        _btnMove->ignoreClickLock = true;
    }
    // 3.
    for (BaseButton* button : {_btnJump, _btnShuriken, _btnBurrowed, _btnDash, _btnBoom}) {
        if (button) button->ignoreClickLock = true;
    }
    // The badge gets a fixed price text and a gold icon as children. The number is only drawn
    // here: changing it changes what the player reads and nothing else.
    if (_boomBrush) {
        if (engine::ui::Text* price = engine::ui::Text::create("1500", kFont, 20.0f)) {
            price->setPosition(engine::Vec2(33.0f, 15.0f));
            _boomBrush->addChild(price);
        }
        if (engine::Sprite* gold = engine::Sprite::createWithSpriteFrameName("ic_gold")) {
            gold->setScale(0.4f);
            gold->setPosition(engine::Vec2(68.0f, 16.5f));
            _boomBrush->addChild(gold);
        }
    }
}

// Adds to the header's present position instead of setting a fixed one, so it must run once for
// each scene. A second call would move the header again.
void GameLayer::shiftHeader() {
    if (!_headerNode) return;
    const float shift = (_winSize.width - kDesignWidth) * kHeaderShiftShare + kHeaderMargin;
    _headerNode->setPositionX(_headerNode->getPositionX() + shift);
    if (_btnPause) {
        // The pause button stays where the description puts it on screen.
        _btnPause->playClickSound = false;
        // The button is a child of the header, so taking off the same shift cancels the parent's
        // move. With a shift of 50 the header goes 50 right and the button 50 left within it.
        _btnPause->setPositionX(_btnPause->getPositionX() - shift);
        _btnPause->addClickEventListener([this](engine::Ref*) { pauseGame(); });
    }
}

void GameLayer::completeTexts() {
    // 6.
    for (engine::Node* text : {_textIMT, _textCP, _textTimeStop, _textBoosterQuickly}) showNode(text, false);
    // One outline colour serves all five item counts. The gold and gem texts are not in the list
    // below and keep their look from the layout.
    const engine::Color4B outline = Utils::stringToColor4B(kItemCountOutline);
    for (engine::Node* node : {_textCP, _textIMT, _textTimeStop, _textBoosterQuickly, _textBomb}) {
        // The members are plain nodes, and only a Text has an outline to enable. Null or any other
        // kind of widget is skipped by the cast.
        if (auto* text = dynamic_cast<engine::ui::Text*>(node)) text->enableOutline(outline, 3);
    }
    // 7. The item counts, and the scene's copies of them.
    _immortalMirror = Commons::getImmortal();
    // These copies must equal the numbers written to the texts below. A later count starts from
    // the copy and does nothing when it already matches the wallet, so a text that differed from
    // its copy would stay wrong.
    _checkPointMirror = Commons::getCheckPoint();
    _timeStopMirror = Commons::getTimeStop();
    _boosterMirror = Commons::getBoosterQuickly();
    _bombMirror = Commons::getBomb();
    WidgetText::setString(_textIMT, std::to_string(_immortalMirror));
    WidgetText::setString(_textCP, std::to_string(_checkPointMirror));
    WidgetText::setString(_textTimeStop, std::to_string(_timeStopMirror));
    WidgetText::setString(_textBoosterQuickly, std::to_string(_boosterMirror));
    WidgetText::setString(_textBomb, std::to_string(_bombMirror));
    // 8.
    _goldMirror = Commons::getCurrentGold();
    // Read from the wallet together with the text that shows it, for the same reason as the item
    // counts. Credits during the run move this copy along with the wallet.
    _gemMirror = Commons::getCurrentGem();
    WidgetText::setString(_textGold, grouped(_goldMirror));
    WidgetText::setString(_textDiamond, grouped(_gemMirror));
}

void GameLayer::addAvatar() {
    if (!_headerNode) return;
    // The frame's name is built from the current skin. A skin without such a frame in the cache
    // gets no avatar, and _avatar is not set.
    const std::string frame = "avatar_" + SkinManager::getInstance()->getCurrentSkinCharacter();
    if (!hasFrame(frame)) return;
    _avatar = engine::Sprite::createWithSpriteFrameName(frame);
    if (!_avatar) return;
    _avatar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _avatar->setPosition(engine::Vec2(83.0f, -75.0f));
    _headerNode->addChild(_avatar);
}

// Builds the bar hidden, as a child of the scene and not of the header, so shiftHeader does not
// affect it. Without the background picture no fill is made either.
void GameLayer::addBossBar() {
    if (isFile(kBossBarBackground)) _bossHpBackground = engine::Sprite::create(kBossBarBackground);
    if (!_bossHpBackground) return;
    _bossHpBackground->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _bossHpBackground->setPosition(engine::Vec2(_winSize.width * 0.5f, _winSize.height - 80.0f));
    _bossHpBackground->setVisible(false);
    addChild(_bossHpBackground);
    if (isFile(kBossBarFill)) _bossHpBar = engine::Sprite::create(kBossBarFill);
    if (!_bossHpBar) return;
    // The width of the full bar is kept because onUpdateBossHp cuts the fill to a share of it, and
    // the sprite's present size no longer tells the full width after the first cut.
    _bossHpFullWidth = _bossHpBar->getContentSize().width;
    // Anchored at the middle of its left edge, so the fill loses its right end and stays in place
    // on the left as the boss loses health.
    _bossHpBar->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
    // Half the full width left of the background's centre. With the centre at 640 and a fill 400
    // wide, the left edge is at 440.
    _bossHpBar->setPosition(engine::Vec2(_bossHpBackground->getPositionX() - _bossHpFullWidth * 0.5f,
                                         _bossHpBackground->getPositionY()));
    _bossHpBar->setVisible(false);
    _bossHpBar->setTextureRect(engine::Rect(0.0f, 0.0f, _bossHpFullWidth, _bossHpBar->getContentSize().height));
    addChild(_bossHpBar);
}

void GameLayer::playStageMusic() {
    const int zone = static_cast<int>(StageManager::getInstance()->_zone);
    // Drawn before the zone is looked at, so one random number is used up even where the zone
    // leaves no choice.
    const int pick = engine::RandomEngine::getInstance().randomInt(0, 1);
    // Zones 4 and 7 have only the dark track.
    if (zone == 3 || zone == 6) {
        SoundUtils::playMusic("sounds/music/bgm_zone4_dark.mp3", true);
        return;
    }
    char name[64];
    // Zones count from 0 in the code and from 1 in the file names: zone 0 with pick 1 plays
    // "sounds/music/bgm_zone1_softly.mp3".
    std::snprintf(name, sizeof(name), pick == 0 ? "bgm_zone%d_dark" : "bgm_zone%d_softly", zone + 1);
    SoundUtils::playMusic(std::string("sounds/music/") + name + ".mp3", true);
}

void GameLayer::addItemBadges() {
    // 12. - 13. The checkpoint and immortal buttons carry an ad marker when items can be had for
    //     a video; taps go through it to the button.
    auto addAdIcon = [this](BaseButton* button) -> engine::ui::Button* {
        // Returns null without a button or a picture, so the two icon members set from this can be
        // null.
        if (!button || !isFile(kAdIconImage)) return nullptr;
        engine::ui::Button* icon = engine::ui::Button::create(kAdIconImage);
        if (!icon) return nullptr;
        icon->setTouchEnabled(false);
        icon->setScale(1.75f);
        const engine::Size& size = button->getContentSize();
        // Placed by share of the button's size, towards its lower right: on a button of 100 by 100
        // the icon sits at (70, 30).
        icon->setPosition(engine::Vec2(0.7f * size.width, 0.3f * size.height));
        // _adButtons is read once, when the icon is made. A later change of it does not reach the
        // icon by itself.
        icon->setVisible(_adButtons);
        button->addChild(icon);
        return icon;
    };
    // 14. Every badge starts hidden.
    for (engine::Node* brush : {_checkPointBrush, _immortalBrush, _timeStopBrush, _boosterBrush}) showNode(brush, false);
    _checkPointAdIcon = addAdIcon(_btnCheckPoint);
    _immortalAdIcon = addAdIcon(_btnImmortal);
    // 15.
    const engine::Vec2 gemTextAt(20.0f, 27.0f);
    const engine::Vec2 gemIconAt(47.5f, 26.0f);
    // The amounts are display text only. The three gem badges share one layout; the booster's
    // price has more digits, so its text and icon have places of their own.
    addPrice(_checkPointBrush, "25", gemTextAt, "ic_diamond", 0.3f, gemIconAt);
    addPrice(_immortalBrush, "30", gemTextAt, "ic_diamond", 0.3f, gemIconAt);
    addPrice(_timeStopBrush, "30", gemTextAt, "ic_diamond", 0.3f, gemIconAt);
    addPrice(_boosterBrush, "3000", engine::Vec2(30.0f, 27.0f), "ic_gold", 0.4f, engine::Vec2(70.0f, 27.0f));
    // Scales the badge with its children, so the price and the gold icon added above grow with it.
    if (_boosterBrush) _boosterBrush->setScale(1.273f);
}

void GameLayer::findTimeIcons() {
    if (!_headerNode) return;
    for (const char* name : {"ic_immortal", "ic_time_stop", "ic_booster_quickly"}) {
        if (engine::Node* icon = _headerNode->findChildByName(name)) {
            icon->setVisible(false);
            // Only icons that were found are kept, in the order of the names above, so a missing
            // one moves the later ones forward in the list.
            _timeIcons.push_back(icon);
        }
    }
}

// ---- binding the controls

void GameLayer::initTouchListener() {
    // 1. The skill values of this run.
    SkillManager* skills = SkillManager::getInstance();
    // Both cooldowns are copied here and the buttons use the copies, so a skill upgraded later
    // does not change them until this method runs again.
    _invisibleCooldown = skills->getCurrentSkillInvisibleInfo().cooldown;
    _dashCooldown = skills->getCurrentSkillDashInfo().cooldown;
    // 2. The arrow that teaches running right, on the first stage while its tutorial is pending.
    if (_btnMoveRight) {
        // The arrow is hidden first and gets its listener only while the tutorial is pending. On
        // stages other than code 0 it stays hidden, and the listener then sends nothing.
        _btnMoveRight->ignoreClickLock = true;
        _btnMoveRight->setVisible(false);
        if (TutorialManager::getInstance()->isTutorial(kMoveTutorial)) {
            _btnMoveRight->setVisible(getStageCode() == 0);
            bindMovePad(_btnMoveRight, true);
        }
    }
    // 3.
    bindMovePad(_btnMove, false);
    bindSkillButtons();
    // 4.
    bindItemButtons();
}

// Turns touches on a pad into movement commands. The same code serves the full pad, which chooses
// a side by where it is touched, and the tutorial arrow, which only runs right.
void GameLayer::bindMovePad(BaseButton* pad, bool directionOnly) {
    if (!pad) return;
    pad->addTouchEventListener([this, pad, directionOnly](engine::Ref*, Widget::TouchEventType type) {
        // A hidden pad sends nothing, not even the stop of a touch it was holding.
        if (!Utils::isNodeVisible(pad)) return;
        switch (type) {
            case Widget::TouchEventType::BEGAN:
            case Widget::TouchEventType::MOVED: {
                if (directionOnly) {
                    sendCommand(EventId::MOVE_RIGHT);
                    break;
                }
                // The widget keeps the point where the touch began apart from the point it moved
                // to, so the event's type decides which of them is current.
                const engine::Vec2& at = type == Widget::TouchEventType::BEGAN ? pad->getTouchBeganPosition()
                                                                                : pad->getTouchMovePosition();
                // The pad's own x position divides left from right: with the pad at 200, a touch
                // at 150 runs left and one at 200 runs right. As every move is tested, a finger
                // sliding across turns the hero without being lifted.
                sendCommand(at.x < pad->getPositionX() ? EventId::MOVE_LEFT : EventId::MOVE_RIGHT);
                break;
            }
            case Widget::TouchEventType::ENDED:
            case Widget::TouchEventType::CANCELED:
                // A cancelled touch has to stop the hero as well, or he would run on after the
                // touch was taken away.
                sendCommand(EventId::STOP_MOVE);
                break;
        }
    });
}

void GameLayer::bindSkillButtons() {
    // Skills act when the finger goes down, not when it is lifted. The move and end events of the
    // same touch are ignored, so one touch gives one command.
    auto onBegan = [](BaseButton* button, std::function<void()> action) {
        if (!button) return;
        button->addTouchEventListener([action = std::move(action)](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) action();
        });
    };
    onBegan(_btnDash, [this] {
        // showCooldown both asks and starts: when it returns true the cooldown is already running.
        // A refused press sends no command and is not counted as a use.
        if (!showCooldown(_dashCooldown, _btnDash)) return;
        sendCommand(EventId::DASH);
        ++_dashUses;
    });
    onBegan(_btnJump, [] { sendCommand(EventId::JUMP); });
    onBegan(_btnShuriken, [] { sendCommand(EventId::ATTACK); });
    onBegan(_btnBurrowed, [this] {
        // The button is known to exist by the second test, because showCooldown returns false for
        // a null one.
        if (!showCooldown(_invisibleCooldown, _btnBurrowed) || !_btnBurrowed->isVisible()) return;
        sendCommand(EventId::INVISIBLE);
        ++_invisibleUses;
    });
    // Bound as a click and not to the start of the touch, unlike the skills above.
    if (_btnBoom) _btnBoom->addClickEventListener([this](engine::Ref*) { onBombClicked(); });
}

void GameLayer::bindItemButtons() {
    // They play their click sound themselves, and only when they act.
    auto bind = [](BaseButton* button, std::function<void()> action) {
        if (!button) return;
        button->playClickSound = false;
        button->addClickEventListener([action = std::move(action)](engine::Ref*) { action(); });
    };
    bind(_btnImmortal, [this] { onImmortalClicked(); });
    bind(_btnCheckPoint, [this] { onCheckPointClicked(); });
    bind(_btnTimeStop, [this] { onTimeStopClicked(); });
    bind(_btnBoosterQuickly, [this] { onBoosterClicked(); });
    if (_btnTimeStop) _btnTimeStop->ignoreClickLock = true;
}

// ---- cooldowns

engine::ProgressTimer* GameLayer::newCooldown(engine::ui::Button* button) {
    if (!button) return nullptr;
    std::string image = button->getNormalFileName();
    const std::size_t dot = image.rfind('.');
    // The dot starts an extension only if no slash follows it. "ui/btn_dash.png" becomes
    // "ui/btn_dash_cd.png", while "v1.2/btn" keeps its dot and becomes "v1.2/btn_cd.png".
    if (dot != std::string::npos && image.find('/', dot) == std::string::npos) image.erase(dot);
    image += "_cd.png";
    // A button without a cooldown picture of its own takes the dash one. If that is missing too
    // there is no overlay, and showCooldown then lets the skill through every time.
    if (!isFile(image)) image = kFallbackCooldownImage;
    if (!isFile(image)) return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(image);
    if (!sprite) return nullptr;
    engine::ProgressTimer* overlay = engine::ProgressTimer::create(sprite);
    if (!overlay) return nullptr;
    overlay->setType(engine::ProgressTimer::Type::RADIAL);
    overlay->setReverseDirection(true);
    // 0 percent means ready and anything above it means still cooling down; showCooldown relies on
    // this. The overlay is returned without a parent, and the caller adds it to the button.
    overlay->setPercentage(0.0f);
    overlay->setVisible(false);
    overlay->setName(kCooldownName);
    return overlay;
}

// Answers whether the skill may be used now and, if so, starts its cooldown. Call it once for each
// attempt, since a second call straight after finds the overlay running and returns false.
bool GameLayer::showCooldown(float seconds, engine::ui::Button* button) {
    // 1. A removed or stunned hero cannot use a skill.
    if (!button) return false;
    // Without a hero, or without a state component on it, this check is passed over and the
    // cooldown alone decides.
    if (engine::Node* hero = getHero()) {
        auto* state = hero->getComponent<StateComponent>(StateComponent::kName);
        if (state && state->isDisable()) return false;
    }
    // 2. The booster halves every cooldown while it runs. Upgrades can bring a cooldown to 0: then
    //    there is nothing to wait for.
    const float duration = _boosterTimeLeft > 0.0f ? seconds * 0.5f : seconds;
    // With the booster running a cooldown of 8 s lasts 4 s. The length is settled at this moment:
    // the booster starting or ending later does not change a countdown under way.
    if (duration <= 0.0f) return true;
    // 3.
    auto* overlay = dynamic_cast<engine::ProgressTimer*>(button->getChildByName(kCooldownName));
    if (!overlay) return true;
    // The percentage is the only record of a running cooldown, so no separate flag has to be kept
    // in step with it.
    if (overlay->getPercentage() > 0.0f) return false;
    // 4.
    overlay->setVisible(true);
    overlay->setPercentage(100.0f);
    // The button takes no touches until the countdown ends or removeCooldown is called. Whatever
    // stops the timer early must also turn the touches on again.
    button->setTouchEnabled(false);
    overlay->schedule(
        [overlay, button, duration](float dt) {
            // While the overlay itself is hidden the countdown stands still and keeps its
            // percentage.
            if (!overlay->isVisible()) return;
            // Falls evenly from 100 to 0 over the duration: at 4 s, a frame of 0.02 s takes off
            // 0.5. The last step may overshoot 0, which counts as ready as well.
            overlay->setPercentage(overlay->getPercentage() - dt * 100.0f / duration);
            if (overlay->getPercentage() > 0.0f) return;
            overlay->setVisible(false);
            button->setTouchEnabled(true);
            overlay->unschedule(kCooldownUpdateKey);
        },
        kCooldownUpdateKey);
    // 5.
    return true;
}

// Ends a cooldown at once by doing what the countdown does at its end. It can also be called when
// none is running.
void GameLayer::removeCooldown(engine::ui::Button* button) {
    if (!button) return;
    if (auto* overlay = dynamic_cast<engine::ProgressTimer*>(button->getChildByName(kCooldownName))) {
        overlay->unschedule(kCooldownUpdateKey);
        overlay->setPercentage(0.0f);
        overlay->setVisible(false);
    }
    // Outside the block above, so a button without an overlay gets its touches back too.
    button->setTouchEnabled(true);
}

void GameLayer::onRemoveDashButtonCooldown() { removeCooldown(_btnDash); }

void GameLayer::onRemoveInvisibleButtonCooldown() { removeCooldown(_btnBurrowed); }

// ---- showing and enabling the controls

void GameLayer::showControlButtons(bool visible) {
    // 1.
    showNode(_skillNode, visible);
    // The skill buttons and the bomb count go with their parent node, but the pad hangs under the
    // footer and has to be switched by itself.
    showNode(_btnMove, visible);
    // 2. A boss fight has no item buttons to bring back.
    if (engine::UserDefault::getInstance().getBoolForKey("disable_enemy", false)) return;
    // 3.
    for (engine::Node* node : std::initializer_list<engine::Node*>{_btnCheckPoint, _btnImmortal, _textCP, _textIMT,
                                                                   _btnTimeStop, _btnBoosterQuickly, _textTimeStop,
                                                                   _textBoosterQuickly}) {
        // Not reached while "disable_enemy" is set, so in that case these nodes keep their state
        // when the controls are hidden as well as when they are shown.
        showNode(node, visible);
    }
}

void GameLayer::onShowControlButtons(const Value& visible) {
    showControlButtons(visible.asBool());
    // Done for either value, so hiding the controls also leaves the hero's physics enabled.
    if (PlayerPhysics* hero = getHeroPhysics()) hero->setEnabled(true);
}

void GameLayer::onUpdateButtonInvisible(const Value& value) {
    // An event without a value changes nothing; it is not read as 0, which would disable the
    // buttons.
    if (value.getType() == Value::Type::NONE) return;
    switch (value.asInt()) {
        case 1:
            setEnabled(_btnBurrowed, true);
            break;
        case 0:
            setEnabled(_btnBurrowed, false);
            // Code 0 disables the time stop along with the skill, while code 1 enables the skill
            // alone and leaves the time stop button as it is.
            setEnabled(_btnTimeStop, false);
            break;
        default:
            break;
    }
}

void GameLayer::onUpdateButtonUseTimeStop(const Value& value) {
    if (value.getType() == Value::Type::NONE) return;
    const int code = value.asInt();
    // Codes other than 0 and 1 are dropped here, so the loop below can treat "not 1" as "disable".
    if (code != 0 && code != 1) return;
    for (BaseButton* button : {_btnBurrowed, _btnShuriken, _btnDash, _btnJump, _btnBoom}) setEnabled(button, code == 1);
}

// Only notes the flag; the button's look and its touches do not change here. The time stop's flag
// below works the same way.
void GameLayer::disableBtnCheckPoint(const Value& blocked) { _checkPointButtonBlocked = blocked.asBool(); }

void GameLayer::disableBtnTimeStop(const Value& blocked) { _timeStopButtonBlocked = blocked.asBool(); }

void GameLayer::disableBtnPause() { showNode(_btnPause, false); }

void GameLayer::pauseGame() {
    PauseLayer* pause = PauseLayer::create();
    // If the popup cannot be made the game runs on, since a paused scene would have nothing on top
    // to resume it.
    if (!pause) return;
    LayerManager::getInstance()->pushLayer(pause, true);
    // Also the scene's own timers and actions, until the pause popup lets it go.
    this->pause();
}

// ---- the boss bar

void GameLayer::onShowBossHpBar(const Value& visible) {
    // An event without a value means show.
    const bool show = visible.getType() == Value::Type::NONE ? true : visible.asBool();
    showNode(_bossHpBackground, show);
    showNode(_bossHpBar, show);
    const int code = getStageCode();
    const bool bossStage = code == 7 || code == 107 || code == 300 || code == 500;
    // The flag lets the boss track start once for each scene, so showing the bar again does not
    // restart the music.
    if (show && bossStage && !_bossMusicStarted) {
        SoundUtils::playMusic(kBossMusic, true);
        _bossMusicStarted = true;
    }
    // Once the boss is defeated the bar stays hidden, even if a later event asks for it. This
    // comes last so that it overrules the showing above.
    if (_bossDefeated) {
        showNode(_bossHpBackground, false);
        showNode(_bossHpBar, false);
    }
}

void GameLayer::onUpdateBossHp(const Value& value) {
    const float fraction = std::clamp(value.asFloat(), 0.0f, 1.0f);
    // Noted before the bar is tested, so the defeat is known even when the bar's picture is
    // missing. Nothing here sets the flag back.
    if (fraction <= 0.0f) _bossDefeated = true;
    if (!_bossHpBar) return;
    const float height = _bossHpBar->getTextureRect().size.height;
    // Cuts the picture from the right without squeezing it: at a quarter of the health a fill 400
    // wide shows its first 100. The height is read back and stays the same.
    _bossHpBar->setTextureRect(engine::Rect(0.0f, 0.0f, fraction * _bossHpFullWidth, height));
}

// ---- the screen shake

void GameLayer::vibrateScreen(const Value& stop) {
    // The value means stop, not shake: true ends the shake and false starts it.
    if (stop.asBool()) {
        stopShake();
    } else {
        startShake();
    }
}

void GameLayer::startShake() {
    // A second start during a shake is ignored. It would otherwise take the displaced position as
    // the origin, and the scene would come to rest there.
    if (getActionByTag(kShakeTag)) return;
    _shakeOrigin = getPosition();
    auto* cycle = engine::Sequence::create(
        engine::MoveBy::create(kShakeStepSeconds, engine::Vec2(0.0f, -15.0f)),
        engine::MoveBy::create(kShakeStepSeconds, engine::Vec2(0.0f, 5.0f)),
        engine::MoveBy::create(kShakeStepSeconds, engine::Vec2(0.0f, 5.0f)),
        engine::MoveBy::create(kShakeStepSeconds, engine::Vec2(0.0f, 5.0f)));
    // The moves add up to nothing only in exact arithmetic: the shake ends where it began.
    auto* shake = engine::Sequence::create(engine::Repeat::create(cycle, kShakeCycles),
                                           engine::CallFunc::create([this] { setPosition(_shakeOrigin); }));
    // The tag goes on the outer sequence, the one that is run on the scene, because startShake and
    // stopShake look for the running shake by it.
    shake->setTag(kShakeTag);
    runAction(shake);
}

void GameLayer::stopShake() {
    // Without a running shake the stored origin may be old or not yet set, so the scene must not
    // be moved to it.
    if (!getActionByTag(kShakeTag)) return;
    stopAllActionsByTag(kShakeTag);
    // Stopping the action also drops its last step, the one that restores the position, so it is
    // done here; otherwise the scene could stay up to 15 too low.
    setPosition(_shakeOrigin);
}
