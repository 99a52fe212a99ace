/*
 * Exercises the engine log through a capture that collects its errors. An unreadable file is
 * reported once per path, with path and reason, until the list of reported files is forgotten, and
 * a message below the current level is never delivered.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include "tests/support/LogCapture.h"

namespace {

TEST(LogTest, AnUnreadableFileIsNamedOnceAsAnErrorWithItsReason) {
    testing_support::LogCapture log;
    engine::log::unreadableFile("configs/scenes.json", "not valid JSON");
    engine::log::unreadableFile("configs/scenes.json", "not valid JSON");
    engine::log::unreadableFile("configs/quests.json", "its top level is not an object");

    const std::vector<std::string> errors = log.errors();
    // Three calls name two paths, so two errors remain: the repeat for scenes.json is dropped.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("configs/scenes.json"), std::string::npos);
    EXPECT_NE(errors[0].find("not valid JSON"), std::string::npos);
    EXPECT_NE(errors[1].find("configs/quests.json"), std::string::npos);

    engine::log::forgetReportedFiles();
    engine::log::unreadableFile("configs/scenes.json", "not valid JSON");
    // The capture still holds the first report, so the new one makes two.
    EXPECT_EQ(log.errorsNaming("configs/scenes.json").size(), 2u) << "a fresh list reports it again";
}

TEST(LogTest, MessagesBelowTheThresholdNeverReachTheSink) {
    testing_support::LogCapture log;
    engine::log::setLevel(engine::log::Level::Silent);
    engine::log::unreadableFile("configs/scenes.json", "not valid JSON");
    engine::log::setLevel(engine::log::Level::Warning);
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
