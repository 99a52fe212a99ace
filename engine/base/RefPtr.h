/*
 * Pairs each retain of an object with one release. Taking a raw pointer adds a reference and
 * leaves the caller's own untouched, while a move hands over the held one without changing the
 * count. A null pointer skips both calls.
 */
#pragma once

#include <utility>

namespace engine {

// Holds one reference to an engine object for as long as the holder lives.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) {  // NOLINT: implicit by design, like a raw pointer
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other._object) {}
    RefPtr(RefPtr&& other) noexcept : _object(std::exchange(other._object, nullptr)) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        if (this != &other) assign(other._object);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            reset();
            _object = std::exchange(other._object, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* object) {
        assign(object);
        return *this;
    }

    void reset() {
        // The member is nulled before release(), so a destructor that reaches back here finds an
        // empty holder.
        if (_object) std::exchange(_object, nullptr)->release();
    }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    operator T*() const { return _object; }  // NOLINT

private:
    void assign(T* object) {
        // Retain comes first: if object is already held here with a count of 1, releasing first
        // would delete it.
        if (object) object->retain();
        reset();
        _object = object;
    }
    T* _object = nullptr;
};

}  // namespace engine
