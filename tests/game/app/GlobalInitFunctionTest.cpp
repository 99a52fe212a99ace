#include "app/GlobalInitFunction.h"
#include "app/Singleton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A registry as the factories keep theirs: a function-local static, usable from any static
// initialiser whatever the order in which files are loaded.
std::vector<int>& registeredTypes() {
    static std::vector<int> types;
    return types;
}

class CountingService : public Singleton<CountingService> {
public:
    int uses = 0;
};

const GlobalInitFunction registerAtLoad([] {
    registeredTypes().push_back(42);
    ++CountingService::getInstance()->uses;
});

TEST(GlobalInitFunctionTest, StaticRegistrationsRanBeforeTheTests) {
    EXPECT_EQ(registeredTypes(), std::vector<int>{42});
    EXPECT_EQ(CountingService::getInstance()->uses, 1);
    EXPECT_EQ(Singleton<CountingService>::_singleton, CountingService::getInstance());
}

TEST(GlobalInitFunctionTest, RunsItsCallableOnceAtOnceAndIgnoresAnEmptyOne) {
    int runs = 0;
    GlobalInitFunction once([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    GlobalInitFunction empty{std::function<void()>()};
    EXPECT_EQ(runs, 1);
}

}  // namespace
