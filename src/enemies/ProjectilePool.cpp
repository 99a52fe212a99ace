/*
 * Keeps finished projectiles on shelves, one for each concrete type, and hands them out again.
 * park puts a projectile on its shelf, and takeParked takes the newest one back, dropping those
 * that can no longer fly. Each entry holds a reference to both node and projectile, so neither is
 * freed while parked.
 */
#include "enemies/ProjectilePool.h"

#include <algorithm>

#include "world/GamePhysicsWorld.h"

const std::string ProjectilePool::kName = "ProjectilePool";

ProjectilePool::~ProjectilePool() = default;

ProjectilePool* ProjectilePool::find(const engine::Node* layer) {
    return layer ? dynamic_cast<ProjectilePool*>(layer->getComponent(kName)) : nullptr;
}

ProjectilePool* ProjectilePool::of(engine::Node* layer) {
    if (!layer) return nullptr;
    if (ProjectilePool* pool = find(layer)) return pool;
    ProjectilePool* pool = create();
    if (!pool) return nullptr;
    pool->setName(kName);
    return layer->addComponent(pool) ? pool : nullptr;
}

void ProjectilePool::place(engine::Node* layer, engine::Node* node, int localZOrder) {
    if (!layer || !node) return;
    if (node->getParent() == layer) {
        layer->reorderChild(node, localZOrder);
    } else if (!node->getParent()) {
        layer->addChild(node, localZOrder);
    }
}

// The reference holds only until another kind is added: a push_back may move the shelves.
ProjectilePool::Shelf& ProjectilePool::shelfOf(const std::type_info& kind) {
    for (Shelf& shelf : _shelves) {
        if (*shelf.kind == kind) return shelf;
    }
    _shelves.push_back(Shelf{&kind, {}});
    return _shelves.back();
}

std::size_t ProjectilePool::parkedCount(const std::type_info& kind) const {
    for (const Shelf& shelf : _shelves) {
        if (*shelf.kind == kind) return shelf.parked.size();
    }
    return 0;
}

bool ProjectilePool::park(EnemyBulletPhysics* projectile) {
    engine::Node* node = projectile ? projectile->getOwner() : nullptr;
    // Refusing one already parked keeps it off the shelf twice, which would hand one projectile to
    // two shots.
    if (!node || !_owner || node->getParent() != _owner || projectile->isParked()) return false;
    projectile->park();
    // typeid of the object gives its real class, not the base, so it matches the kind that take
    // asks for.
    shelfOf(typeid(*projectile)).parked.push_back(Parked{node, projectile});
    return true;
}

EnemyBulletPhysics* ProjectilePool::takeParked(const std::type_info& kind) {
    Shelf& shelf = shelfOf(kind);
    while (!shelf.parked.empty()) {
        // Moved out before the pop, so that the references keep both objects alive through the
        // checks and the removal below.
        Parked taken = std::move(shelf.parked.back());
        shelf.parked.pop_back();
        engine::Node* node = taken.node.get();
        EnemyBulletPhysics* projectile = taken.projectile.get();
        // Taken off the layer (or its projectile off the node) meanwhile, or bound to a physics world
        // the stage no longer steps: it cannot fly again.
        const bool usable = projectile->getOwner() == node && projectile->isParked() && node->getParent() == _owner &&
                            projectile->getWorld() && projectile->getWorld() == GamePhysicsWorld::getPhysicsWorldDefault();
        if (!usable) {
            if (node->getParent() == _owner) node->removeFromParent();
            continue;
        }
        projectile->rearm();
        return projectile;
    }
    return nullptr;
}
