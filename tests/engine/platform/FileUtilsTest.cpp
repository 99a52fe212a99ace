/*
 * Checks how FileUtils finds, writes and renames files, using real files in the folders of a
 * TestEngine. FileUtils is a shared instance that remembers lookups, so the tests change files
 * both through it and behind its back and then ask again. Each test creates its TestEngine before
 * it touches FileUtils.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/TestEngine.h"

using namespace engine;

// The same name exists in three places with different contents, so the text that comes back tells
// which place won: the root first, then the search paths in the order they were added.
TEST(FileUtils, SearchPathsInOrderAfterTheRoot) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    engine.writeResource("maps/stage.tmx", "maps");
    engine.writeResource("images/stage.tmx", "images");
    engine.writeResource("stage.tmx", "root");
    files.addSearchPath("maps");
    files.addSearchPath("images");
    EXPECT_EQ(files.getStringFromFile("stage.tmx"), "root");
    // Removing the winner through FileUtils must also drop the remembered path, so the next read
    // falls through to "maps".
    files.removeFile(engine.resourceRoot() + "stage.tmx");
    EXPECT_EQ(files.getStringFromFile("stage.tmx"), "maps");
    EXPECT_EQ(files.fullPathForFilename("missing.png"), "");
    // Reading a missing file gives an empty result, so contents alone cannot tell a missing file
    // from an empty one.
    EXPECT_EQ(files.getStringFromFile("missing.png"), "");
    EXPECT_TRUE(files.getDataFromFile("missing.png").empty());
}

TEST(FileUtils, AFileRemovedBehindTheCacheIsNoLongerFound) {
    testing_support::TestEngine engine;
    FileUtils& files = FileUtils::getInstance();
    engine.writeResource("maps/test.tmx", "downloaded");
    // This successful lookup comes first so that there is a found path to go stale.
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
    // The second write goes over an existing file and must replace all of it. The first one also
    // shows that the missing folder "nested" is created.
    ASSERT_TRUE(files.writeStringToFile("{\"a\":2}", path));
    EXPECT_EQ(files.getStringFromFile(path), "{\"a\":2}");
    EXPECT_EQ(files.listFiles(folder + "nested"),
              (std::vector<std::string>{"save.json"}));  // no temporaries left
    // This form takes a folder and two names inside it; the two-argument form used further down
    // takes full paths.
    EXPECT_TRUE(files.renameFile(folder + "nested", "save.json", "old.json"));
    EXPECT_FALSE(files.isFileExist(path));
    EXPECT_FALSE(files.writeStringToFile("x", ""));
}

// A name looked for and not found is remembered as missing, until the lookup changes in a way
// that could bring it: each of these makes it found, at the right place.
TEST(FileUtils, AMissingNameIsFoundOnceAChangeOfTheLookupCanBringIt) {
    struct Case {
        const char* name;
        // Puts the file "sfx_hit.mp3" where the lookup will find it; returns the folder (under
        // the test's base) it now lies in, relative to the resource root unless absolute.
        std::function<std::string(testing_support::TestEngine&)> bring;
    };
    const Case cases[] = {
        {"written here",
         [](testing_support::TestEngine& engine) {
             // Writing through FileUtils is enough to make the name findable again, without a
             // purge.
             FileUtils::getInstance().writeStringToFile("x", engine.resourceRoot() + "sfx_hit.mp3");
             return engine.resourceRoot();
         }},
        {"renamed into place here",
         [](testing_support::TestEngine& engine) {
             FileUtils& files = FileUtils::getInstance();
             // The file is first written under another name, so it is the rename that has to clear
             // the remembered miss.
             files.writeStringToFile("x", files.getWritablePath() + "download.part");
             files.renameFile(files.getWritablePath() + "download.part", engine.resourceRoot() + "sfx_hit.mp3");
             return engine.resourceRoot();
         }},
        {"a search path added",
         [](testing_support::TestEngine& engine) {
             engine.writeResource("sounds/sfx_hit.mp3", "x");
             FileUtils::getInstance().addSearchPath("missing");  // a folder that does not help
             // Asking here records the miss again under the changed search paths, so the next
             // added path must clear it a second time.
             EXPECT_FALSE(FileUtils::getInstance().isFileExist("sfx_hit.mp3"));
             FileUtils::getInstance().addSearchPath("sounds");
             return engine.resourceRoot() + "sounds/";
         }},
        {"another resource root",
         [](testing_support::TestEngine& engine) {
             engine.writeResource("pack2/sfx_hit.mp3", "x");
             // Passed without a trailing separator, yet the path found below must have one between
             // folder and name.
             FileUtils::getInstance().setResourceRoot(engine.resourceRoot() + "pack2");
             return engine.resourceRoot() + "pack2/";
         }},
        {"copied by other means, then the cache purged",
         [](testing_support::TestEngine& engine) {
             std::ofstream(engine.resourceRoot() + "sfx_hit.mp3") << "x";
             // The stream above bypasses FileUtils, which still holds the name as missing; the
             // purge makes it look at the disk again.
             FileUtils::getInstance().purgeCachedEntries();
             return engine.resourceRoot();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a search path or root set by one case does not help the
        // next.
        testing_support::TestEngine engine;
        FileUtils& files = FileUtils::getInstance();
        // Holds old text so that the check below proves a failed lookup clears it.
        std::string found = "stale";
        EXPECT_FALSE(files.findFullPath("sfx_hit.mp3", found));
        EXPECT_EQ(found, "");
        EXPECT_FALSE(files.isFileExist("sfx_hit.mp3"));  // asked again: still missing
        const std::string folder = c.bring(engine);
        EXPECT_TRUE(files.isFileExist("sfx_hit.mp3"));
        EXPECT_TRUE(files.findFullPath("sfx_hit.mp3", found));
        // The exact path is compared, as a file found in the wrong folder would still pass the
        // existence check.
        EXPECT_EQ(found, folder + "sfx_hit.mp3");
        EXPECT_EQ(files.fullPathForFilename("sfx_hit.mp3"), found);
    }
}
