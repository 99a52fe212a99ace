#include "src/services/EngineThreadHandOff.h"

#include "engine/director/Director.h"

void handToEngineThread(std::function<void()> work) {
    if (!work) return;
    // The director's own hand-off: it never reaches a director that is being torn down.
    engine::Director::runOnEngineThread(std::move(work));
}
