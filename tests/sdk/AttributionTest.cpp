/*
 * Checks the attribution module through its static calls: when start accepts a config, what is
 * recorded, and what reaches the log file.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "sdk/attribution/Attribution.h"
#include "tests/support/TestEngine.h"

using namespace attribution;

namespace {
// The module keeps its state in statics, which outlive a test, so it is reset on both sides of
// each one.
class AttributionTest : public ::testing::Test {
protected:
    void SetUp() override { Attribution::resetForTesting(); }
    void TearDown() override { Attribution::resetForTesting(); }
    testing_support::TestEngine engine;
};
}  // namespace

TEST_F(AttributionTest, StartsOnceWithAValidTokenAndRecordsRevenue) {
    AdRevenue early(kAdRevenueSourceAdMob);
    early.setRevenue(1.0, "USD");
    Attribution::trackAdRevenue(early);  // before start: dropped
    // Neither a token of five characters nor an unknown environment starts the module, and a
    // refused start does not block the valid one below.
    EXPECT_FALSE(Attribution::start(Config("short", kEnvironmentProduction)));
    EXPECT_FALSE(Attribution::start(Config("abcdefghijkl", "staging")));

    Config config("abcdefghijkl", kEnvironmentProduction, true);
    config.setLogLevel(LogLevel::Suppress);
    EXPECT_TRUE(Attribution::start(config));
    // A second start with the same valid config is refused.
    EXPECT_FALSE(Attribution::start(config));
    EXPECT_EQ(Attribution::logLevel(), LogLevel::Suppress);
    Attribution::onPause();
    EXPECT_TRUE(Attribution::isPaused());
    Attribution::onResume();
    AdRevenue revenue(kAdRevenueSourceAdMob);
    revenue.setRevenue(1.5, "EUR");
    Attribution::trackAdRevenue(revenue);

    const std::vector<Record> records = Attribution::records();
    // Four entries match one start, a pause, a resume and one revenue. The early revenue and the
    // three refused starts leave none.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, "start");
    EXPECT_EQ(records[0].detail, "production");
    EXPECT_EQ(records[3].kind, "ad_revenue");
    EXPECT_EQ(records[3].detail, "admob_sdk");
    EXPECT_DOUBLE_EQ(records[3].amount, 1.5);
    EXPECT_EQ(records[3].currency, "EUR");

    const std::string log =
        engine::FileUtils::getInstance().getStringFromFile(engine.writablePath() + Attribution::kLogFileName);
    EXPECT_EQ(log.find("abcdefghijkl"), std::string::npos) << "the token is never written in full";
    EXPECT_NE(log.find("\"revenue\":1.5"), std::string::npos);
}

// Without the third argument set to true, a wish for Suppress falls back to Info.
TEST_F(AttributionTest, SuppressNeedsTheConfigsPermission) {
    Config config("abcdefghijkl", kEnvironmentSandbox, false);
    config.setLogLevel(LogLevel::Suppress);
    EXPECT_EQ(config.effectiveLogLevel(), LogLevel::Info);
}
