#pragma once

#include <string>
#include <vector>

#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/enemies/BossAI.h"
#include "src/objects/PlayerBuff.h"
#include "tests/game/enemies/EnemyFixture.h"

namespace enemy_tests {

constexpr int kSamurai = 200;
constexpr int kSoulHook = 201;
constexpr int kFox = 202;
constexpr int kRansu = 203;
constexpr int kBossId = 50;

// A boss on a floor of the sample content's defaults (map properties may change them), the camera
// held at the map's origin: the window shows x 0 to 1280, and bosses within 400 px of it wake.
class BossStageTest : public EnemyStageTest {
protected:
    // A player already offered the weapon: the first enemy hit's offer would otherwise pause the
    // stage over the hero's first revival.
    BossStageTest() { engine::UserDefault::getInstance().setBoolForKey("is_first_weapon", false); }
    ~BossStageTest() override { engine::UserDefault::getInstance().deleteValueForKey("enable_hard_mode"); }

    // The configured body width of a boss, so that its feet stand where the test says.
    static float bodyWidth(int type) {
        switch (type) {
            case kSamurai: return 80.0f;
            case kSoulHook: return 90.0f;
            case kFox: return 100.0f;
            default: return 60.0f;
        }
    }
    // A boss of that type with its feet at x, facing left unless the properties say otherwise.
    static MapBuilder& placeBoss(MapBuilder& map, int type, float x, const Properties& properties = {},
                                 int id = kBossId) {
        Properties all{{"direction", "0"}};
        all.insert(all.end(), properties.begin(), properties.end());
        return map.object(type, id, x - bodyWidth(type) / 2.0f, kFloorTop, bodyWidth(type), 150.0f, all);
    }
    // A floor map with the hero at heroX and the boss at bossX, settled for a fifth of a second.
    template <class T>
    T* loadBoss(int type, float bossX, float heroX, const Properties& properties = {}, int widthInTiles = 150) {
        MapBuilder map = floorMap(heroX, widthInTiles);
        placeBoss(map, type, bossX, properties);
        loadAndSettle(map);
        return enemy<T>(kBossId);
    }

    void heroImmortal() { hero()->takeBuff({PlayerBuff::Immortal, 1e9f}, false); }
    static HitInfo blow(int damage, int type = HitType::Sword) {
        HitInfo hit;
        hit.damage = damage;
        hit.hitType = type;
        return hit;
    }
    static void strike(EnemyAI* boss, int damage, int type = HitType::Sword) {
        HitInfo hit = blow(damage, type);
        boss->hit(hit, engine::Vec2::ZERO);
    }
    static std::string attackAnimationOf(EnemyAI* boss) {
        return boss && boss->getState() ? boss->getState()->getAnimationName(State::Attack) : std::string();
    }
    // The map node's children that carry a component of that class and are on the stage (not
    // parked projectiles).
    template <class T>
    std::vector<T*> onMap() const {
        std::vector<T*> found;
        for (engine::Node* child : stage.mapNode()->getChildren()) {
            auto* component = dynamic_cast<T*>(child->getComponent(PhysicsComponent::kName));
            if (component && !offStage(child)) found.push_back(component);
        }
        return found;
    }
    // Ticks until the boss's attack state plays the animation (true), or the time runs out.
    bool untilAttacking(EnemyAI* boss, const std::string& animation, float seconds = 5.0f) {
        return stage.tickUntil(
            [&] { return stateOf(boss) == State::Attack && attackAnimationOf(boss) == animation; }, seconds);
    }
    static void post(const std::string& name, const engine::Value& payload = engine::Value::Null) {
        BroadcastEvent::getInstance()->postEvent(name, payload);
    }
};

}  // namespace enemy_tests
