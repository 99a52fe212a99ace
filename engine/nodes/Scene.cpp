/*
 * Makes a scene window-sized, using the size the director reports at init.
 */
#include "engine/nodes/Scene.h"

#include "engine/director/Director.h"

namespace engine {

bool Scene::init() {
    // Without this, the middle anchor would centre the scene on its position.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace engine
