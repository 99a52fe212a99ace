#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// The root of a node tree that the director runs. Window-sized, its origin at its position.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;

public:
    Scene() = default;

protected:
};

}  // namespace engine
