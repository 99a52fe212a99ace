/*
 * Loads localized strings from XML files and answers lookups by id. Each file is parsed through
 * one delegator, which gathers name and text pairs that then fill either a string table or the
 * language list. The list must be loaded before a code is checked, because the check decides which
 * codes may become part of a path. Lookups go through three tables in a fixed order and fall back
 * to the id, so a missing file costs texts but stops nothing. Searching the list compares lowered
 * code points, with a case mapping of its own.
 */
#include "core/LanguageManager.h"

#include "engine/base/Log.h"
#include "engine/nodes/TextLayout.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SAXParser.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Both getInstance and destroyInstance go through this slot. After a reset the next getInstance
// builds an empty manager, which needs init again, and pointers handed out earlier are dangling.
std::unique_ptr<LanguageManager>& instanceSlot() {
    static std::unique_ptr<LanguageManager> instance;
    return instance;
}

// Collects the entries of a "resources" document: (name, text) in file order.
class ResourceEntries : public engine::SAXDelegator {
public:
    std::vector<std::pair<std::string, std::string>> entries;
    bool rootIsResources = false;

    // Depth 1 is the root and depth 2 an entry. Deeper elements return early, so markup inside an
    // entry neither resets its text nor replaces its name.
    void startElement(void*, const std::string& name, const engine::SAXAttributes& attributes) override {
        ++_depth;
        if (_depth == 1) {
            rootIsResources = name == "resources";
            return;
        }
        if (_depth != 2) return;
        _name.clear();
        _text.clear();
        for (const auto& [attribute, value] : attributes) {
            if (attribute == "name") {
                _name = value;
                break;
            }
        }
    }
    void endElement(void*, const std::string&) override {
        // Runs before the depth drops, so 2 still means the entry itself is closing. An entry
        // without a name or text is dropped, which lets getString fall through to the next table
        // instead of returning an empty string.
        if (_depth == 2 && !_name.empty() && !_text.empty()) entries.emplace_back(_name, _text);
        --_depth;
    }
    void textHandler(void*, const char* text, std::size_t length) override {
        // Appends because a SAX parser may deliver one text in several pieces. Text of nested
        // elements is included: "Hi <b>you</b>" gives "Hi you".
        if (_depth >= 2) _text.append(text, length);
    }

private:
    int _depth = 0;
    std::string _name;
    std::string _text;
};

// Reads the file's entries; false when it is missing, malformed or not a "resources" document (the
// last two are logged: the texts of a damaged file show as their ids).
bool readResourceFile(const std::string& path, ResourceEntries& reader) {
    if (!engine::FileUtils::getInstance().isFileExist(path)) return false;
    engine::SAXParser parser;
    parser.setDelegator(&reader);
    if (!parser.parse(path)) {
        engine::log::unreadableFile(path, "not well-formed XML");
        return false;
    }
    if (!reader.rootIsResources) {
        engine::log::unreadableFile(path, "its root element is not \"resources\"");
        return false;
    }
    return true;
}

// Lower case for the scripts of the language names, independent of the process locale: Latin
// (with its extensions and the Vietnamese letters), Greek and Cyrillic.
char32_t toLower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c < 0x80) return c;
    // U+00D7 is the multiplication sign, sitting in the middle of the capitals.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    // Capitals here are even and their small letters follow them: U+0102 becomes U+0103, and an
    // odd value stays as it is.
    if (c >= 0x100 && c <= 0x137) return c | 1;
    // The parity flips in this range: capitals are odd, so U+0139 becomes U+013A. Setting the low
    // bit would leave them unchanged.
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c == 0x1A0 || c == 0x1AF) return c + 1;  // the Vietnamese horned O and U
    if (c >= 0x1E00 && c <= 0x1EFF) return c | 1;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // The excluded values are a sign, combining marks and U+04C0, whose small letter is not the
    // next code point.
    if (c >= 0x460 && c <= 0x4FF && c != 0x482 && !(c >= 0x483 && c <= 0x489) && c != 0x4C0) {
        if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
        return c | 1;
    }
    return c;
}

// The search text comes from the player's keyboard: bytes that are not UTF-8 become U+FFFD one by one
// instead of stopping the search.
std::u32string lowered(const std::string& text) {
    std::u32string out = engine::decodeUtf8(text);
    for (char32_t& c : out) c = toLower(c);
    return out;
}

// Without a slash, find returns npos and substr keeps the whole label.
std::string displayName(const std::string& label) { return label.substr(0, label.find('/')); }

// Keeps dots and slashes out of the paths built from a code, so "../x" is refused. The explicit
// ranges do not depend on the locale.
bool isPlainCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    for (char c : code) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

LanguageManager* LanguageManager::getInstance() {
    auto& instance = instanceSlot();
    if (!instance) instance = std::make_unique<LanguageManager>();
    return instance.get();
}

void LanguageManager::destroyInstance() { instanceSlot().reset(); }

std::string LanguageManager::stringsPath(const std::string& code) {
    return "languages/values-" + code + "/strings.xml";
}

std::string LanguageManager::deviceStringsPath(const std::string& code) {
    return "languages/values-" + code + "/device_strings.xml";
}

bool LanguageManager::fileExists(const std::string& path) {
    return engine::FileUtils::getInstance().isFileExist(path);
}

bool LanguageManager::isKnownLanguage(const std::string& code) const {
    if (!isPlainCode(code)) return false;
    // With no list loaded, the plain form alone decides.
    if (_languages.empty()) return true;
    const std::string key = kLanguageKeyPrefix + code;
    for (const Value& entry : _languages) {
        const ValueMap& map = entry.asValueMap();
        auto listed = map.find("key");
        if (listed == map.end()) continue;
        const std::string listedKey = listed->second.asString();
        if (listedKey == key || listedKey == code) return true;
    }
    return false;
}

void LanguageManager::init() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // The list comes first: a stored code is checked against it before it names a file.
    loadLanguageCode(_languages);

    // 1-2. The stored choice while the game still has its strings, else the device language, else English.
    std::string code = settings.getStringForKey(kLanguageSetting, "");
    // The order matters: the code is checked before it is built into a path. An unset choice
    // arrives as "" and fails the check.
    if (!isKnownLanguage(code) || !fileExists(stringsPath(code))) {
        const std::string device = engine::Application::getCurrentLanguageCode();
        code = isKnownLanguage(device) && fileExists(stringsPath(device)) ? device : kEnglish;
        // The fallback is stored too, so later launches keep it while it stays valid, even if the
        // device language changes.
        settings.setStringForKey(kLanguageSetting, code);
    }
    // 3-6.
    _current = code;
    loadLanguageFile(stringsPath(kEnglish), _englishStrings);
    // loadLanguageFile leaves its table alone on failure, so without this the previous language's
    // texts would remain.
    _currentStrings.clear();
    if (_current != kEnglish) loadLanguageFile(stringsPath(_current), _currentStrings);
    loadDeviceLanguage();
}

void LanguageManager::loadLanguageFile(const std::string& path, StringTable& table) {
    ResourceEntries reader;
    if (!readResourceFile(path, reader)) return;
    table.clear();
    // When an id repeats, the last entry wins.
    for (auto& [id, text] : reader.entries) table[id] = std::move(text);
}

void LanguageManager::loadDeviceLanguage() {
    // The device's language, not the current one: these strings follow the phone.
    const std::string device = engine::Application::getCurrentLanguageCode();
    // Only the form of the code is checked, since device strings may exist for a language the list
    // does not offer.
    if (isPlainCode(device) && fileExists(deviceStringsPath(device))) {
        loadLanguageFile(deviceStringsPath(device), _deviceStrings);
    } else if (fileExists(deviceStringsPath(kEnglish))) {
        loadLanguageFile(deviceStringsPath(kEnglish), _deviceStrings);
    }
}

void LanguageManager::loadLanguageCode(ValueVector& list) {
    ResourceEntries reader;
    if (!readResourceFile(kLanguageListFile, reader)) return;
    list.clear();
    for (auto& [key, label] : reader.entries) {
        ValueMap entry;
        entry.emplace("key", Value(std::move(key)));
        entry.emplace("value", Value(std::move(label)));
        list.emplace_back(std::move(entry));
    }
}

void LanguageManager::setCurrent(const std::string& code) {
    // Whether a strings file exists is not checked here. Without one, texts come from English, and
    // the next init chooses again.
    if (code == _current || !isKnownLanguage(code)) return;
    engine::UserDefault::getInstance().setStringForKey(kLanguageSetting, code);
    _current = code;
    _currentStrings.clear();
    if (_current != kEnglish) loadLanguageFile(stringsPath(_current), _currentStrings);
}

std::string LanguageManager::getString(const std::string& id) const {
    // Device strings come first and so override the same id in the other tables.
    for (const StringTable* table : {&_deviceStrings, &_currentStrings, &_englishStrings}) {
        auto found = table->find(id);
        if (found != table->end()) return found->second;
    }
    return id;
}

std::string LanguageManager::getcode(const std::string& key) const {
    // Null means no such entry, while an entry without a label gives Value::Null. The difference
    // stops the second lookup below from running for a key that was found.
    auto labelOf = [this](const std::string& wanted) -> const Value* {
        for (const Value& entry : _languages) {
            const ValueMap& map = entry.asValueMap();
            auto listed = map.find("key");
            if (listed != map.end() && listed->second.asString() == wanted) {
                auto label = map.find("value");
                return label == map.end() ? &Value::Null : &label->second;
            }
        }
        return nullptr;
    };
    if (const Value* label = labelOf(key)) return label->asString();
    if (const Value* label = labelOf(kLanguageKeyPrefix + key)) return label->asString();
    return key;
}

ValueVector LanguageManager::findLstLannguage(const std::string& search) const {
    const std::u32string wanted = lowered(search);
    ValueVector matches;
    for (const Value& entry : _languages) {
        const ValueMap& map = entry.asValueMap();
        auto label = map.find("value");
        const std::u32string name = lowered(displayName(label == map.end() ? "" : label->second.asString()));
        // The size test keeps std::equal from reading past a shorter name. Accents count: "e" does
        // not match "é".
        if (name.size() >= wanted.size() && std::equal(wanted.begin(), wanted.end(), name.begin())) {
            matches.push_back(entry);
        }
    }
    return matches;
}
