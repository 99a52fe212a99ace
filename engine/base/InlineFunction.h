#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

namespace inline_function_detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class Signature>
struct IsStdFunction<std::function<Signature>> : std::true_type {};
}  // namespace inline_function_detail

// Whether a callable is an empty function pointer or std::function; any other callable is never
// empty.
template <class F>
constexpr bool isEmptyCallable(const F& callable) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F> || inline_function_detail::IsStdFunction<F>::value) {
        return !callable;
    } else {
        return false;
    }
}

// A move-only callable without arguments or result that keeps what it holds inside itself, so
// queuing work never reaches for the heap. A callable whose captures do not fit the storage is
// refused when compiled, not moved to the heap behind the caller's back: the caller decides.
// An empty function pointer or std::function makes an empty InlineFunction.
template <std::size_t Capacity>
class InlineFunction {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // Whether a callable of this type can be held.
    template <class F>
    static constexpr bool fits = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                 std::is_nothrow_move_constructible_v<F>;

    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: implicit, like std::function

    template <class F, class Callable = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<Callable, InlineFunction> && std::is_invocable_v<Callable&>>>
    InlineFunction(F&& callable) {  // NOLINT: implicit, so a lambda can be passed where one is expected
        static_assert(sizeof(Callable) <= Capacity, "the callable's captures do not fit the inline storage");
        static_assert(alignof(Callable) <= alignof(std::max_align_t), "the callable needs a stricter alignment");
        static_assert(std::is_nothrow_move_constructible_v<Callable>, "the callable must move without throwing");
        if (isEmptyCallable(callable)) return;
        ::new (static_cast<void*>(_storage)) Callable(std::forward<F>(callable));
        _operations = &operationsFor<Callable>;
    }

    InlineFunction(InlineFunction&& other) noexcept { takeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const noexcept { return _operations != nullptr; }

    // Calling an empty one does nothing.
    void operator()() {
        if (_operations) _operations->call(_storage);
    }

    void reset() noexcept {
        if (const Operations* operations = std::exchange(_operations, nullptr)) operations->destroy(_storage);
    }

private:
    struct Operations {
        void (*call)(void* storage);
        // Moves the callable into the other storage and ends it in this one.
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template <class Callable>
    static constexpr Operations operationsFor{
        [](void* storage) { (*std::launder(static_cast<Callable*>(storage)))(); },
        [](void* from, void* to) noexcept {
            Callable* source = std::launder(static_cast<Callable*>(from));
            ::new (to) Callable(std::move(*source));
            source->~Callable();
        },
        [](void* storage) noexcept { std::launder(static_cast<Callable*>(storage))->~Callable(); },
    };

    void takeFrom(InlineFunction& other) noexcept {
        if (!other._operations) return;
        other._operations->relocate(other._storage, _storage);
        _operations = std::exchange(other._operations, nullptr);
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    const Operations* _operations = nullptr;
};

}  // namespace engine
