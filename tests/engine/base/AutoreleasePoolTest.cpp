/*
 * Checks that one drain of the autorelease pool also releases what is handed to it during that
 * drain. Only the head of a three-object chain starts in the pool; each destructor hands over the
 * next object, so a single clear() has to end all three.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"

namespace {

// Counts its destruction; going, it hands `next` to the pool and may drain the pool itself.
class Chained : public engine::Ref {
public:
    Chained(int& destroyed, engine::Ref* next, bool drainsThePool)
        : _destroyed(destroyed), _next(next), _drainsThePool(drainsThePool) {}
    ~Chained() override {
        ++_destroyed;
        if (_next) _next->autorelease();
        if (_drainsThePool) engine::AutoreleasePool::getInstance().clear();
    }

private:
    int& _destroyed;
    engine::Ref* _next;
    bool _drainsThePool;
};

TEST(AutoreleasePoolTest, WhatReleasesHandToThePoolGoesInTheSameDrainFrameAfterFrame) {
    engine::AutoreleasePool& pool = engine::AutoreleasePool::getInstance();
    pool.clear();
    // The middle round nests a clear() inside the running one; the plain round after it shows the
    // pool still drains normally.
    for (const bool drainsThePool : {false, true, false}) {
        SCOPED_TRACE(drainsThePool);
        int destroyed = 0;
        auto* last = new Chained(destroyed, nullptr, false);
        auto* middle = new Chained(destroyed, last, drainsThePool);
        (new Chained(destroyed, middle, false))->autorelease();
        EXPECT_EQ(pool.size(), 1u);
        pool.clear();
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(pool.size(), 0u);
    }
}

}  // namespace
