/*
 * Pins down how engine::InlineFunction holds, moves, copies and ends a callable, using a void()
 * holder with 64 bytes of room and an int(int) holder with 32. Captures carry the evidence out:
 * Tracked counts its live copies, and a shared token's use count tells how many callables still
 * hold it. The same value checks run on a callable that fits inside and on one kept on the heap,
 * so both kinds of storage must behave alike. Empty sources and a queue that grows while one of
 * its entries runs cover the edges.
 */
#include "engine/base/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Work = engine::InlineFunction<void(), 64>;

// Counts how many of its copies are alive, so a test can see when the held captures end.
struct Tracked {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    // A moved-from object counts as alive until its own destructor runs, so a move raises the
    // count by one and it falls back when the source is destroyed.
    Tracked(Tracked&& other) noexcept : alive(other.alive) { ++*alive; }
    Tracked(const Tracked& other) : alive(other.alive) { ++*alive; }
    ~Tracked() { --*alive; }
    int* alive;
};

TEST(InlineFunctionTest, EmptyUntilGivenACallableAndEmptyFromEmptyStandardCallables) {
    Work none;
    EXPECT_FALSE(none);
    EXPECT_THROW(none(), std::bad_function_call) << "as std::function";

    Work fromNull(nullptr);
    EXPECT_FALSE(fromNull);
    // The argument is a real object that merely holds nothing, so the holder has to test its
    // value; the same goes for the null function pointer below.
    Work fromEmptyFunction(std::function<void()>{});
    EXPECT_FALSE(fromEmptyFunction);
    void (*noPointer)() = nullptr;
    Work fromNullPointer(noPointer);
    EXPECT_FALSE(fromNullPointer);

    int calls = 0;
    Work fromFunction(std::function<void()>([&calls] { ++calls; }));
    ASSERT_TRUE(fromFunction);
    fromFunction();
    fromFunction();
    EXPECT_EQ(calls, 2) << "a held callable may run more than once";
}

TEST(InlineFunctionTest, MovingCarriesTheCapturesAndLeavesTheSourceEmpty) {
    std::vector<std::string> heard;
    int alive = 0;
    {
        Work first([&heard, text = std::string("a text longer than any small-string buffer"), mark = Tracked(&alive)] {
            heard.push_back(text);
        });
        EXPECT_EQ(alive, 1);

        Work second(std::move(first));
        EXPECT_FALSE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(alive, 1) << "moved, not copied";

        Work third;
        third = std::move(second);
        EXPECT_FALSE(second);
        third();
        EXPECT_EQ(heard, std::vector<std::string>{"a text longer than any small-string buffer"});

        // Assigning over a held callable ends the old one.
        third = Work([&heard] { heard.push_back("replacement"); });
        EXPECT_EQ(alive, 0);
        third();
        EXPECT_EQ(heard.back(), "replacement");

        Work fourth([mark = Tracked(&alive)] {});
        EXPECT_EQ(alive, 1);
        fourth = nullptr;
        EXPECT_FALSE(fourth);
        EXPECT_EQ(alive, 0);

        Work fifth([mark = Tracked(&alive)] {});
        fifth.reset();
        EXPECT_EQ(alive, 0);
        // Left holding its capture on purpose, so that only the end of the scope can bring the
        // count back to 0.
        Work sixth([mark = Tracked(&alive)] {});
    }
    EXPECT_EQ(alive, 0) << "destruction ends what is held";
}

TEST(InlineFunctionTest, AMutableCallableKeepsItsStateAndLargeCapturesStillWork) {
    int seen = 0;
    // The count lives in the held closure: two calls through the same holder give 1, then 2.
    Work counter([count = 0, &seen]() mutable { seen = ++count; });
    counter();
    counter();
    EXPECT_EQ(seen, 2);

    static_assert(Work::keepsInside<std::function<void()>>(), "a std::function fits beside an owner reference");
    struct Large {
        char bytes[65] = {};
        int* seen;
        void operator()() const { ++*seen; }
    };
    static_assert(!Work::keepsInside<Large>(), "captures larger than the room are kept on the heap");
    // The move must carry over the `seen` pointer: one call takes the value from the 2 left by the
    // counter to 3.
    Work large(Large{{}, &seen});
    Work moved(std::move(large));
    moved();
    EXPECT_EQ(seen, 3);
}

TEST(InlineFunctionTest, AQueueOfThemRunsInOrderWhileTheQueueGrowsUnderTheRunningOne) {
    std::vector<Work> queue;
    std::vector<int> order;
    queue.emplace_back([&] {
        order.push_back(1);
        // The list reallocates while this one runs: it was taken out first.
        for (int i = 0; i < 20; ++i) queue.emplace_back([&order, i] { order.push_back(100 + i); });
    });
    queue.emplace_back([&order] { order.push_back(2); });
    // Index and size are read afresh on each pass because the first entry grows the queue from 2
    // to 22; an iterator would dangle once the vector reallocates.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        Work entry = std::move(queue[i]);
        entry();
    }
    ASSERT_EQ(order.size(), 22u);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 100);
    EXPECT_EQ(order[21], 119);
}

// ---- with arguments and a result, copied as std::function is

using Holder = engine::InlineFunction<int(int), 32>;

// A callable that could throw while it moves: kept on the heap, where moving it moves a pointer.
struct ThrowingMove {
    ThrowingMove() = default;
    // Declaring a move constructor suppresses the implicit copy and default constructors, so both
    // are spelled out.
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
    // The 64 bytes of padding exceed the holder's 32. They are all zero, so adding the first one
    // leaves the results equal to those of the small callable.
    return [token, calls = 0, padding = std::array<char, 64>{}](int value) mutable {
        return value * 10 + ++calls + padding[0];
    };
}

// The last digit of each result is the call count of the callable that ran. The copy is taken
// after one call, so its next call gives 12, while the original's own second call gives 22. The
// move carries that count along, hence 33, and assigning `moved` to `copy` replaces the old count
// with 3, so the next call gives 4.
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
        // Drops the copy's share of the token; otherwise the use count below would be 4.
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
    // A lambda without captures converts to a plain function pointer, which tests a pointer that
    // is not null.
    int (*negate)(int) = [](int value) { return -value; };
    EXPECT_EQ(Holder(negate)(5), -5);
}

}  // namespace
