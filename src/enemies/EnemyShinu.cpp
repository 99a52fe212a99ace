/*
 * Runs a character that offers a prize for a rewarded video and then leaves the stage. lazyInit
 * hangs a spin effect and a transparent tap button on the node; onUpdate measures the distance to
 * the hero, builds the prize board when he first comes near and shows either board or spin. A tap
 * on either button leads through watch, the video, onVideoClosed and the prize popup to leave. The
 * video and the popup finish later, so their callbacks reach the character through weak pointers
 * to _alive. _leaving is set once removal is queued and makes further taps do nothing.
 */
#include "enemies/EnemyShinu.h"

#include <cmath>

#include "app/GlobalInitFunction.h"
#include "core/SpineManager.h"
#include "core/Utils.h"
#include "engine/actions/ActionInstant.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyState.h"
#include "enemies/SupporterLocation.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "scene/PopupShowRewardShinu.h"
#include "services/Admob.h"
#include "services/Analytics.h"
#include "services/FireUtils.h"
#include "spine/SkeletonAnimation.h"
#include "ui/BaseButton.h"
#include "ui/LayerManager.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerShinu([] {
    EnemyManager::addNewEnemyHandler(EnemyShinu::kType, createMapObject<EnemyShinu>);
});

constexpr const char* kFont = "arial-bold.ttf";
constexpr const char* kWatchTitleColour = "fff8cf";
constexpr const char* kCountOutline = "391b08";
const engine::Vec2 kSpinPosition(45.0f, 125.0f);
const engine::Vec2 kBoardPosition(80.0f, 210.0f);
const engine::Vec2 kCountPosition(30.0f, -37.5f);
constexpr float kTapWidth = 134.0f;
constexpr float kTapHeight = 150.0f;
constexpr float kItemY = 250.0f;
constexpr float kWatchY = 120.0f;

// The offset counts from the board's middle: on a board 640 wide the first prize stands at 320 -
// 252 = 68.
struct BoardItem {
    const char* icon;
    int count;
    float scale;
    float offset;
};
// Prizes 1 to 5, left to right.
constexpr BoardItem kBoardItems[] = {
    {"ic_time_stop", 1, 0.9f, -252.0f}, {"ic_boom_shop", 3, 0.8f, -126.0f}, {"ic_immortal", 1, 0.8f, 0.0f},
    {"ic_checkpoint", 1, 0.8f, 126.0f}, {"ic_diamond", 15, 0.8f, 252.0f},
};

// Falls back to a plain button when the image one cannot be made, as the callers use the result
// without a null test.
BaseButton* imageButton(const char* image) {
    BaseButton* button = BaseButton::create(image, "", "", engine::ui::TextureResType::LOCAL);
    return button ? button : BaseButton::create();
}

}  // namespace

// _alive is the one lasting owner of the pointer, so weak copies of it expire together with the
// character. The ground bit in the mask lets the body stand.
EnemyShinu::EnemyShinu() : _alive(std::make_shared<EnemyShinu*>(this)) {
    _categoryBits = PhysicsCategory::PickUp;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Ground;
}

void EnemyShinu::lazyInit() {
    // 1. to 3. The brain's set-up, its skeleton, a little larger, idling.
    EnemyAI::lazyInit();
    if (_animation) _animation->initAnimation();
    if (!_owner) return;
    _owner->setScale(kScale);
    if (_state) _state->setStateInfo(State::Idle, StateInfo("idle", true, State::None));
    setEnemyState(State::Idle);
    // 4. No Shinu on weak devices.
    if (corvane::admob::isWeakDevice()) {
        // The removal is an action, so the node outlives this call and the steps below can still
        // add children to it. _leaving already blocks taps in the meantime.
        _owner->setVisible(false);
        _leaving = true;
        _owner->runAction(engine::RemoveSelf::create());
    }
    // 5. The spin over its head while the board is not shown.
    _spinEffect = SpineManager::getInstance()->newAnim(kSpinSkeleton, 1.0f);
    if (_spinEffect) {
        _spinEffect->setAnimation(0, "effect", true);
        _spinEffect->setPosition(kSpinPosition);
        _spinEffect->setScale(kSpinScale);
        _owner->addChild(_spinEffect);
    }
    // 6. The character itself is a button.
    _tapButton = imageButton(kTapImage);
    // Switched off before the size is set, so that the tap area keeps its own size instead of the
    // image's.
    _tapButton->ignoreContentAdaptWithSize(false);
    // Transparent rather than hidden, so that it still takes taps.
    _tapButton->setOpacity(0);
    _tapButton->setContentSize(engine::Size(kTapWidth, kTapHeight));
    // Anchored at the middle of its lower edge, the area rises from the node's origin over the
    // character.
    _tapButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _tapButton->setCascadeColorEnabled(true);
    _tapButton->addClickEventListener([this](engine::Ref*) { watch(); });
    _owner->addChild(_tapButton);
}

// Replaces the brain's update without calling it: the parts still needed, such as finding the
// hero, turning and moving the node with the body, are called here one by one.
void EnemyShinu::onUpdate(float) {
    if (!_owner) return;
    refreshTarget();
    // 1. to 3. Awake while shown; it never attacks; the node stands on the body.
    const bool shown = _owner->isVisible();
    setEnabled(shown);
    setActive(shown);
    _attacking = false;
    faceToTarget();
    updateNodeTransform(engine::Vec2::ZERO);
    // 4. to 6. The board shows while the hero is near.
    bool near = false;
    // With no hero, near stays false and an existing board is hidden.
    if (_targetPhysics) {
        const engine::Vec2 hero = _targetPhysics->getPosition();
        const float dx = std::fabs(hero.x - _owner->getPositionX());
        const float dy = std::fabs(hero.y - _owner->getPositionY());
        near = dx < kBoardReachX && dy < kBoardReachY;
        // This test includes the limits and the one for near does not: at exactly 95 across the
        // board is built but stays hidden. A hero 60 across but 200 up is outside both.
        if (!_popup && dx <= kBoardReachX && dy <= kBoardReachY) createPopup();
    }
    if (_popup) _popup->setVisible(near);
    // 7.
    if (_popup && _spinEffect) _spinEffect->setVisible(!_popup->isVisible());
}

// The flag passed on is true when the hero is not on the right. With him on the right, side is -1:
// the board goes to x -80 with scale -0.55, which the mirrored node turns back into a readable
// board on the hero's side.
void EnemyShinu::faceToTarget() {
    if (!_target || !_owner) return;
    const bool heroOnTheRight = _owner->getPositionX() < _target->getPositionX();
    setFaceDirection(!heroOnTheRight);
    // The board and the spin undo the node's mirroring.
    const float side = heroOnTheRight ? -1.0f : 1.0f;
    if (_popup) {
        _popup->setPosition(side * kBoardPosition.x, kBoardPosition.y);
        _popup->setScaleX(side * kBoardScale);
    }
    if (_spinEffect) _spinEffect->setScaleX(side * kSpinScale);
}

// A touch shows the board at once, without the distance test; the next onUpdate decides again by
// distance.
void EnemyShinu::onBeginContact(b2Fixture* other, b2Contact*) {
    if (!other || other->GetFilterData().categoryBits != PhysicsCategory::Player) return;
    if (!_popup) createPopup();
    if (_popup) _popup->setVisible(true);
}

void EnemyShinu::hit(HitInfo&, const engine::Vec2&) {}

// Both onUpdate and onBeginContact may ask for the board, so a second call returns at once.
void EnemyShinu::createPopup() {
    if (_popup || !_owner) return;
    // 1. and 2. The board and its five prizes.
    _popup = engine::Sprite::create(kBoardImage);
    // An empty sprite stands in when the image fails to load. Its width is 0, so the prizes and
    // the button are centred on x 0.
    if (!_popup) _popup = engine::Sprite::create();
    const float middle = _popup->getContentSize().width / 2.0f;
    for (const BoardItem& item : kBoardItems) {
        engine::Node* prize = createItem(item.icon, item.count, item.scale);
        prize->setPosition(middle + item.offset, kItemY);
        _popup->addChild(prize);
    }
    // 3. The button that plays the video.
    _watchButton = imageButton(kWatchImage);
    _watchButton->ignoreContentAdaptWithSize(false);
    _watchButton->setContentSize(engine::Size(183.0f, 74.0f));
    _watchButton->setText(kWatchTitle, Utils::stringToColor3B(kWatchTitleColour), kFont, 28.0f);
    _watchButton->setPosition(middle, kWatchY);
    _watchButton->addClickEventListener([this](engine::Ref*) { watch(); });
    _popup->addChild(_watchButton);
    // 4.
    _popup->setScale(kBoardScale);
    _popup->setPosition(kBoardPosition);
    _owner->addChild(_popup);
    // The position and scale just set fit an unmirrored node; this corrects them for the current
    // facing, and needs _popup to be set already.
    faceToTarget();
}

// The square, the icon and the text are each skipped if they cannot be made, but the node is
// returned all the same for createPopup to place. They are added in drawing order, with the count
// on top: 3 reads "X3".
engine::Node* EnemyShinu::createItem(const std::string& icon, int count, float iconScale) {
    engine::Node* item = engine::Node::create();
    if (engine::Sprite* square = engine::Sprite::create(kSlotImage)) item->addChild(square);
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(icon)) {
        picture->setScale(iconScale);
        item->addChild(picture);
    }
    if (engine::Label* text = engine::Label::createWithTTF("X" + std::to_string(count), kFont, 18.0f)) {
        text->enableOutline(Utils::stringToColor4B(kCountOutline), 3);
        text->setPosition(kCountPosition);
        item->addChild(text);
    }
    return item;
}

void EnemyShinu::setButtonsEnabled(bool enabled) {
    for (BaseButton* button : {_tapButton, _watchButton}) {
        // The board's button is null until createPopup has run, so a tap on the character can come
        // before it exists.
        if (!button) continue;
        button->setEnabled(enabled);
        // The board's button keeps its bright look while it waits.
        button->setBright(true);
    }
}

void EnemyShinu::watch() {
    if (_leaving) return;
    // One video at a time: a second tap while it plays would pay a second prize.
    setButtonsEnabled(false);
    std::weak_ptr<EnemyShinu*> alive = _alive;
    // The video may close after the character is destroyed; lock() then gives null and the result
    // is dropped.
    corvane::admob::showRewarded(0, [alive](bool watched) {
        if (auto shinu = alive.lock(); shinu && *shinu) (*shinu)->onVideoClosed(watched);
    });
}

// An unwatched video turns the buttons on again. After a watched one they stay off, since the
// popup's callback makes the character leave.
void EnemyShinu::onVideoClosed(bool watched) {
    // Gone from the stage while the video played: nothing to give back or to pay.
    if (!_owner || !_owner->getParent()) return;
    if (!watched) {
        setButtonsEnabled(true);
        return;
    }
    const int prize = engine::RandomEngine::getInstance().randomInt(1, PopupShowRewardShinu::kPrizeCount);
    // The same number goes to the report and to the popup, so the logged prize is the one shown.
    sendEvent(prize);
    std::weak_ptr<EnemyShinu*> alive = _alive;
    PopupShowRewardShinu* popup = PopupShowRewardShinu::create(prize, [alive] {
        if (auto shinu = alive.lock(); shinu && *shinu) (*shinu)->leave();
    });
    if (popup) LayerManager::getInstance()->pushLayer(popup, true);
}

void EnemyShinu::leave() {
    if (_leaving || !_owner) return;
    // Set before the action is queued, so a repeated call cannot queue a second removal.
    _leaving = true;
    _owner->runAction(engine::RemoveSelf::create());
}

// Without an owner the location is worked out from x 0.
void EnemyShinu::sendEvent(int prize) {
    const float x = _owner ? _owner->getPositionX() : 0.0f;
    FireUtils::Analytics::logEvent(kPrizeEvent, {{"supporter_level", Analytics::Property::getCurrentLevel()},
                                                 {"supporter_type", prize},
                                                 {"supporter_location", supporterLocation(x)}});
}
