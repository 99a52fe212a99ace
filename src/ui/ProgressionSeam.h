#pragma once

#include <functional>

class BaseLayer;

// Where the screen base meets the waiting overlay (`WaitingLayer`), which is not in the game yet:
// `createWaitingLayer` forwards to `WaitingLayer::create` once it exists; until then it goes to the
// replaceable handler (empty: no overlay).
class ProgressionSeam {
public:
    ProgressionSeam() = delete;

    // `WaitingLayer::create` (seconds, no retry, no completion); null when it cannot be made.
    static BaseLayer* createWaitingLayer(float seconds);

    struct Handlers {
        std::function<BaseLayer*(float)> createWaitingLayer;
    };
    static Handlers& handlers();
    // Every handler emptied, and the wallet's click lock released (tests).
    static void resetForTesting();
};
