#pragma once

// One shared instance per service class (save store, id-keyed bus, screen stack, screen builder, ...).
//
// The instance is a function-local static, built on the first getInstance. That makes it safe to reach
// from any static initialiser, whatever order the library's files are loaded in, and it lives until the
// process ends. `_singleton` points at it once it exists (and is cleared when it is destroyed at exit),
// for code that keeps the service as a plain pointer.
//
// A service class derives from Singleton<Service>; when its constructor is not public it befriends
// Singleton<Service>. A service may also be built as a plain object (tests do), which leaves the
// shared instance alone. A service that holds engine objects must not be destroyed after the engine
// at exit: it hides getInstance with one of its own whose instance is never destroyed, and sets
// `_singleton` there.
template <typename T>
class Singleton {
public:
    static T* getInstance() {
        static T* const instance = [] {
            static T object;
            _singleton = &object;
            return &object;
        }();
        return instance;
    }

    inline static T* _singleton = nullptr;

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    virtual ~Singleton() {
        if (_singleton && static_cast<Singleton*>(_singleton) == this) _singleton = nullptr;
    }
};
