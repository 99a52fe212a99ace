/*
 * Offers an item in exchange for a rewarded video, from a spirit that ignores blows and touches.
 * lazyInit reads the kind from the map's config and builds the looks and an unseen button from it.
 * From then on onUpdate keeps the ghost awake only while it is visible, and applies the token and
 * hero-death rules. A tap runs through onTap to the video and comes back in onVideoClosed, which
 * posts an event; nothing here grants the item. The owner's visible flag is the shared switch
 * behind most of this.
 */
#include "enemies/EnemyGhost.h"

#include <string>

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "core/SpineManager.h"
#include "engine/actions/ActionInstant.h"
#include "engine/platform/UserDefault.h"
#include "enemies/EnemyAnimation.h"
#include "enemies/EnemyConfig.h"
#include "enemies/EnemyState.h"
#include "objects/ObjectComponent.h"
#include "objects/PlayerPhysics.h"
#include "services/Admob.h"
#include "spine/SkeletonAnimation.h"
#include "ui/BaseButton.h"
#include "world/EnemyManager.h"
#include "world/PhysicsCategory.h"

namespace {

const GlobalInitFunction registerGhost([] {
    EnemyManager::addNewEnemyHandler(EnemyGhost::kType, createMapObject<EnemyGhost>);
});

constexpr const char* kDisableEnemySetting = "disable_enemy";
constexpr const char* kTokenSetting = "amount_token";
constexpr const char* kCheckpointNameMark = "_CP";
constexpr int kTokensThatShow = 2;
constexpr int kTokensThatHide = 3;

bool supportersDisabled() {
    return engine::UserDefault::getInstance().getBoolForKey(kDisableEnemySetting, false);
}

}  // namespace

EnemyGhost::EnemyGhost() : _alive(std::make_shared<EnemyGhost*>(this)) {
    _categoryBits = PhysicsCategory::PickUp;
    _maskBits = PhysicsCategory::Player | PhysicsCategory::Ground;
}

void EnemyGhost::readKind() {
    // Without a config both flags keep their false defaults, which makes it a life ghost.
    if (!_config) return;
    _checkpointKind = _config->getBool("check_point", false);
    _immortalKind = _config->getBool("immortal", false);
    const std::string name = _config->getString("name", "");
    // The name can only turn the kind on: "ghost_CP_2" is a checkpoint even with "check_point"
    // false, while a name without the mark leaves the flag as read.
    if (!name.empty() && name.find(kCheckpointNameMark) != std::string::npos) _checkpointKind = true;
}

void EnemyGhost::lazyInit() {
    // The device's memory does not change while the game runs: asked once, not every frame.
    _weakDevice = corvane::admob::isWeakDevice();
    // 1. The brain's set-up and the ghost's own skeleton, floating a little higher.
    EnemyAI::lazyInit();
    if (_animation) {
        _animation->initAnimation();
        if (spine::SkeletonAnimation* body = _animation->getCurrentSpine()) {
            body->setPosition(body->getPosition() + engine::Vec2(0.0f, kSkeletonLift));
        }
    }
    // 2. and 3. What it holds.
    readKind();
    if (!_owner) return;
    // 4. The item it holds up.
    _items = SpineManager::getInstance()->newAnim(kItemsSkeleton, 1.0f);
    if (_items) {
        const engine::Size size = _owner->getContentSize();
        // Centred over the owner: one 80 wide and 150 high puts the item at (40, 370).
        _items->setPosition(size.width / 2.0f, size.height + kItemsLift);
        _owner->addChild(_items);
    }
    // 5. Its looks by kind: a checkpoint first, then an immortal, else a life.
    const char* idle = "idle_life";
    const char* item = "item_life";
    // With both flags set the checkpoint looks win, yet the reward event still reports both.
    if (_checkpointKind) {
        idle = "idle_checkpoint";
        item = "item_checkpoint";
        // Hidden here, it waits for followTokens to reveal it; one made by a trigger starts out
        // visible.
        _owner->setVisible(_config && _config->getBool("create_by_trigger", false));
        _owner->setName(kCheckpointNodeName);
        if (spine::SkeletonAnimation* savepoint = SpineManager::getInstance()->newAnim(kSavepointSkeleton, 1.0f)) {
            savepoint->setAnimation(0, "effect", true);
            _owner->addChild(savepoint, -1);
        }
    } else if (_immortalKind) {
        idle = "idle_shield";
        item = "item_immortal";
    }
    if (_items) _items->setAnimation(0, item, true);
    // 6.
    if (_state) _state->setStateInfo(State::Idle, StateInfo(idle, true, State::None));
    setEnemyState(State::Idle);
    // 7. and 8. Stages without supporters, and weak devices.
    if (supportersDisabled()) {
        // Hiding is needed besides disabling, because onUpdate copies the visible flag into
        // enabled and active and would wake a visible ghost again.
        setEnabled(false);
        setActive(false);
        _owner->setVisible(false);
    }
    // onUpdate returns early on such a device, before followTokens could show the ghost again.
    if (_weakDevice) _owner->setVisible(false);
    // 9. It floats where it was put.
    setGravityScale(0.0f);
    // 10.
    addTapButton();
}

// Needs a valid _owner, which lazyInit checks before it gets here.
void EnemyGhost::addTapButton() {
    _tapButton = BaseButton::create(kTapImage, "", "", engine::ui::TextureResType::LOCAL);
    if (!_tapButton) _tapButton = BaseButton::create();
    // Must be off for the size set below to hold; otherwise the widget takes the size of its
    // texture.
    _tapButton->ignoreContentAdaptWithSize(false);
    // Fully transparent but still visible to the engine, so it keeps receiving taps.
    _tapButton->setOpacity(0);
    _tapButton->setContentSize(engine::Size(kTapWidth, kTapHeight));
    // With no position set, the area reaches 110 px to either side of the owner's local origin and
    // 245 px up.
    _tapButton->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _tapButton->setCascadeColorEnabled(true);
    _tapButton->addClickEventListener([this](engine::Ref*) { onTap(); });
    _owner->addChild(_tapButton);
}

void EnemyGhost::onTap() {
    if (_targetPhysics && _targetPhysics->isPlayerDie()) return;
    // Stays off while the video runs, so a second tap cannot start another one.
    if (_tapButton) _tapButton->setEnabled(false);
    // The ghost may be gone when the video closes (the hero died, the stage was left).
    std::weak_ptr<EnemyGhost*> alive = _alive;
    corvane::admob::showRewarded(0, [alive](bool watched) {
        if (auto ghost = alive.lock(); ghost && *ghost) (*ghost)->onVideoClosed(watched);
    });
}

void EnemyGhost::onVideoClosed(bool watched) {
    // A ghost already taken out of the scene may still be alive as an object; it must not post a
    // reward.
    if (!_owner || !_owner->getParent()) return;
    if (!watched) {
        if (_tapButton) _tapButton->setEnabled(true);
        return;
    }
    // The button is left disabled on this path, so a further tap cannot ask for the same reward
    // twice.
    BroadcastEvent::getInstance()->postEvent(kRewardEvent,
                                             engine::Value(engine::ValueMap{
                                                 {"x", engine::Value(_owner->getPositionX())},
                                                 {"y", engine::Value(_owner->getPositionY())},
                                                 {"is_checkpoint", engine::Value(_checkpointKind)},
                                                 {"is_immortal", engine::Value(_immortalKind)},
                                             }));
}

void EnemyGhost::onUpdate(float) {
    // 1. Frozen on weak devices.
    if (_weakDevice || !_owner) return;
    refreshTarget();
    // 2. Awake exactly while shown.
    const bool shown = _owner->isVisible();
    setEnabled(shown);
    setActive(shown);
    // 3. to 5.
    faceToTarget();
    followTokens();
    if (!_checkpointKind && !_removing && _targetPhysics && _targetPhysics->isPlayerDie()) {
        // The action removes the node only when it is stepped, so the flag keeps another frame
        // from queueing a second removal.
        _removing = true;
        _owner->runAction(engine::RemoveSelf::create());
    }
}

void EnemyGhost::followTokens() {
    if (!_checkpointKind) return;
    const int tokens = engine::UserDefault::getInstance().getIntegerForKey(kTokenSetting, 0);
    // Only exact counts act: at 0 or 1 the ghost stays as it is, at 2 a hidden one appears, at 3 a
    // visible one goes. Enabled and active are set here as well because onUpdate copied the
    // visible flag before this call.
    if (tokens == kTokensThatShow && !_owner->isVisible() && !supportersDisabled()) {
        setEnabled(true);
        setActive(true);
        _owner->setVisible(true);
    } else if (tokens == kTokensThatHide && _owner->isVisible()) {
        setEnabled(false);
        setActive(false);
        _owner->setVisible(false);
    }
}

void EnemyGhost::faceToTarget() {
    if (!_target || !_owner) return;
    setFaceDirection(_owner->getPositionX() < _target->getPositionX());
}

// Left empty on purpose of the rule that it cannot be hurt: the base reaction to a blow never
// runs.
void EnemyGhost::hit(HitInfo&, const engine::Vec2&) {}

void EnemyGhost::onBeginContact(b2Fixture*, b2Contact*) {}

void EnemyGhost::onEndContact(b2Fixture*, b2Contact*) {}
