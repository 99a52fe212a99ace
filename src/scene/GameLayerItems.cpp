// The stage's consumable items: the clicks of the four header item buttons and of the bomb button,
// the per-frame rules of those buttons and of the timed-item icons, the pick-ups and purchases as
// the HUD shows them, and the counting of the HUD's texts up or down to the wallet.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "src/core/EventManager.h"
#include "src/core/SoundUtils.h"
#include "src/objects/PlayerBuff.h"
#include "src/objects/PlayerControl.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/scene/GameLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/shop/ShopItemInGame.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"
#include "src/world/ObjectManager.h"
#include "src/world/StateComponent.h"

using engine::Value;
using engine::ui::Widget;

namespace {

// Item clicks go down a ladder: spend one held item, else pay gems or gold, else, for immortal and
// checkpoint in ad mode, play a rewarded video, else open the shop. Branches that spend take the
// cost from the wallet in Commons, shift the matching mirror field by the same amount and rewrite
// the label from the wallet. Immunity and booster run on seconds-left fields set here, while time
// stop and bomb go out as events. refreshItemButtons turns the wallet, the hero's state and those
// fields into button state; updateTimeIcon counts the fields down and gives up icon slots.
constexpr const char* kClickSound = "btn_click.mp3";
constexpr const char* kImmunitySound = "sounds/ingame/sfx_godpoint.mp3";
constexpr const char* kBoosterSound = "item_booster_quickly.mp3";
constexpr const char* kUseItemEvent = "use_item_ev";

// These values are sent as use_item_ev_type, so renumbering them changes what the reported events
// mean.
enum ItemUse { USE_IMMORTAL = 1, USE_CHECKPOINT = 2, USE_TIME_STOP = 3, USE_BOOSTER = 4, USE_BOMB = 5 };
// Used as indices into _timeIcons and as the entries of _activeIcons, so the values must match the
// order in which the icons are stored there.
enum TimeIcon { ICON_IMMORTAL = 0, ICON_TIME_STOP = 1, ICON_BOOSTER = 2 };

// What an item costs once the wallet holds none of it.
constexpr int kImmortalGems = 30;
constexpr int kCheckPointGems = 25;
constexpr int kTimeStopGems = 30;
// The booster and the bomb are paid in gold, the three items above in gems. Each price is read by
// the click that charges it and by the refresh that shows the brush, so both use the same
// threshold.
constexpr int kBoosterGold = 3000;
constexpr int kBombGold = 1500;

// Added to the character's own immortalTime: a character with 3 s gets 8 s from the item.
constexpr float kExtraImmunitySeconds = 5.0f;
constexpr float kBoosterSeconds = 10.0f;
// A time stop adds this much to the enemies' freeze: a freeze this long has just started.
constexpr float kTimeStopSeconds = 10.0f;
constexpr float kCheckPointReach = 128.0f;
constexpr int kCheckPointZOrder = 50;
constexpr float kFirstIconX = 189.0f;
constexpr float kIconSpacing = 75.0f;

// Called every frame for the same buttons, so it touches the widget only when the value changes. A
// null widget is skipped, which lets callers pass buttons the scene may not have.
void setEnabled(Widget* widget, bool enabled) {
    if (widget && widget->isEnabled() != enabled) widget->setEnabled(enabled);
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

bool isShown(const engine::Node* node) { return node && node->isVisible(); }

std::string grouped(int amount) {
    std::string digits = std::to_string(amount);
    return Commons::convertString(digits);
}

void showCount(engine::Node* text, int count) { WidgetText::setString(text, std::to_string(count)); }

// Gives State::None for a missing hero as well as for a hero without the component; callers that
// must tell these from a real state ask hasState first.
int heroState(engine::Node* hero) {
    auto* state = hero ? hero->getComponent<StateComponent>(StateComponent::kName) : nullptr;
    return state ? state->getState() : State::None;
}

bool hasState(engine::Node* hero) { return hero && hero->getComponent<StateComponent>(StateComponent::kName); }

// "5s" for 4.2 s left, "1s" for 0.3 s.
std::string secondsText(float seconds) { return std::to_string(static_cast<int>(seconds) + 1) + "s"; }

}  // namespace

// ---- reading the hero

int GameLayer::heroTileColumn() const {
    // Rounds to the nearest 32-unit column instead of cutting off: x = 100 gives 3 (3.125), x =
    // 112 gives 4 (3.5). Without a hero the reported column is 0.
    engine::Node* hero = getHero();
    return hero ? static_cast<int>(std::lround(hero->getPositionX() / 32.0f)) : 0;
}

// False when the hero or its PlayerControl is missing, so the clicks that ask this before charging
// spend nothing in that case either.
bool GameLayer::heroTakesCommands() const {
    engine::Node* hero = getHero();
    auto* control = hero ? hero->getComponent<PlayerControl>(PlayerControl::kName) : nullptr;
    return control && control->acceptsCommands();
}

// The zone is a square and both axes must be inside it: an offset of (127, 127) is near, (128, 0)
// is not because the comparison is strict.
bool GameLayer::isNearLastCheckPoint(const engine::Vec2& point) const {
    return std::abs(point.x - _lastCheckPointPoint.x) < kCheckPointReach &&
           std::abs(point.y - _lastCheckPointPoint.y) < kCheckPointReach;
}

// Callbacks that outlive a click ask this before granting anything, since holding a reference
// keeps the object alive but does not mean the scene is still in play.
bool GameLayer::isOnStack() const { return LayerManager::getInstance()->contains(this); }

// ---- pieces of the clicks

void GameLayer::sendUseItemSupport(int type, int location) {
    FireUtils::Analytics::logEvent(kUseItemEvent, {{"use_item_ev_level", Analytics::Property::getCurrentLevel()},
                                                   {"use_item_ev_location", location},
                                                   {"use_item_ev_type", type}});
}

// The position is copied into the properties at once, while the object is created only when
// runWhenUnlocked runs the lambda. The checkpoint therefore lands where the hero stood at the
// call, even if it has moved since.
void GameLayer::placeCheckPoint(const engine::Vec2& point, bool byPlayer) {
    engine::ValueMap properties{{"x", Value(point.x)}, {"y", Value(point.y)}};
    if (byPlayer) properties["create_by_player"] = Value(1);
    runWhenUnlocked([this, properties] {
        // Tested inside the lambda because the map may be gone by the time it runs.
        if (!_mapNode) return;
        if (engine::Node* checkPoint = ObjectManager::getInstance()->newObject(properties, kCheckPointType)) {
            _mapNode->addChild(checkPoint, kCheckPointZOrder);
        }
    });
}

// Sets the time rather than adding to it, so the caller must first check that no immunity is
// running; onImmortalClicked does this with canStart. The same number of seconds goes to the
// hero's buff and to the icon's count, which keeps the two in step at the start.
void GameLayer::startImmunity() {
    SoundUtils::playSound(kImmunitySound);
    _immortalTimeLeft = SkillManager::getInstance()->getCurrentSkillCharacterInfo().immortalTime + kExtraImmunitySeconds;
    if (PlayerPhysics* hero = getHeroPhysics()) hero->takeBuff({PlayerBuff::Immortal, _immortalTimeLeft}, false);
}

// Charging is the caller's job and is done before this runs. The seconds are added to what is
// left: from 0 the count becomes 10, from 4 it would become 14, and the buff receives that total,
// not just the 10 added.
void GameLayer::startBooster() {
    sendUseItemSupport(USE_BOOSTER, heroTileColumn());
    _boosterTimeLeft += kBoosterSeconds;
    // Dash and burrow are freed from a cooldown already under way, so the boost can be used at
    // once.
    removeCooldown(_btnDash);
    removeCooldown(_btnBurrowed);
    SoundUtils::playSound(kBoosterSound);
    if (PlayerPhysics* hero = getHeroPhysics()) hero->takeBuff({PlayerBuff::QuickBooster, _boosterTimeLeft}, true);
    appendTimeIcon(ICON_BOOSTER);
}

void GameLayer::appendTimeIcon(int index) {
    // An icon already counting keeps its place: one slot per item.
    if (std::find(_activeIcons.begin(), _activeIcons.end(), index) == _activeIcons.end()) _activeIcons.push_back(index);
    layOutTimeIcons();
}

// A slot follows from the place in _activeIcons, not from the icon's index. With {2, 0} the
// booster icon sits at x = 189 and the immortal icon at 189 + 75 = 264; a third would go to 339.
void GameLayer::layOutTimeIcons() {
    for (std::size_t position = 0; position < _activeIcons.size(); ++position) {
        const int index = _activeIcons[position];
        // The list is checked against _timeIcons because the icons can be fewer than the indices
        // in use; the first index that doesn't fit ends the layout.
        if (index < 0 || static_cast<std::size_t>(index) >= _timeIcons.size()) break;
        _timeIcons[static_cast<std::size_t>(index)]->setPositionX(kFirstIconX + kIconSpacing * static_cast<float>(position));
    }
}

// Removes the index from the active list and closes the gap, so later icons move one slot to the
// left. A negative index removes nothing and only lays the icons out again.
void GameLayer::updatePosIcon(int index) {
    if (index >= 0) {
        auto last = std::find(_activeIcons.rbegin(), _activeIcons.rend(), index);
        // A reverse iterator's base() points one element past the one it refers to, so it is
        // advanced by one first. In {0, 2}, looking for 2, std::next(last).base() points at the 2
        // itself.
        if (last != _activeIcons.rend()) _activeIcons.erase(std::next(last).base());
    }
    layOutTimeIcons();
}

// Takes a plain int so that callers can pass any ShopItemTab cast to it. If create returns null,
// nothing is pushed.
void GameLayer::openItemShop(int tab) {
    if (ShopItemInGame* shop = ShopItemInGame::create(static_cast<ShopItemTab>(tab), true, true, false)) {
        LayerManager::getInstance()->pushLayer(shop, true);
    }
}

// The flag is shared by the immortal and checkpoint buttons, so one video at a time can be out for
// either. The paid callback may capture a bare this, because the reference held by the answer's
// lambda keeps the scene alive while it runs.
void GameLayer::showItemVideo(std::function<void()> paid) {
    if (_itemVideoPending) return;
    _itemVideoPending = true;
    // The answer may come after the scene has gone: it holds the scene, and a scene no longer on
    // the stack grants nothing.
    engine::RefPtr<GameLayer> self(this);
    corvane::admob::showRewarded(0, [self, paid = std::move(paid)](bool earned) {
        // Cleared before the outcome is looked at, so a video that did not pay still lets the next
        // press ask for another.
        self->_itemVideoPending = false;
        if (earned && self->isOnStack() && paid) paid();
    });
}

// ---- the clicks

void GameLayer::onImmortalClicked() {
    // 1.
    SoundUtils::playSound(kClickSound);
    // A press without a hero, or while the last immunity still runs, spends nothing.
    const bool canStart = getHeroPhysics() && _immortalTimeLeft <= 0.0f;
    // 2.
    if (Commons::getImmortal() >= 1) {
        // Tested in each branch and not at the top, because the shop at the end must open even
        // when no immunity can start.
        if (!canStart) return;
        startImmunity();
        Commons::useImmortal(1);
        sendUseItemSupport(USE_IMMORTAL, heroTileColumn());
        --_immortalMirror;
        // Read from the wallet after useImmortal, so the label shows the count that is left and
        // not the one before the press.
        showCount(_textIMT, Commons::getImmortal());
        appendTimeIcon(ICON_IMMORTAL);
        return;
    }
    // 3.
    if (Commons::getCurrentGem() >= kImmortalGems) {
        if (!canStart) return;
        // The wallet and its mirror go down by the same 30, and the label is rewritten at once
        // from the wallet. Dropping the mirror's step would leave it 30 above what was really
        // spent.
        Commons::useGem(kImmortalGems);
        _gemMirror -= kImmortalGems;
        WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
        startImmunity();
        sendUseItemSupport(USE_IMMORTAL, heroTileColumn());
        Analytics::Event::buyPackVirtual("ic_immortal", 1);
        showCount(_textIMT, Commons::getImmortal());
        appendTimeIcon(ICON_IMMORTAL);
        return;
    }
    // 4. For a video: granted and reported only when it paid.
    if (_adButtons) {
        if (!canStart) return;
        showItemVideo([this] {
            // Read when the video has paid, not when the button was pressed, so the current
            // position is used. If the hero has gone by then, the origin stands in for it.
            const engine::Vec2 at = getHero() ? getHero()->getPosition() : engine::Vec2::ZERO;
            adsGhost("", Value(engine::ValueMap{{"x", Value(at.x)},
                                                {"y", Value(at.y)},
                                                {"is_use_checkpoint", Value(false)},
                                                {"is_use_immortal", Value(true)}}));
            appendTimeIcon(ICON_IMMORTAL);
            sendUseItemSupport(USE_IMMORTAL, heroTileColumn());
        });
        return;
    }
    // 5.
    openItemShop(static_cast<int>(ShopItemTab::IMMORTAL));
}

// Follows the same ladder as the immortal click, but a missing hero stops it wherever a position
// is needed. The shop needs none and opens regardless.
void GameLayer::onCheckPointClicked() {
    // 1.
    SoundUtils::playSound(kClickSound);
    engine::Node* hero = getHero();
    // 2.
    if (Commons::getCheckPoint() >= 1) {
        if (!hero) return;
        // Marked as made by the player, which sets create_by_player in the object's properties; a
        // call with false leaves that key out altogether.
        placeCheckPoint(hero->getPosition(), true);
        Commons::useCheckPoint(1);
        sendUseItemSupport(USE_CHECKPOINT, heroTileColumn());
        --_checkPointMirror;
        showCount(_textCP, Commons::getCheckPoint());
        return;
    }
    // 3.
    if (Commons::getCurrentGem() >= kCheckPointGems) {
        if (!hero) return;
        Commons::useGem(kCheckPointGems);
        _gemMirror -= kCheckPointGems;
        WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
        placeCheckPoint(hero->getPosition(), true);
        sendUseItemSupport(USE_CHECKPOINT, heroTileColumn());
        Analytics::Event::buyPackVirtual("ic_checkpoint", 1);
        return;
    }
    // 4.
    if (!_adButtons) {
        openItemShop(static_cast<int>(ShopItemTab::CHECKPOINT));
        return;
    }
    // 5. For a video: placed and reported only when it paid.
    if (!hero) return;
    showItemVideo([this] {
        const engine::Vec2 at = getHero() ? getHero()->getPosition() : engine::Vec2::ZERO;
        adsGhost("", Value(engine::ValueMap{{"x", Value(at.x)},
                                            {"y", Value(at.y)},
                                            {"is_use_checkpoint", Value(true)},
                                            {"is_use_immortal", Value(false)}}));
        sendUseItemSupport(USE_CHECKPOINT, heroTileColumn());
    });
}

// The freeze itself is not started here: the click charges and sends TIME_STOP. The icon appears
// later, when updateTimeIcon sees the enemies' delay in Commons.
void GameLayer::onTimeStopClicked() {
    // 1.
    SoundUtils::playSound(kClickSound);
    // 2. A hero that would refuse the command is not charged for it.
    if (Commons::getTimeStop() >= 1) {
        // Tested before anything is spent. The shop branch below skips this test, so a player who
        // can't pay reaches the shop even while the hero is busy.
        if (!heroTakesCommands()) return;
        --_timeStopMirror;
        Commons::useTimeStop(1);
        showCount(_textTimeStop, Commons::getTimeStop());
        EventManager::getInstance()->sendEvent(EventId::TIME_STOP, nullptr);
        sendUseItemSupport(USE_TIME_STOP, heroTileColumn());
        return;
    }
    // 3.
    if (Commons::getCurrentGem() < kTimeStopGems) {
        // The test is turned round here: too few gems leaves at once, and at exactly 30 gems the
        // purchase goes on.
        openItemShop(static_cast<int>(ShopItemTab::TIME_STOP));
        return;
    }
    // 4.
    if (!heroTakesCommands()) return;
    Commons::useGem(kTimeStopGems);
    _gemMirror -= kTimeStopGems;
    WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
    EventManager::getInstance()->sendEvent(EventId::TIME_STOP, nullptr);
    sendUseItemSupport(USE_TIME_STOP, heroTileColumn());
    Analytics::Event::buyPackVirtual("ic_time_stop", 1);
}

// The use is reported inside startBooster, so neither branch sends it again. A second press during
// a boost is held off by refreshItemButtons, which disables the button while _boosterTimeLeft is
// above 0.
void GameLayer::onBoosterClicked() {
    // 1.
    SoundUtils::playSound(kClickSound);
    // 2.
    if (Commons::getBoosterQuickly() >= 1) {
        Commons::useBoosterQuickly(1);
        --_boosterMirror;
        showCount(_textBoosterQuickly, Commons::getBoosterQuickly());
        startBooster();
        return;
    }
    // 3.
    if (Commons::getCurrentGold() < kBoosterGold) {
        openItemShop(static_cast<int>(ShopItemTab::BOOSTER));
        return;
    }
    // 4.
    Commons::useGold(kBoosterGold);
    _goldMirror -= kBoosterGold;
    WidgetText::setString(_textGold, grouped(Commons::getCurrentGold()));
    startBooster();
    Analytics::Event::buyPackVirtual("ic_booster_quickly", 1);
}

// Held bombs come first, then 1500 gold, then the shop. The first two send THROW_BOMB and leave
// the throw to whoever listens.
void GameLayer::onBombClicked() {
    // The bomb button plays its own click sound. A hero that would refuse the throw is not charged.
    // 1.
    if (Commons::getBomb() >= 1) {
        if (!heroTakesCommands()) return;
        Commons::useBomb(1);
        --_bombMirror;
        showCount(_textBomb, Commons::getBomb());
        sendUseItemSupport(USE_BOMB, heroTileColumn());
        EventManager::getInstance()->sendEvent(EventId::THROW_BOMB, nullptr);
        return;
    }
    // 2.
    if (Commons::getCurrentGold() >= kBombGold) {
        if (!heroTakesCommands()) return;
        Commons::useGold(kBombGold);
        _goldMirror -= kBombGold;
        WidgetText::setString(_textGold, grouped(Commons::getCurrentGold()));
        sendUseItemSupport(USE_BOMB, heroTileColumn());
        EventManager::getInstance()->sendEvent(EventId::THROW_BOMB, nullptr);
        Analytics::Event::buyPackVirtual("ic_boom_shop", 1);
        return;
    }
    // 3.
    SoundUtils::playSound(kClickSound);
    openItemShop(static_cast<int>(ShopItemTab::BOMB));
}

// ---- the buttons of every frame

void GameLayer::refreshItemButtons(int gold, int gem) {
    // Both views of the hero are fetched each frame and either may be null; a missing hero counts
    // as neither dead nor immortal below.
    PlayerPhysics* physics = getHeroPhysics();
    engine::Node* hero = getHero();
    // 1.
    if (physics && physics->isPlayerDie()) {
        // The early return also leaves the brushes, counts and bomb button as the previous frame
        // set them.
        for (BaseButton* button : {_btnImmortal, _btnCheckPoint, _btnTimeStop, _btnBoosterQuickly}) setEnabled(button, false);
        return;
    }
    // 2.
    if (physics && physics->isImmortal()) {
        setEnabled(_btnImmortal, false);
    } else if (_btnImmortal && !_btnImmortal->isEnabled()) {
        _btnImmortal->setEnabled(true);
        // Reached once, on the frame the button comes back. A remainder left in the count would
        // otherwise make onImmortalClicked refuse the next press, since it demands a value of 0 or
        // less.
        _immortalTimeLeft = 0.0f;
    }
    // 3.
    if (_enemiesDisabled || _checkPointButtonBlocked) {
        // These two flags win over the hero's state, so the button stays off even for a hero
        // standing far from the last checkpoint.
        setEnabled(_btnCheckPoint, false);
    } else if (hasState(hero)) {
        const int state = heroState(hero);
        // Any other state, such as a dash, turns the button off. A hero without the state
        // component leaves the button as it was.
        const bool standing = state == State::Idle || state == State::Move || state == State::Hide;
        setEnabled(_btnCheckPoint, standing && !isNearLastCheckPoint(hero->getPosition()));
    }
    const bool itemButtonsShown = isShown(_btnImmortal);
    const bool checkPointShown = isShown(_btnCheckPoint);
    const int checkPoints = Commons::getCheckPoint();
    const int immortals = Commons::getImmortal();
    if (_adButtons) {
        // 4.
        if (_checkPointAdIcon && _btnCheckPoint) _checkPointAdIcon->setEnabled(_btnCheckPoint->isEnabled());
        if (_immortalAdIcon && _btnImmortal) _immortalAdIcon->setEnabled(_btnImmortal->isEnabled());
        showNode(_checkPointBrush, false);
        showNode(_immortalBrush, false);
        showNode(_checkPointAdIcon, checkPoints <= 0);
        showNode(_textCP, checkPoints > 0 && itemButtonsShown);
        showNode(_immortalAdIcon, immortals <= 0);
        showNode(_textIMT, immortals > 0 && checkPointShown);
    } else {
        // 5.
        showNode(_checkPointBrush, checkPoints <= 0 && gem >= kCheckPointGems && checkPointShown);
        showNode(_textCP, checkPoints > 0 && checkPointShown);
        showNode(_immortalBrush, immortals <= 0 && gem >= kImmortalGems && itemButtonsShown);
        showNode(_textIMT, immortals > 0 && itemButtonsShown);
    }
    // 6.
    const bool timeStopShown = isShown(_btnTimeStop);
    const int timeStops = Commons::getTimeStop();
    showNode(_timeStopBrush, timeStops <= 0 && gem >= kTimeStopGems && timeStopShown);
    showNode(_textTimeStop, timeStops > 0 && timeStopShown);
    // 7.
    setEnabled(_btnBoosterQuickly, _boosterTimeLeft <= 0.0f);
    const bool boosterShown = isShown(_btnBoosterQuickly);
    const int boosters = Commons::getBoosterQuickly();
    showNode(_boosterBrush, boosters <= 0 && gold >= kBoosterGold && boosterShown);
    showNode(_textBoosterQuickly, boosters > 0 && boosterShown);
    // 8.
    const bool timeStopRunning = _timeStopTimeLeft > 0.0f;
    if (hasState(hero)) {
        const int state = heroState(hero);
        // Dash and Hide also block the time stop, although Hide is one of the states that allow a
        // checkpoint.
        setEnabled(_btnTimeStop,
                   !_timeStopButtonBlocked && state != State::Dash && state != State::Hide && !timeStopRunning);
        // While the hero performs the time stop the bomb is disabled, and returning here keeps its
        // brush and count from changing until the state ends.
        if (state == State::UseTimeStop) {
            setEnabled(_btnBoom, false);
            return;
        }
        setEnabled(_btnBoom, true);
    } else {
        // Without a state component only the block flag and the running freeze decide.
        setEnabled(_btnTimeStop, !_timeStopButtonBlocked && !timeStopRunning);
        setEnabled(_btnBoom, true);
    }
    // 9.
    const bool bombShown = isShown(_btnBoom);
    const int bombs = Commons::getBomb();
    showNode(_boomBrush, bombs <= 0 && gold >= kBombGold && bombShown);
    showNode(_textBomb, bombs > 0 && bombShown);
}

// ---- the timed-item icons

void GameLayer::updateTimeIcon(float dt, bool reset) {
    if (reset) {
        _immortalTimeLeft = _timeStopTimeLeft = _boosterTimeLeft = 0.0f;
        // The freeze must be cleared in Commons too, because the next ordinary frame copies its
        // value back into _timeStopTimeLeft.
        Commons::setTimeDelayEnemy(0.0f);
        for (engine::Node* icon : _timeIcons) icon->setVisible(false);
        // appendTimeIcon admits each index once, so removing each of the three once empties the
        // list.
        for (int index : {ICON_IMMORTAL, ICON_TIME_STOP, ICON_BOOSTER}) updatePosIcon(index);
        return;
    }
    // The lambda below indexes _timeIcons without a check, and ICON_BOOSTER needs a third entry.
    if (_timeIcons.size() < 3) return;
    // A running count: down by the frame, hidden and its slot given up when it is over.
    auto countDown = [this, dt](float& left, int index) {
        engine::Node* icon = _timeIcons[static_cast<std::size_t>(index)];
        left -= dt;
        if (left <= 0.0f) {
            // Clamped so that an overshoot, such as 0.01 s left and a frame of 0.016 s, ends at
            // exactly 0 and not below it.
            left = 0.0f;
            // The slot is given up only on the change from visible to hidden.
            if (icon->isVisible()) {
                icon->setVisible(false);
                updatePosIcon(index);
            }
            return;
        }
        icon->setVisible(true);
        // The text changes once a second: a frame that shows the same number leaves the label alone.
        engine::Node* text = icon->getChildByName("textTime");
        const std::string seconds = secondsText(left);
        if (WidgetText::getString(text) != seconds) WidgetText::setString(text, seconds);
    };
    // 1.
    if (_immortalTimeLeft > 0.0f) countDown(_immortalTimeLeft, ICON_IMMORTAL);
    // 2. The scene counts the enemies' freeze down.
    _timeStopTimeLeft = Commons::getTimeDelayEnemy();
    if (_timeStopTimeLeft > 0.0f) {
        // The slot is claimed only while the freeze is still at 10 s or more. Later frames are
        // below that, and a repeat is harmless because appendTimeIcon ignores an index already
        // listed.
        if (_timeStopTimeLeft >= kTimeStopSeconds) appendTimeIcon(ICON_TIME_STOP);
        countDown(_timeStopTimeLeft, ICON_TIME_STOP);
        // countDown changed only the copy. Without this write the next frame would read the old
        // value again, and the count would not move.
        Commons::setTimeDelayEnemy(_timeStopTimeLeft);
    }
    // 3.
    if (_boosterTimeLeft > 0.0f) countDown(_boosterTimeLeft, ICON_BOOSTER);
}

// ---- pick-ups and purchases

void GameLayer::onReciveGold(const Value& amount) {
    const int gold = amount.asInt();
    // _gold counts what the stage itself brought in; onReciveGoldShop credits the wallet without
    // touching it, so bought gold stays out of that count.
    _gold += gold;
    creditGold(gold);
    WidgetText::setString(_textGold, grouped(Commons::getCurrentGold()));
}

void GameLayer::onReciveDiamond(const Value& amount) {
    const int gems = amount.asInt();
    // As with gold, only this handler adds to _gems, and the shop's handler leaves it alone.
    _gems += gems;
    creditGems(gems);
    WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
}

void GameLayer::onReciveGoldShop(const Value& amount) {
    const int gold = amount.asInt();
    creditGold(gold);
    WidgetText::setString(_textGold, grouped(Commons::getCurrentGold()));
}

void GameLayer::onReciveDiamondShop(const Value& amount) {
    const int gems = amount.asInt();
    creditGems(gems);
    WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
}

void GameLayer::onReciveImmortal(const Value& amount) {
    // Mirror and stage count rise together. Neither the wallet nor the label is written here,
    // unlike in the gold and gem handlers.
    _immortalMirror += amount.asInt();
    _immortals += amount.asInt();
}

void GameLayer::onReciveCheckPoint(const Value& amount) {
    // Works like onReciveImmortal: the amount goes to both counters, and the label is left to
    // other code.
    _checkPointMirror += amount.asInt();
    _checkPoints += amount.asInt();
}
