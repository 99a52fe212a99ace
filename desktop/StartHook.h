#pragma once

#include <memory>

#include "engine/platform/Application.h"

// The game library's start hook: a C entry point that makes the application object, as the
// Android side calls it when the library is loaded. The game exports it as
//
//   extern "C" __attribute__((visibility("default"))) engine::Application* sorvath_create_application();
//
// returning a new object (or null on failure) that the caller owns and deletes.
extern "C" {
using SorvathCreateApplication = engine::Application*();
}
constexpr const char* kStartHookSymbol = "sorvath_create_application";

struct StartedApplication {
    std::unique_ptr<engine::Application> application;
    // False when the game library has no start hook and the host runs its own stand-in.
    bool fromGameLibrary = false;
};

// Looks the start hook up among the loaded libraries and calls it; without a hook, the host's
// stand-in application. Null application when the hook returned null.
StartedApplication createApplication();
