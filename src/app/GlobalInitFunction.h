#pragma once

#include <functional>
#include <utility>

// Runs a function while the library is being loaded. A source file that registers a type id with a
// factory defines one static object of this type:
//
//     static const GlobalInitFunction registerSpikeTrap([] { ObjectManager::addNewObjectHandler(...); });
//
// The library is shared, so every such object is kept by the linker and runs before the engine starts
// the application. The order between files is not fixed: a registration must not depend on another,
// and the registries it calls create themselves on first use.
class GlobalInitFunction {
public:
    explicit GlobalInitFunction(const std::function<void()>& function) {
        if (function) function();
    }
};
