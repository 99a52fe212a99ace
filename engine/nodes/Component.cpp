/*
 * Supplies the do-nothing per-frame update that subclasses override, and the destructor.
 */
#include "engine/nodes/Component.h"

namespace engine {

Component::~Component() = default;
void Component::update(float) {}

}  // namespace engine
