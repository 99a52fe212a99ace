/*
 * Checks the wallet's counters, the analytics and menu refresh that go with currency, two
 * formatting helpers and the way back to the main menu. The counter tests walk one table of store
 * key, spend, earn and read functions, so the same rules are applied to each count. Wallet and
 * save store are shared state: a test writes the store first and then calls Commons::init, which
 * takes the counts from it. Screens are made through replaceable hooks, which the fixture empties
 * before a test and restores after it.
 */
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Widget.h"
#include "sdk/cloud/Analytics.h"
#include "src/ui/BaseLayer.h"
#include "tests/game/progression/ProgressionFixture.h"

#include <functional>
#include <limits>

using namespace progression_tests;

namespace {

// A refused use returns -1, while a refused add returns the unchanged count, so the two need
// different checks.
struct CountCase {
    const char* name;
    SaveKey key;
    std::function<int(int)> use;
    std::function<int(int)> add;
    std::function<int()> get;
};

const std::vector<CountCase>& countCases() {
    static const std::vector<CountCase> cases{
        {"gold", SaveKey::GOLD, Commons::useGold, Commons::addGold, Commons::getCurrentGold},
        {"gems", SaveKey::GEM, Commons::useGem, Commons::addGem, Commons::getCurrentGem},
        {"checkpoints", SaveKey::CHECKPOINTS, Commons::useCheckPoint, Commons::addCheckPoint,
         Commons::getCheckPoint},
        {"immortals", SaveKey::IMMORTALS, Commons::useImmortal, Commons::addImmortal, Commons::getImmortal},
        {"boosters", SaveKey::SPEED_BOOSTERS, Commons::useBoosterQuickly, Commons::addBoosterQuickly,
         Commons::getBoosterQuickly},
        {"time stops", SaveKey::TIME_STOPS, Commons::useTimeStop, Commons::addTimeStop, Commons::getTimeStop},
        {"bombs", SaveKey::BOMBS, Commons::useBomb, Commons::addBomb, Commons::getBomb},
    };
    return cases;
}

// Counts over the whole log, so a total that stays at 1 after further calls means that they logged
// nothing new.
std::size_t eventCount(const std::string& name) {
    std::size_t count = 0;
    for (const auto& event : cloud::analytics::loggedEvents()) count += event.name == name ? 1 : 0;
    return count;
}

class NamedScreen : public BaseLayer {
public:
    static NamedScreen* create(const std::string& name) {
        return engine::createAutoreleasedWith<NamedScreen>([&](NamedScreen* screen) {
            screen->name = name;
            return screen->init(200.0f);
        });
    }
    std::string getSceneName() const override { return name; }
    std::string name;
};

// The menu screens install their hooks at library load; each case here puts its own in their
// place and gives the installed ones back.
class CommonsTest : public ProgressionTest {
protected:
    // The hooks are copied in the initialiser list, before the body replaces the live set with an
    // empty one.
    CommonsTest() : _installed(Commons::menuScreens()) { Commons::menuScreens() = Commons::MenuScreens{}; }
    // Runs before the base destructor, so hooks that capture a test's locals are gone before
    // resetModel touches the managers.
    ~CommonsTest() override { Commons::menuScreens() = _installed; }

private:
    Commons::MenuScreens _installed;
};

}  // namespace

TEST_F(CommonsTest, EveryCountStaysWithinItsLimitsAndWritesThrough) {
    for (const CountCase& count : countCases()) {
        SCOPED_TRACE(count.name);
        // The rows share one wallet; resetting and loading again keeps the previous row's state
        // out of this one.
        Commons::resetForTesting();
        store()->setInt(count.key, 100);
        Commons::init();
        ASSERT_EQ(count.get(), 100);

        EXPECT_EQ(count.use(101), -1);
        EXPECT_EQ(count.use(-5), -1) << "a negative spend would be an earning";
        EXPECT_EQ(count.add(-5), 100) << "a negative earning would be a spend";
        EXPECT_EQ(store()->getInt(count.key), 100);
        EXPECT_EQ(count.use(100), 0);
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(store()->getInt(count.key, -1), 0);

        EXPECT_EQ(count.add(Commons::kMaxCount - 47), Commons::kMaxCount - 47);
        // From kMaxCount - 47, adding 48 would end at kMaxCount + 1. The whole amount is refused
        // rather than cut down to the 47 that fit.
        EXPECT_EQ(count.add(48), Commons::kMaxCount - 47) << "past the limit";
        EXPECT_EQ(store()->getInt(count.key), Commons::kMaxCount - 47);
        EXPECT_EQ(count.add(47), Commons::kMaxCount) << "exactly the limit is accepted";
        EXPECT_EQ(store()->getInt(count.key), Commons::kMaxCount);
        EXPECT_EQ(count.get(), Commons::kMaxCount);
    }
}

TEST_F(CommonsTest, ACountStoredBelowZeroCanStillBeEarned) {
    for (const CountCase& count : countCases()) {
        SCOPED_TRACE(count.name);
        Commons::resetForTesting();
        store()->setInt(count.key, -5);
        Commons::init();
        // A result of 10 would mean that the stored -5 had been raised to 0 on loading.
        EXPECT_EQ(count.add(10), 5);
        EXPECT_EQ(store()->getInt(count.key), 5);
    }
    Commons::resetForTesting();
    store()->setInt(SaveKey::GOLD, std::numeric_limits<int>::min());
    Commons::init();
    // Here -1 is a sum, not a refusal, since a refused add would return the lowest int:
    // -2147483648 + 2147483647 = -1. The room left, kMaxCount minus the count, does not fit in an
    // int here, so a limit check must not compute it that way.
    EXPECT_EQ(Commons::addGold(Commons::kMaxCount), -1);
}

TEST_F(CommonsTest, OnlyCurrencyChangesReportAndRefreshTheMenu) {
    startAnalytics(R"({"earn_virtual_currency": true, "spend_virtual_currency": true})");
    int refreshes = 0;
    // The hook refers to a local, so it may be called only while this test body runs.
    Commons::menuScreens().updateCoins = [&] { ++refreshes; };
    store()->setInt(SaveKey::GOLD, 100);
    Commons::init();

    EXPECT_EQ(Commons::useGold(101), -1);
    EXPECT_EQ(Commons::addGold(-1), 100);
    EXPECT_EQ(eventCount("spend_virtual_currency") + eventCount("earn_virtual_currency"), 0u);
    EXPECT_EQ(refreshes, 0) << "refused changes refresh nothing";

    Commons::useGold(40);
    Commons::addGem(7);
    EXPECT_EQ(eventCount("spend_virtual_currency"), 1u);
    EXPECT_EQ(eventCount("earn_virtual_currency"), 1u);
    EXPECT_EQ(refreshes, 2);

    for (const CountCase& count : countCases()) {
        if (count.key == SaveKey::GOLD || count.key == SaveKey::GEM) continue;
        // Adding first gives the spend a balance to draw on, so both calls are real changes and
        // not refusals.
        count.add(3);
        count.use(1);
    }
    EXPECT_EQ(eventCount("spend_virtual_currency"), 1u) << "items are not currency";
    EXPECT_EQ(eventCount("earn_virtual_currency"), 1u);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(CommonsTest, AnalyticsReadsTheWalletsGoldOnceInitialised) {
    // The fixture clears the gold reader and this test sets none, so the 321 in the event has to
    // come by way of the initialised wallet.
    store()->setInt(SaveKey::GOLD, 321);
    Commons::init();
    startAnalytics(R"({"save_me_btn_dialog_ev": true})");
    Analytics::Event::saveMe("btn_gold");
    bool reported = false;
    for (const auto& event : cloud::analytics::loggedEvents()) {
        reported = reported ||
                   event.parameter("btn_dialog_save_me_ev_total_golds") == cloud::Variant(std::int64_t(321));
    }
    EXPECT_TRUE(reported);
}

TEST_F(CommonsTest, SeparatorsAndAnalyticLevels) {
    const std::vector<std::pair<std::string, std::string>> texts{
        {"0", "0"},
        {"999", "999"},
        {"1000", "1,000"},
        {"100000", "100,000"},
        {"12345678", "12,345,678"},
        // Only the whole part is grouped, and the sign is not a digit.
        {"250.7", "250.7"},
        {"1234.5", "1,234.5"},
        {"1234567.25", "1,234,567.25"},
        {"-100", "-100"},
        {"-1234", "-1,234"},
        {"-123456", "-123,456"},
        {"", ""}};
    for (const auto& [digits, expected] : texts) {
        // convertString changes its argument, so it gets a copy and the table stays intact.
        std::string text = digits;
        EXPECT_EQ(Commons::convertString(text), expected);
        EXPECT_EQ(text, expected) << "the argument itself is changed";
    }
    // Eight stages make a zone, and both are numbered from 1 in the result: (index / 8 + 1) * 100
    // + index % 8 + 1. Index 23 gives 300 + 8 = 308.
    const std::vector<std::pair<int, int>> levels{{0, 101}, {7, 108}, {8, 201}, {23, 308}, {55, 708}};
    for (const auto& [index, level] : levels)
        EXPECT_EQ(Commons::convertToAnalyticLevel(index), level) << index;
}

TEST_F(CommonsTest, HomeSequenceEndsOnTheMainMenuWithHardModeOff) {
    LayerManager* stack = LayerManager::getInstance();
    stack->setScene(engine.scene());
    std::function<void()> loadingDone;
    Commons::menuScreens().createLoadingToMenu = [&](std::function<void()> done) -> BaseLayer* {
        // Keeping the callback lets the test stop while the loading screen is up and finish the
        // loading by hand.
        loadingDone = std::move(done);
        return NamedScreen::create("Loading");
    };
    Commons::menuScreens().createMainLayer = [] { return NamedScreen::create("Main"); };
    stack->setLayer(NamedScreen::create("Game"));
    settings().setBoolForKey(Commons::kHardModeSetting, true);

    // Ads are not started, so no interstitial shows and the sequence goes on at once.
    Commons::showAdBeforeHome();
    ASSERT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(stack->getTopLayer()->getSceneName(), "Loading");
    // The fallback is the opposite of the expected value, here and in the checks below, so a
    // missing setting cannot pass for a stored one.
    EXPECT_TRUE(settings().getBoolForKey(Commons::kHardModeSetting, false))
        << "hard mode ends with the loading";

    // Calling an empty std::function throws, so the test stops here if the hook was never given a
    // callback.
    ASSERT_TRUE(loadingDone);
    loadingDone();
    ASSERT_EQ(stack->getLayerCount(), 1u);
    EXPECT_EQ(stack->getTopLayer()->getSceneName(), "Main");
    EXPECT_FALSE(settings().getBoolForKey(Commons::kHardModeSetting, true));

    // Without a loading screen the player still gets home.
    Commons::menuScreens().createLoadingToMenu = nullptr;
    stack->setLayer(NamedScreen::create("Game"));
    settings().setBoolForKey(Commons::kHardModeSetting, true);
    Commons::showAdBeforeHome();
    EXPECT_EQ(stack->getTopLayer()->getSceneName(), "Main");
    EXPECT_FALSE(settings().getBoolForKey(Commons::kHardModeSetting, true));
}
