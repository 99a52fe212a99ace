/*
 * Runs LanguageManager against small XML files written by the harness and checks which language it
 * picks, where a string comes from and how the language list is searched. A test sets the device
 * language and the stored setting first and then calls init, which settles the current language
 * from them. From there setCurrent changes the language while the device strings stay as init
 * loaded them. The manager is a singleton and the device state is global, so both are reset around
 * each test.
 */
#include "core/LanguageManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Value;
using engine::ValueVector;

namespace {

std::string resources(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n" + entries + "</resources>\n";
}

// Keeps the order of the entries, so comparing the result checks the order of a list as well as
// its members.
std::vector<std::string> keysOf(const ValueVector& entries) {
    std::vector<std::string> keys;
    for (const Value& entry : entries) keys.push_back(entry.asValueMap().at("key").asString());
    return keys;
}

class LanguageManagerTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the manager is created
    // and destroyed while the engine is there.
    testing_support::TestEngine harness;
    LanguageManager* languages = nullptr;

    // The old instance goes first, so the new one starts without its tables or language. init is
    // left to the tests, because they must set the device language or the stored choice before it
    // runs.
    void SetUp() override {
        LanguageManager::destroyInstance();
        engine::Application::resetDeviceState();
        languages = LanguageManager::getInstance();
        // Five usable languages and one entry with an empty name, which must not appear in the
        // list. Spanish and German have no strings file, and German also lacks the second name
        // after the slash.
        harness.writeResource("languages/id_multi_languague.xml",
                              resources("  <string name=\"lang_en\">English/English</string>\n"
                                        "  <string name=\"lang_vi\">Tiếng Việt/Vietnamese</string>\n"
                                        "  <string name=\"lang_ru\">Русский/Russian</string>\n"
                                        "  <string name=\"lang_es\">Español/Spanish</string>\n"
                                        "  <string name=\"lang_de\">Deutsch</string>\n"
                                        "  <string name=\"\">no key</string>\n"));
        // Holds the awkward entries on purpose: an id given twice, an escaped ampersand, a line
        // break inside a text and an empty text.
        harness.writeResource("languages/values-en/strings.xml",
                              resources("<string name=\"play\">Play</string>\n"
                                        "<string name=\"shop\">Old shop</string>\n"
                                        "<string name=\"amp\">Fish &amp; chips</string>\n"
                                        "<string name=\"two_lines\">first\n  second</string>\n"
                                        "<string name=\"shop\">Shop</string>\n"
                                        "<string name=\"empty\"></string>\n"));
        harness.writeResource("languages/values-vi/strings.xml", resources("<string name=\"play\">Chơi</string>\n"));
        harness.writeResource("languages/values-ru/strings.xml", resources("<string name=\"play\">Играть</string>\n"));
        harness.writeResource("languages/values-en/device_strings.xml",
                              resources("<string name=\"rate\">Rate us</string>\n"));
    }
    void TearDown() override {
        LanguageManager::destroyInstance();
        engine::Application::resetDeviceState();
    }

    std::string storedLanguage() {
        return engine::UserDefault::getInstance().getStringForKey(LanguageManager::kLanguageSetting, "<none>");
    }
};

TEST_F(LanguageManagerTest, FirstStartChoosesTheDeviceLanguageWhenTheGameHasItsStrings) {
    struct Case {
        const char* device;
        const char* chosen;
    };
    const Case cases[] = {{"vi", "vi"}, {"fr", "en"}, {"de", "en"}};  // de is listed but has no strings
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        LanguageManager::destroyInstance();
        // The round before stored its choice, which would otherwise win over the device language
        // of this round.
        engine::UserDefault::getInstance().deleteValueForKey(LanguageManager::kLanguageSetting);
        engine::Application::setCurrentLanguageCode(c.device);
        LanguageManager::getInstance()->init();
        EXPECT_EQ(LanguageManager::getInstance()->getCurrent(), c.chosen);
        EXPECT_EQ(storedLanguage(), c.chosen);
    }
}

TEST_F(LanguageManagerTest, StoredChoiceIsKeptOnlyWhileItIsAListedLanguageWithStrings) {
    struct Case {
        const char* stored;
        const char* chosen;
    };
    const Case cases[] = {
        {"ru", "ru"},
        {"de", "vi"},                      // its strings are gone: the device language
        {"../values-vi", "vi"},            // never becomes part of a path
        {"values-vi/../../en", "vi"},
        {"xx", "vi"},                      // not in the list
    };
    // With a device language different from English, a refused stored choice shows as vi and
    // cannot be confused with the English fallback.
    engine::Application::setCurrentLanguageCode("vi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        LanguageManager::destroyInstance();
        engine::UserDefault::getInstance().setStringForKey(LanguageManager::kLanguageSetting, c.stored);
        LanguageManager::getInstance()->init();
        EXPECT_EQ(LanguageManager::getInstance()->getCurrent(), c.chosen);
        // The replacement is written back, so a refused value does not stay in the settings for
        // the next start.
        EXPECT_EQ(storedLanguage(), c.chosen);
    }
}

TEST_F(LanguageManagerTest, StringsComeFromDeviceThenCurrentThenEnglishThenTheId) {
    harness.writeResource("languages/values-vi/device_strings.xml",
                          resources("<string name=\"play\">Chơi ngay</string>\n"));
    engine::Application::setCurrentLanguageCode("vi");
    // The current language differs from the device language, so each step of the lookup has its
    // own table: "play" is in the vi device strings, in ru and in en, and the first of these must
    // win.
    engine::UserDefault::getInstance().setStringForKey(LanguageManager::kLanguageSetting, "ru");
    languages->init();

    EXPECT_EQ(languages->getString("play"), "Chơi ngay");  // device strings first
    EXPECT_EQ(languages->getString("shop"), "Shop");       // a later entry replaces an earlier one
    EXPECT_EQ(languages->getString("amp"), "Fish & chips");
    EXPECT_EQ(languages->getString("two_lines"), "first\n  second");
    EXPECT_EQ(languages->getString("empty"), "empty");     // empty entries are skipped
    EXPECT_EQ(languages->getString("missing_id"), "missing_id");

    // Changing the game's language must not reload the device strings. The en device file does
    // hold "rate", so getting the bare id back proves that the vi table is still the one in use.
    languages->setCurrent("en");
    EXPECT_EQ(languages->getString("rate"), "rate");  // device strings of vi have no "rate"
    EXPECT_EQ(languages->getString("shop"), "Shop");
}

TEST_F(LanguageManagerTest, SetCurrentStoresAndLoadsOnlyForAnotherListedLanguage) {
    languages->init();
    // No device language was set after the reset, and init settles on English.
    ASSERT_EQ(languages->getCurrent(), "en");
    EXPECT_EQ(languages->getString("play"), "Play");

    languages->setCurrent("ru");
    EXPECT_EQ(storedLanguage(), "ru");
    EXPECT_EQ(languages->getString("play"), "Играть");
    EXPECT_EQ(languages->getString("shop"), "Shop");  // English answers what Russian lacks

    // Removing the setting makes a needless write visible: had the repeated setCurrent("ru")
    // stored anything, the next check would find "ru" instead of the marker.
    engine::UserDefault::getInstance().deleteValueForKey(LanguageManager::kLanguageSetting);
    languages->setCurrent("ru");
    EXPECT_EQ(storedLanguage(), "<none>");

    // Neither name is in the list, so both calls must leave the current language alone.
    languages->setCurrent("../../secret");
    languages->setCurrent("xx");
    EXPECT_EQ(languages->getCurrent(), "ru");

    // A listed language without strings: English answers.
    languages->setCurrent("de");
    EXPECT_EQ(languages->getString("play"), "Play");
}

TEST_F(LanguageManagerTest, MalformedOrForeignFilesLeaveTablesAsTheyWere) {
    languages->init();
    // One entry is put in beforehand so that both kinds of damage show: a cleared table would have
    // size 0, and one that took "a" from a bad file would have size 2.
    LanguageManager::StringTable table{{"kept", "yes"}};
    // This file is not well-formed, since the string element is never closed; the next one is
    // well-formed but has the wrong root element.
    harness.writeResource("broken.xml", "<resources><string name=\"a\">A</resources>");
    harness.writeResource("foreign.xml", "<strings><string name=\"a\">A</string></strings>");
    for (const char* path : {"broken.xml", "foreign.xml", "missing.xml"}) {
        languages->loadLanguageFile(path, table);
        EXPECT_EQ(table.size(), 1u) << path;
    }
}

TEST_F(LanguageManagerTest, LanguageListKeepsFileOrderAndGetcodeAcceptsKeysAndCodes) {
    languages->init();
    EXPECT_EQ(keysOf(languages->getListLanguage()),
              (std::vector<std::string>{"lang_en", "lang_vi", "lang_ru", "lang_es", "lang_de"}));
    // A key and the bare code after "lang_" both lead to the display text; an unknown argument
    // comes back unchanged.
    EXPECT_EQ(languages->getcode("lang_vi"), "Tiếng Việt/Vietnamese");
    EXPECT_EQ(languages->getcode("vi"), "Tiếng Việt/Vietnamese");
    EXPECT_EQ(languages->getcode("lang_xx"), "lang_xx");
    EXPECT_EQ(languages->getcode("xx"), "xx");
}

TEST_F(LanguageManagerTest, SearchMatchesTheStartOfDisplayNamesInAnyCase) {
    languages->init();
    struct Case {
        std::string search;
        std::vector<std::string> keys;
    };
    // Case must be folded beyond ASCII: "TIẾNG" has to match "Tiếng Việt" and "РУС" has to match
    // "Русский". An empty search matches the whole list. In the last case \xc3 opens a two-byte
    // character that never ends, so the text as a whole matches nothing, although "E" alone would
    // find two languages.
    const std::vector<Case> cases = {
        {"", {"lang_en", "lang_vi", "lang_ru", "lang_es", "lang_de"}},
        {"ENG", {"lang_en"}},
        {"e", {"lang_en", "lang_es"}},
        {"TIẾNG", {"lang_vi"}},
        {"РУС", {"lang_ru"}},
        {"ESPAÑ", {"lang_es"}},
        {"lis", {}},       // the middle of a name does not count
        {"Vietnamese", {}},  // nor the second name
        {"\xff\xfe", {}},  // not UTF-8: no match, no failure
        {"E\xc3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(keysOf(languages->findLstLannguage(c.search)), c.keys);
    }
}

}  // namespace
