#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Component.h"
#include "engine/nodes/Node.h"
#include "enemies/EnemyBulletPhysics.h"
#include "world/GameComponent.h"

// The projectiles the enemies of a stage have finished with, kept on the stage's map layer to be
// sent again, so that a shot in steady play builds nothing: no node, component, picture, streak,
// skeleton or body. A finished projectile stays a child of the layer, parked: hidden with its
// streak, its body out of the physics and without a shape, its actions stopped, its tag and name
// gone, so that nothing touches, draws or finds it. The next shot of its kind takes it and the
// shooter sets it up as it sets up a new one.
//
// One pool a layer, attached to it as a component: the parked projectiles live and go with the
// layer, whatever becomes of the enemies that shot them. The pool holds only parked projectiles;
// those in flight are the layer's children like any other node.
class ProjectilePool : public engine::Component {
public:
    static const std::string kName;

    ENGINE_CREATE_FUNC(ProjectilePool)
    ~ProjectilePool() override;

    // The layer's pool; null when it has none (or there is no layer).
    static ProjectilePool* find(const engine::Node* layer);
    // The layer's pool, attached the first time it is asked for; null without a layer.
    static ProjectilePool* of(engine::Node* layer);

    // A projectile of that kind for a shot from the layer: one parked there, ready to be set up and
    // launched again (its node is still the layer's child), or a new one on a new node that the
    // shooter adds to the layer. Null without a layer.
    template <class Projectile>
    static Projectile* take(engine::Node* layer);
    // A projectile's node goes on the layer at that z order: added when new, put last among its
    // siblings of that order when it comes from the pool, as a node added now would be.
    static void place(engine::Node* layer, engine::Node* node, int localZOrder);
    // Keeps that many projectiles of the kind parked on the layer beforehand, each with what a life
    // builds (body, picture, streak, skeleton), for a volley that would otherwise build them in play.
    template <class Projectile>
    static void prepare(engine::Node* layer, std::size_t count);

    // Parks a finished projectile of this layer; false, leaving it as it is, when its node is not
    // on the layer any more.
    bool park(EnemyBulletPhysics* projectile);
    // Parked projectiles of a kind.
    std::size_t parkedCount(const std::type_info& kind) const;
    template <class Projectile>
    std::size_t parkedCount() const {
        return parkedCount(typeid(Projectile));
    }

public:
    ProjectilePool() = default;

private:
    struct Parked {
        engine::RefPtr<engine::Node> node;
        engine::RefPtr<EnemyBulletPhysics> projectile;
    };
    struct Shelf {
        const std::type_info* kind = nullptr;
        std::vector<Parked> parked;
    };

    Shelf& shelfOf(const std::type_info& kind);
    // The last parked projectile of the kind that can fly again, re-armed; null when there is none.
    EnemyBulletPhysics* takeParked(const std::type_info& kind);
    // A new projectile of the kind on a new node, marked as the pool's.
    template <class Projectile>
    static Projectile* make();

    std::vector<Shelf> _shelves;
};

template <class Projectile>
Projectile* ProjectilePool::make() {
    engine::Node* node = engine::Node::create();
    Projectile* projectile = node ? attachComponent<Projectile>(node, PhysicsComponent::kName) : nullptr;
    if (projectile) projectile->markPooled();
    return projectile;
}

template <class Projectile>
Projectile* ProjectilePool::take(engine::Node* layer) {
    ProjectilePool* pool = of(layer);
    if (!pool) return nullptr;
    if (EnemyBulletPhysics* parked = pool->takeParked(typeid(Projectile))) return static_cast<Projectile*>(parked);
    return make<Projectile>();
}

template <class Projectile>
void ProjectilePool::prepare(engine::Node* layer, std::size_t count) {
    ProjectilePool* pool = of(layer);
    if (!pool) return;
    while (pool->parkedCount(typeid(Projectile)) < count) {
        Projectile* projectile = make<Projectile>();
        if (!projectile) return;
        engine::Node* node = projectile->getOwner();
        node->setVisible(false);
        layer->addChild(node);
        projectile->buildForPool();
        if (!pool->park(projectile)) return;
    }
}
