#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A callable holder like std::function that keeps a callable of up to Capacity bytes (a few
// pointers, a reference or two, a couple of values) inside itself, so that the listeners installed
// with every animation a skeleton plays and the work the physics world queues during its step cost
// no heap allocation. A larger callable, or one that could throw while it moves, still works and
// is kept on the heap (`keepsInside` tells at compile time). The callable must be copyable, as with
// std::function; an empty std::function or a null function pointer gives an empty holder.
template <class Signature, std::size_t Capacity>
class InlineFunction;

namespace inline_function_detail {
template <class T>
struct CanBeEmpty : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <class Signature>
struct CanBeEmpty<std::function<Signature>> : std::true_type {};
template <class Signature, std::size_t Capacity>
struct CanBeEmpty<InlineFunction<Signature, Capacity>> : std::true_type {};
}  // namespace inline_function_detail

// Whether a callable is an empty function pointer, std::function or InlineFunction; any other
// callable is never empty.
template <class F>
constexpr bool isEmptyCallable(const F& callable) {
    if constexpr (inline_function_detail::CanBeEmpty<F>::value) {
        return !callable;
    } else {
        return false;
    }
}

template <class Result, class... Args, std::size_t Capacity>
class InlineFunction<Result(Args...), Capacity> {
    static_assert(Capacity >= sizeof(void*), "room for at least a pointer to a callable on the heap");

public:
    static constexpr std::size_t kCapacity = Capacity;
    // Whether a callable of that type is kept inside, without a heap allocation.
    template <class Function>
    static constexpr bool keepsInside() {
        return storedInside<std::decay_t<Function>>();
    }

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: empty, as std::function
    template <class Function, class Stored = std::decay_t<Function>,
              class = std::enable_if_t<!std::is_same_v<Stored, InlineFunction> &&
                                       std::is_invocable_r_v<Result, Stored&, Args...>>>
    InlineFunction(Function&& function) {  // NOLINT: implicit, as std::function
        if constexpr (inline_function_detail::CanBeEmpty<Stored>::value) {
            if (!function) return;
        }
        if constexpr (storedInside<Stored>()) {
            ::new (static_cast<void*>(_storage)) Stored(std::forward<Function>(function));
            _operations = &Inside<Stored>::kOperations;
        } else {
            ::new (static_cast<void*>(_storage)) Stored*(new Stored(std::forward<Function>(function)));
            _operations = &Outside<Stored>::kOperations;
        }
    }

    InlineFunction(const InlineFunction& other) {
        if (!other._operations) return;
        other._operations->copy(other._storage, _storage);
        _operations = other._operations;
    }
    InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
    ~InlineFunction() { reset(); }

    InlineFunction& operator=(const InlineFunction& other) {
        if (this != &other) *this = InlineFunction(other);
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            // The old callable goes after the new one is in place: destroying it may run code
            // (a captured reference let go) that looks at this holder.
            InlineFunction old(std::move(*this));
            takeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        InlineFunction old(std::move(*this));
        return *this;
    }

    explicit operator bool() const noexcept { return _operations != nullptr; }

    void reset() noexcept {
        if (_operations) std::exchange(_operations, nullptr)->destroy(_storage);
    }

    Result operator()(Args... args) const {
        if (!_operations) throw std::bad_function_call();
        return _operations->invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

private:
    struct Operations {
        Result (*invoke)(void* storage, Args&&... args);
        void (*copy)(const void* from, void* to);
        // Moves the callable to `to` and leaves nothing to destroy at `from`.
        void (*move)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class Stored>
    static constexpr bool storedInside() {
        return sizeof(Stored) <= Capacity && alignof(Stored) <= alignof(void*) &&
               std::is_nothrow_move_constructible_v<Stored>;
    }

    template <class Stored>
    static Result call(Stored& function, Args&&... args) {
        if constexpr (std::is_void_v<Result>) {
            std::invoke(function, std::forward<Args>(args)...);
        } else {
            return std::invoke(function, std::forward<Args>(args)...);
        }
    }

    template <class Stored>
    struct Inside {
        static Stored& get(void* storage) { return *std::launder(static_cast<Stored*>(storage)); }
        static Result invoke(void* storage, Args&&... args) { return call(get(storage), std::forward<Args>(args)...); }
        static void copy(const void* from, void* to) {
            ::new (to) Stored(*std::launder(static_cast<const Stored*>(from)));
        }
        static void move(void* from, void* to) noexcept {
            Stored& source = get(from);
            ::new (to) Stored(std::move(source));
            source.~Stored();
        }
        static void destroy(void* storage) noexcept { get(storage).~Stored(); }
        static constexpr Operations kOperations{&invoke, &copy, &move, &destroy};
    };

    template <class Stored>
    struct Outside {
        static Stored*& pointer(void* storage) { return *std::launder(static_cast<Stored**>(storage)); }
        static Result invoke(void* storage, Args&&... args) {
            return call(*pointer(storage), std::forward<Args>(args)...);
        }
        static void copy(const void* from, void* to) {
            const Stored* source = *std::launder(static_cast<Stored* const*>(from));
            ::new (to) Stored*(new Stored(*source));
        }
        static void move(void* from, void* to) noexcept { ::new (to) Stored*(pointer(from)); }
        static void destroy(void* storage) noexcept { delete pointer(storage); }
        static constexpr Operations kOperations{&invoke, &copy, &move, &destroy};
    };

    void takeFrom(InlineFunction& other) noexcept {
        if (!other._operations) return;
        other._operations->move(other._storage, _storage);
        _operations = std::exchange(other._operations, nullptr);
    }
    alignas(void*) unsigned char _storage[Capacity];
    const Operations* _operations = nullptr;
};

}  // namespace engine
