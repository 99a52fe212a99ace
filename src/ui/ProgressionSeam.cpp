#include "src/ui/ProgressionSeam.h"

namespace {
bool enableButton = true;
}  // namespace

bool ProgressionSeam::getEnableButton() { return enableButton; }
void ProgressionSeam::setEnableButton(bool enabled) { enableButton = enabled; }

ProgressionSeam::Handlers& ProgressionSeam::handlers() {
    static Handlers installed;
    return installed;
}

void ProgressionSeam::resetOnlineQuest() {
    if (handlers().resetOnlineQuest) handlers().resetOnlineQuest();
}

void ProgressionSeam::resetDailyQuest() {
    if (handlers().resetDailyQuest) handlers().resetDailyQuest();
}

void ProgressionSeam::onlineCountDown(float seconds) {
    if (handlers().onlineCountDown) handlers().onlineCountDown(seconds);
}

BaseLayer* ProgressionSeam::createWaitingLayer(float seconds) {
    return handlers().createWaitingLayer ? handlers().createWaitingLayer(seconds) : nullptr;
}

void ProgressionSeam::resetForTesting() {
    enableButton = true;
    handlers() = Handlers{};
}
