#include "src/ui/ProgressionSeam.h"

#include "src/progression/Commons.h"

ProgressionSeam::Handlers& ProgressionSeam::handlers() {
    static Handlers installed;
    return installed;
}

BaseLayer* ProgressionSeam::createWaitingLayer(float seconds) {
    return handlers().createWaitingLayer ? handlers().createWaitingLayer(seconds) : nullptr;
}

void ProgressionSeam::resetForTesting() {
    handlers() = Handlers{};
    // A test that ends inside the lock would leave it held for the next: its unlock timer goes with
    // the engine.
    Commons::setEnableButton(true);
}
