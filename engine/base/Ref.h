#pragma once

#include <atomic>

namespace engine {

// Base of every reference-counted engine object. An object starts with one reference owned by its
// creator; create() functions hand that reference to the per-frame release pool.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Gives one reference to the engine thread's release pool, which drops it at the end of the
    // frame. Called on another thread, the hand-over happens on the engine thread's next frame.
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

public:
    Ref() = default;

protected:

private:
    std::atomic<unsigned int> _referenceCount{1};
};

// Two-phase construction used by every engine class: allocate, init, autorelease; null on failure.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

#define ENGINE_CREATE_FUNC(Type) \
    static Type* create() { return ::engine::createAutoreleased<Type>(); }
