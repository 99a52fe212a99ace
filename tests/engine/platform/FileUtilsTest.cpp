#include <gtest/gtest.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(FileUtils, SearchPathsInOrderAfterTheRoot) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    engine.writeResource("maps/stage.tmx", "maps");
    engine.writeResource("images/stage.tmx", "images");
    engine.writeResource("stage.tmx", "root");
    files.addSearchPath("maps");
    files.addSearchPath("images");
    EXPECT_EQ(files.getStringFromFile("stage.tmx"), "root");
    files.removeFile(engine.resourceRoot() + "stage.tmx");
    EXPECT_EQ(files.getStringFromFile("stage.tmx"), "maps");
    EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
    EXPECT_EQ(files.getStringFromFile("missing.png"), "");
    EXPECT_TRUE(files.getDataFromFile("missing.png").empty());
}

TEST(FileUtils, AFileRemovedBehindTheCacheIsNoLongerFound) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    engine.writeResource("maps/test.tmx", "downloaded");
    ASSERT_TRUE(files.isFileExist("maps/test.tmx"));
    std::remove((engine.resourceRoot() + "maps/test.tmx").c_str());  // not through the file utilities
    EXPECT_FALSE(files.isFileExist("maps/test.tmx"));
    EXPECT_EQ(files.fullPathForFilename("maps/test.tmx"), "");
}

TEST(FileUtils, WritesAreWholeAndTheWritableFolderEndsWithASeparator) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    const std::string folder = files.getWritablePath();
    ASSERT_EQ(folder.back(), '/');
    const std::string path = folder + "nested/save.json";
    ASSERT_TRUE(files.writeStringToFile("{\"a\":1}", path));
    ASSERT_TRUE(files.writeStringToFile("{\"a\":2}", path));
    EXPECT_EQ(files.getStringFromFile(path), "{\"a\":2}");
    EXPECT_EQ(files.listFiles(folder + "nested"),
              (std::vector<std::string>{"save.json"}));  // no temporaries left
    EXPECT_TRUE(files.renameFile(folder + "nested", "save.json", "old.json"));
    EXPECT_FALSE(files.isFileExist(path));
    EXPECT_FALSE(files.writeStringToFile("x", ""));
}
