/*
 * Removes a wall, together with the scenery layer named in its config, when a player attack
 * touches it. lazyInit looks the layer up once and keeps a reference; the contact handler then
 * plays the sound and takes away both nodes.
 */
#include "objects/HideGround.h"

#include "app/GlobalInitFunction.h"
#include "engine/actions/ActionInstant.h"
#include "progression/StageManager.h"
#include "world/ConfigComponent.h"
#include "world/PhysicsCategory.h"
#include "world/SoundComponent.h"
#include "world/TiledLayer.h"

namespace {

const GlobalInitFunction registerHideGround([] {
    ObjectManager::addNewObjectHandler(HideGround::kType, createMapObject<HideGround>);
});

}  // namespace

HideGround::HideGround() { _maskBits = 0x0077; }

void HideGround::lazyInit() {
    PhysicsGround::lazyInit();
    // Of two layers with the name, the one the stage lists last.
    const std::string layerName = _config ? _config->getString("decor_layer", "") : "";
    // The result may be null, in which case breaking the wall removes only the wall.
    _decorLayer = StageManager::getInstance()->getTileLayer(layerName, true);
}

void HideGround::onBeginContact(b2Fixture* other, b2Contact* contact) {
    PhysicsGround::onBeginContact(other, contact);
    // A bit test, so a fixture that carries further category bits still counts.
    if (!other || !(other->GetFilterData().categoryBits & PhysicsCategory::PlayerAttack)) return;
    if (_sound) _sound->playSound(kBreakSound, false);
    if (_decorLayer) {
        // Removal goes through an action because Box2D forbids destroying bodies inside a contact
        // callback.
        _decorLayer->runAction(engine::RemoveSelf::create());
        StageManager::getInstance()->forgetTileLayer(_decorLayer.get());
    }
    if (_owner) _owner->runAction(engine::RemoveSelf::create());
}
