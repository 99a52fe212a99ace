/*
 * Turns the build's macros into the strings and lists the services use. Fixed values are
 * function-local statics, built on first use, so even load-time callers get a finished object and
 * the returned references stay valid while the program runs normally. Lists go through splitList
 * once, while store links are filled from their pattern on each call. The single macro tested
 * below stands for the whole set.
 */
#include "src/services/PlatformSettings.h"

#ifndef SORVATH_ADMOB_BANNER_ID
#error "The platform settings come from src/CMakeLists.txt"
#endif

namespace {

// Replaces the first "%s" only, by plain substitution, so other percent signs in a link stay as
// they are. "app?id=%s&x=1" with "abc" gives "app?id=abc&x=1"; a pattern without the mark comes
// back unchanged.
std::string fillStoreId(const std::string& pattern, const std::string& storeId) {
    const std::size_t slot = pattern.find("%s");
    if (slot == std::string::npos) return pattern;
    return pattern.substr(0, slot) + storeId + pattern.substr(slot + 2);
}

}  // namespace

const std::string& PlatformSettings::bannerAdUnitId() {
    static const std::string id = SORVATH_ADMOB_BANNER_ID;
    return id;
}

const std::vector<std::string>& PlatformSettings::interstitialAdUnitIds() {
    static const std::vector<std::string> ids = splitList(SORVATH_ADMOB_INTERSTITIAL_IDS);
    return ids;
}

const std::vector<std::string>& PlatformSettings::rewardedAdUnitIds() {
    static const std::vector<std::string> ids = splitList(SORVATH_ADMOB_REWARDED_IDS);
    return ids;
}

const std::vector<std::string>& PlatformSettings::nativeAdUnitIds() {
    static const std::vector<std::string> ids = splitList(SORVATH_ADMOB_NATIVE_IDS);
    return ids;
}

const std::string& PlatformSettings::attributionAppToken() {
    static const std::string token = SORVATH_ATTRIBUTION_APP_TOKEN;
    return token;
}

const std::string& PlatformSettings::storageBucket() {
    static const std::string bucket = SORVATH_STORAGE_BUCKET;
    return bucket;
}

const std::string& PlatformSettings::gameStoreId() {
    static const std::string id = SORVATH_GAME_STORE_ID;
    return id;
}

const std::string& PlatformSettings::otherGameStoreId() {
    static const std::string id = SORVATH_OTHER_GAME_STORE_ID;
    return id;
}

std::string PlatformSettings::storeAppLink(const std::string& storeId) {
    return fillStoreId(SORVATH_STORE_APP_LINK, storeId);
}

std::string PlatformSettings::storeWebLink(const std::string& storeId) {
    return fillStoreId(SORVATH_STORE_WEB_LINK, storeId);
}

const std::string& PlatformSettings::policyUrl() {
    static const std::string url = SORVATH_POLICY_URL;
    return url;
}

std::string PlatformSettings::masked(const std::string& value) {
    // Short values show a quarter of their length, rounded down, so that little of them leaks:
    // "abcdef" gives "a...(6)", "abc" gives "...(3)", and "abcdefgh" gives "abcd...(8)".
    const std::size_t shown = value.size() < 8 ? value.size() / 4 : 4;
    return value.substr(0, shown) + "...(" + std::to_string(value.size()) + ")";
}

std::vector<std::string> PlatformSettings::splitList(const std::string& text) {
    std::vector<std::string> entries;
    std::string entry;
    // The same white space as CMake's string(STRIP), so that the configure check, which refuses a
    // blank entry, and this agree on what an id is.
    constexpr const char* kWhiteSpace = " \t\n\r\f\v";
    auto finish = [&] {
        const std::size_t first = entry.find_first_not_of(kWhiteSpace);
        if (first != std::string::npos) {
            // Only the ends are trimmed; white space inside an entry stays. For " b " both
            // searches stop at index 1, so the length is 1 - 1 + 1 = 1.
            entries.push_back(entry.substr(first, entry.find_last_not_of(kWhiteSpace) - first + 1));
        }
        entry.clear();
    };
    for (char c : text) {
        if (c == ',') {
            finish();
        } else {
            entry += c;
        }
    }
    // The last entry has no comma after it, so it is finished here. Empty text yields one blank
    // entry, which is dropped, leaving an empty list.
    finish();
    return entries;
}
