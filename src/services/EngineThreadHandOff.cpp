#include "src/services/EngineThreadHandOff.h"

#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"

void handToEngineThread(std::function<void()> work) {
    if (!work) return;
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        director->getScheduler()->runOnEngineThread(std::move(work));
    }
}
