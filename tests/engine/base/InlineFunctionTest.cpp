#include "engine/base/InlineFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Work = engine::InlineFunction<64>;

// Counts how many of its copies are alive, so a test can see when the held captures end.
struct Tracked {
    explicit Tracked(int* alive) : alive(alive) { ++*alive; }
    Tracked(Tracked&& other) noexcept : alive(other.alive) { ++*alive; }
    Tracked(const Tracked& other) : alive(other.alive) { ++*alive; }
    ~Tracked() { --*alive; }
    int* alive;
};

TEST(InlineFunctionTest, EmptyUntilGivenACallableAndEmptyFromEmptyStandardCallables) {
    Work none;
    EXPECT_FALSE(none);
    none();  // calling an empty one does nothing

    Work fromNull(nullptr);
    EXPECT_FALSE(fromNull);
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
        Work sixth([mark = Tracked(&alive)] {});
    }
    EXPECT_EQ(alive, 0) << "destruction ends what is held";
}

TEST(InlineFunctionTest, AMutableCallableKeepsItsStateAndMoveOnlyCapturesAreHeld) {
    int seen = 0;
    Work counter([count = 0, &seen]() mutable { seen = ++count; });
    counter();
    counter();
    EXPECT_EQ(seen, 2);

    auto owned = std::make_unique<int>(7);
    int read = 0;
    Work takesOwnership([owned = std::move(owned), &read] { read = *owned; });
    Work moved(std::move(takesOwnership));
    moved();
    EXPECT_EQ(read, 7);

    static_assert(Work::fits<std::function<void()>>, "a std::function fits beside an owner reference");
    struct Large {
        char bytes[65];
        void operator()() const {}
    };
    static_assert(!Work::fits<Large>, "captures larger than the storage are refused when compiled");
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

}  // namespace
