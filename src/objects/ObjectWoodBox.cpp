/*
 * Registers the chest's creator, reads its hit points and drop tables from the map, and turns hits
 * into a single drop. Each player attack goes through onBeginContact until the hit points are
 * gone; the broken flag then shuts out further hits and dropItem is queued for after the step.
 * There chooseItem picks the content, which is posted as an event or added as a new node.
 */
#include "objects/ObjectWoodBox.h"

#include <algorithm>

#include "app/GlobalInitFunction.h"
#include "core/BroadcastEvent.h"
#include "engine/platform/RandomEngine.h"
#include "objects/ObjectActions.h"
#include "objects/ObjectArt.h"
#include "objects/PlayerBulletPhysics.h"
#include "progression/StageManager.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"

namespace {

const GlobalInitFunction registerWoodBox([] {
    ObjectManager::addNewObjectHandler(ObjectWoodBox::kType, createMapObject<ObjectWoodBox>);
});

}  // namespace

// Player contacts pass this mask as well, but onBeginContact answers attacks only.
ObjectWoodBox::ObjectWoodBox() { _maskBits = PhysicsCategory::Player | PhysicsCategory::PlayerAttack; }

void ObjectWoodBox::lazyInit() {
    ObjectComponent::lazyInit();
    if (_config) {
        _hp = _config->getInt("hp", 0);
        _items = _config->getVectorInt("items");
        _rates = _config->getVectorInt("rate");
        _goldRange = _config->getVectorInt("gold_drop");
        _gemRange = _config->getVectorInt("diamond_drop");
    }
    initAnimation();
}

void ObjectWoodBox::initAnimation() {
    _skeleton = ObjectArt::addSkeleton(_owner, kSkeleton);
    ObjectArt::playOnce(_skeleton.get(), "idle");
}

void ObjectWoodBox::onBeginContact(b2Fixture* other, b2Contact*) {
    if (_broken || !object_actions::isCategory(other, PhysicsCategory::PlayerAttack)) return;
    if (_sound) _sound->playSound(kHitSound, false);
    // The thrown weapon's or the sword box's hit, with its critical roll.
    auto* attacker = dynamic_cast<PlayerBulletPhysics*>(fromBody(other->GetBody()));
    if (attacker && _config) _config->takeDamage(_hp, attacker->getHitInfo());
    // Tested even when no attacker was found, so a box whose hit points start at 0 breaks at the
    // first attack contact.
    if (_hp > 0) return;
    _broken = true;
    object_actions::runAfterStep(this, &ObjectWoodBox::dropItem);
}

ObjectType ObjectWoodBox::chooseItem() const {
    // Matches no case in dropItem, so the box breaks and gives nothing.
    if (_items.empty()) return -1;
    if (_items.size() >= 2 && _rates.size() == _items.size()) {
        const int draw = engine::RandomEngine::getInstance().randomInt(0, 99);
        for (std::size_t i = 0; i < _items.size(); ++i) {
            // The rates are running totals. With 30 and 100, draws 0 to 29 give the first item and
            // 30 to 99 the second.
            if (draw < _rates[i]) return _items[i];
        }
    }
    // Also the result when the lists differ in length or the draw passes every rate: with 20 and
    // 50, a draw of 70 ends here.
    return _items[0];
}

bool ObjectWoodBox::drawFromRange(const std::vector<int>& range, int& amount) {
    if (range.size() != 2) return false;
    amount = engine::RandomEngine::getInstance().randomInt(std::min(range[0], range[1]), std::max(range[0], range[1]));
    return true;
}

void ObjectWoodBox::dropItem() {
    if (!_owner) return;
    // 1. and 2. It breaks.
    if (_sound) _sound->playSound(kBreakSound, false);
    setActive(false);
    // The removal waits for the animation or a later action, so the owner can still be used below.
    ObjectArt::playOnce(_skeleton.get(), "break", object_actions::removeLater(_owner));
    // 3. Its content.
    int amount = 0;
    switch (chooseItem()) {
        case kGem:
            if (drawFromRange(_gemRange, amount)) BroadcastEvent::getInstance()->postEvent("drop_gem", engine::Value(amount));
            break;
        case kGold: {
            // The map's range must be a valid pair even in the rich zones, where the amount drawn
            // from it is replaced; otherwise no bag drops.
            if (!drawFromRange(_goldRange, amount)) break;
            if (StageManager::getInstance()->_zone >= kRichZone) {
                amount = engine::RandomEngine::getInstance().randomInt(kRichGoldMin, kRichGoldMax);
            }
            engine::Node* parent = _owner->getParent();
            if (!parent) break;
            const engine::Vec2 at = getPosition();
            const engine::ValueMap bag{{"gold_drop", engine::Value(amount)}, {"x", engine::Value(at.x)}, {"y", engine::Value(at.y)}};
            // Added to the box's parent, not to the box, so the bag stays when the box is removed.
            parent->addChild(ObjectManager::getInstance()->newObject(bag, kGold), _owner->getLocalZOrder());
            break;
        }
        default: break;
    }
}
