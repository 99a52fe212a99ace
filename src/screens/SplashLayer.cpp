#include "src/screens/SplashLayer.h"

#include "src/screens/StartLayer.h"
#include "src/ui/LayerManager.h"

bool SplashLayer::init() {
    if (!BaseLayer::init(200.0f)) return false;
    setColor(engine::Color3B::WHITE);
    setOpacity(255);
    // Repeating, so a start screen that could not be made is tried again; the first one that is
    // made replaces the splash screen, and its timer with it.
    schedule([](float) { LayerManager::getInstance()->setLayer(StartLayer::create()); }, kSeconds, kDelayKey);
    return true;
}
