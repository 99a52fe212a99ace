// The language files into the texts: the input is the language list, the English, French and
// device strings at once, read through the engine's SAX parser by the launch's choice of language
// (the stored one, French), then the language picker's search, labels and changes of language,
// and texts looked up by the ids and keys the files give. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>

#include "FuzzEnvironment.h"
#include "engine/platform/Application.h"
#include "engine/platform/UserDefault.h"
#include "src/core/LanguageManager.h"

namespace {

constexpr std::size_t kPickedLanguages = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    engine::Application::setCurrentLanguageCode("fr");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    const std::string input = fuzzing::text(data, size);
    for (const char* file : {LanguageManager::kLanguageListFile, "languages/values-en/strings.xml",
                             "languages/values-fr/strings.xml", "languages/values-fr/device_strings.xml"}) {
        environment.writeResource(file, input);
    }
    engine::UserDefault::getInstance().setStringForKey(LanguageManager::kLanguageSetting, "fr");

    LanguageManager::destroyInstance();
    LanguageManager* texts = LanguageManager::getInstance();
    texts->init();
    // The picker's work for the first few entries: a strings file read as the list has hundreds, and
    // each change of language reads a file again.
    const engine::ValueVector languages = texts->getListLanguage();
    for (std::size_t i = 0; i < languages.size() && i < kPickedLanguages; ++i) {
        const engine::ValueMap& language = languages[i].asValueMap();
        auto key = language.find("key");
        auto label = language.find("value");
        const std::string code = key == language.end() ? std::string() : key->second.asString();
        const std::string name = label == language.end() ? std::string() : label->second.asString();
        texts->getString(code);
        texts->getcode(code);
        for (std::size_t length : {std::size_t(1), std::size_t(3), name.size()}) {
            texts->findLstLannguage(name.substr(0, length));
        }
        texts->setCurrent(code);
        texts->getString(name);
    }
    texts->findLstLannguage("");
    texts->setCurrent(LanguageManager::kEnglish);
    texts->getString("tap_to_start");
    environment.releaseFrameObjects();
    return 0;
}
