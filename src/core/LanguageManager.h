#pragma once

#include "engine/base/Value.h"

#include <string>
#include <unordered_map>

// The game's texts. At launch it chooses the current language (the stored choice, else the device
// language when the game has strings for it, else English) and loads the string tables of English, of
// the current language and the device strings of the device language. It also keeps the list of
// languages the language picker offers.
//
// Files, all XML under "languages/" with root "resources" and one entry per child element (attribute
// "name" the id, text the string):
//   "languages/id_multi_languague.xml"          the language list: keys "lang_" + code, labels
//                                               "Display name/Second name"
//   "languages/values-<code>/strings.xml"       a language's strings
//   "languages/values-<code>/device_strings.xml" device strings of a language
// Engine thread only.
class LanguageManager {
public:
    using StringTable = std::unordered_map<std::string, std::string>;

    static constexpr const char* kLanguageSetting = "game_language_2";
    static constexpr const char* kLanguageListFile = "languages/id_multi_languague.xml";
    static constexpr const char* kLanguageKeyPrefix = "lang_";
    static constexpr const char* kEnglish = "en";

    // Created empty on first call; init fills it.
    static LanguageManager* getInstance();
    // Forgets everything loaded (tests).
    static void destroyInstance();

    LanguageManager() = default;
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    void init();
    // Fills the table from the file; a missing or malformed file leaves it as it was.
    void loadLanguageFile(const std::string& path, StringTable& table);
    void loadDeviceLanguage();
    void loadLanguageCode(engine::ValueVector& list);
    // Makes the code current, stores it and loads its strings. A code that is not in the language list
    // changes nothing.
    void setCurrent(const std::string& code);

    // The text of the id from the device strings, the current language or English; the id itself when
    // none has it.
    std::string getString(const std::string& id) const;
    // The label of the language entry whose key is the argument ("lang_vi"), or whose key is "lang_"
    // followed by it ("vi"); the argument itself when there is none.
    std::string getcode(const std::string& key) const;
    engine::ValueVector getListLanguage() const { return _languages; }
    // The entries whose display name (the label before its first "/") begins with the search text,
    // ignoring case; every entry for an empty search.
    engine::ValueVector findLstLannguage(const std::string& search) const;

    const std::string& getCurrent() const { return _current; }
    // A code that may become current: plain letters, digits, "-" and "_", and listed in the language
    // list when there is one. Only such codes are ever put into a file path.
    bool isKnownLanguage(const std::string& code) const;

private:
    static std::string stringsPath(const std::string& code);
    static std::string deviceStringsPath(const std::string& code);
    static bool fileExists(const std::string& path);

    std::string _current;
    engine::ValueVector _languages;
    StringTable _englishStrings;
    StringTable _currentStrings;
    StringTable _deviceStrings;
};
