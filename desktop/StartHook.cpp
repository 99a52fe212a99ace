#include "StartHook.h"

#include <dlfcn.h>

#include "StandInApplication.h"

StartedApplication createApplication() {
    StartedApplication started;
    // The game library is linked into the host, so its exports are in the global scope.
    void* symbol = dlsym(RTLD_DEFAULT, kStartHookSymbol);
    if (!symbol) {
        started.application = std::make_unique<StandInApplication>();
        return started;
    }
    started.fromGameLibrary = true;
    started.application.reset(reinterpret_cast<SorvathCreateApplication*>(symbol)());
    return started;
}
