#pragma once

#include <new>

namespace engine {

// Two-phase creation with any of a class's init functions: allocates, runs `init` on the new
// object, autoreleases it; null (and nothing leaked) when init fails.
//     auto* sprite = createAutoreleasedWith<Sprite>([&](Sprite* s) { return s->initWithFile(name); });
template <class T, class Init>
T* createAutoreleasedWith(Init&& init) {
    T* object = new (std::nothrow) T();
    if (object && init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
