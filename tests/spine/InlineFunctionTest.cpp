#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "spine/InlineFunction.h"

namespace {

using Holder = spine::InlineFunction<int(int), 32>;

// A callable that could throw while it moves: kept on the heap, where moving it moves a pointer.
struct ThrowingMove {
    ThrowingMove() = default;
    ThrowingMove(const ThrowingMove&) = default;
    ThrowingMove(ThrowingMove&&) noexcept(false) {}
    int operator()(int value) const { return value; }
};

// Each callable counts its own calls and holds `token`, so that copies show their own state and
// the token's use count shows what is still held.
auto smallCallable(const std::shared_ptr<int>& token) {
    return [token, calls = 0](int value) mutable { return value * 10 + ++calls; };
}
auto largeCallable(const std::shared_ptr<int>& token) {
    return [token, calls = 0, padding = std::array<char, 64>{}](int value) mutable {
        return value * 10 + ++calls + padding[0];
    };
}

template <class Make>
void checkValueSemantics(Make make, bool keptInside) {
    auto token = std::make_shared<int>(0);
    {
        auto callable = make(token);
        EXPECT_EQ(Holder::keepsInside<decltype(callable)>(), keptInside);
        Holder original = callable;
        EXPECT_EQ(original(1), 11);
        Holder copy = original;  // its own count from here on
        EXPECT_EQ(copy(1), 12);
        EXPECT_EQ(original(2), 22);
        Holder moved = std::move(original);
        EXPECT_FALSE(original);  // NOLINT: the moved-from holder is empty
        EXPECT_EQ(moved(3), 33);
        copy = moved;
        EXPECT_EQ(copy(0), 4);
        copy = nullptr;
        EXPECT_FALSE(copy);
        EXPECT_EQ(token.use_count(), 3);  // the token, the callable and `moved`
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(InlineFunctionTest, SmallAndLargeCallablesCopyMoveAndLetGoAsStdFunctionDoes) {
    {
        SCOPED_TRACE("small");
        checkValueSemantics([](const std::shared_ptr<int>& token) { return smallCallable(token); }, true);
    }
    {
        SCOPED_TRACE("large");
        checkValueSemantics([](const std::shared_ptr<int>& token) { return largeCallable(token); }, false);
    }
    EXPECT_FALSE(Holder::keepsInside<ThrowingMove>());
    Holder throwing = ThrowingMove();
    Holder movedThrowing = std::move(throwing);
    EXPECT_EQ(movedThrowing(7), 7);
}

TEST(InlineFunctionTest, EmptySourcesGiveAnEmptyHolder) {
    EXPECT_FALSE(Holder());
    EXPECT_FALSE(Holder(nullptr));
    EXPECT_FALSE(Holder(std::function<int(int)>()));
    int (*none)(int) = nullptr;
    EXPECT_FALSE(Holder(none));
    EXPECT_THROW(Holder()(1), std::bad_function_call);

    EXPECT_EQ(Holder(std::function<int(int)>([](int value) { return -value; }))(4), -4);
    int (*negate)(int) = [](int value) { return -value; };
    EXPECT_EQ(Holder(negate)(5), -5);
}

}  // namespace
