#include "objects/TrapPath.h"

#include <algorithm>
#include <cmath>

#include "world/ConfigComponent.h"
#include "world/PhysicsComponent.h"

void TrapPath::read(ConfigComponent& config, const engine::Vec2& start, bool keepSpeedSign) {
    points.clear();
    points.push_back(start);
    const engine::Value& offsets = config.getValue("path");
    if (offsets.getType() == engine::Value::Type::VECTOR) {
        for (const engine::Value& offset : offsets.asValueVector()) {
            points.push_back(points.back() + ConfigComponent::pointFromValue(offset));
        }
    }
    const float configured = config.getFloat("speed", 0.0f);
    speed = keepSpeedSign ? configured : std::fabs(configured);
    direction = config.getInt("direction", 0);
    pauseDelay = config.getFloat("delay", 0.0f);
}

bool TrapPath::isStationary() const {
    if (points.size() != 2) return false;
    return std::fabs(points[0].x - points[1].x) <= kStationaryReach &&
           std::fabs(points[0].y - points[1].y) <= kStationaryReach;
}

void TrapPath::reverse() { std::reverse(points.begin(), points.end()); }

void TrapPath::step(PhysicsComponent& trap, const bool& activated, float dt, bool chain) {
    engine::Node* node = trap.getOwner();
    if (!node) return;
    // Points reached in this step, and of them the last ones in a row whose legs were too short to
    // speak of.
    int legs = 0;
    std::size_t emptyLegs = 0;
    while (true) {
        // 1. and 2. The activation and the pause, in the trap's order.
        if (pause == Pause::EvenWhenNotActivated && pauseTimer > 0.0f) {
            pauseTimer -= dt;
            return;
        }
        if (!activated) return;
        if (pause == Pause::WhenActivated && pauseTimer > 0.0f) {
            pauseTimer -= dt;
            return;
        }
        // 3. and 4.
        const int count = static_cast<int>(points.size());
        if (index < 0 || index >= count) return;
        if (pause != Pause::None && index == count - 1) atLastPoint = true;
        // 5. and 6.
        if (dt <= 0.0f) return;
        const engine::Vec2 current = node->getPosition();
        const engine::Vec2 target = points[static_cast<std::size_t>(index)];
        const float distance = current.distance(target);
        // 7. The pause at the far end; it holds the trap from the next step on.
        if (pause != Pause::None && current == points.back() && pauseTimer <= 0.0f && atLastPoint &&
            pauseDelay > 0.0f) {
            pauseTimer = pauseDelay;
            atLastPoint = false;
        }
        // 8. and 9. The target is reached within this step: the rest of the time goes on to the
        // next, unless the step would run round the path over and over.
        const float length = speed * dt;
        if (length > distance && chain) {
            if (++legs > kMaxLegsPerStep) return;
            // A leg of no length ends the step there.
            if (distance <= 0.0f) {
                chooseNextTarget();
                return;
            }
            const float reach = distance * dt / length;
            step(trap, activated, reach, false);
            chooseNextTarget();
            // Nor does a path of legs too short to speak of spend the step going round them.
            if (distance >= kNegligibleLeg) {
                emptyLegs = 0;
            } else if (++emptyLegs > points.size()) {
                return;
            }
            dt -= reach;
            continue;
        }
        // 10. One step along the leg; the leg's remainder lands exactly on its point.
        if (!chain) {
            moveTo(trap, target);
            node->setPosition(target);
        } else if (distance > 0.0f) {
            moveTo(trap, current + (target - current) / distance * length);
        }
        return;
    }
}

void TrapPath::chooseNextTarget() {
    const int count = static_cast<int>(points.size());
    if (direction >= 1) {
        if (index < count - 1) {
            ++index;
        } else {
            --index;
            direction = -1;
        }
    } else if (direction <= -1) {
        if (index >= 1) {
            --index;
        } else {
            ++index;
            direction = 1;
        }
    } else {
        ++index;
        if (index >= count && onPassedEnd) onPassedEnd();
    }
}

void TrapPath::moveTo(PhysicsComponent& trap, const engine::Vec2& position) {
    trap.setBodyTransform(position, trap.getRotation());
    trap.updateNodeTransform(engine::Vec2::ZERO);
}
