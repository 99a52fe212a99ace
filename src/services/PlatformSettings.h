#pragma once

#include <string>
#include <vector>

// The build's settings for the platform services (CMake cache variables, see src/CMakeLists.txt):
// ad-unit ids, the attribution app token, the cloud-storage bucket, store ids and link forms and
// the privacy-policy page. None of them is ever logged in full; `masked` is what a log may show.
class PlatformSettings {
public:
    PlatformSettings() = delete;

    static const std::string& bannerAdUnitId();
    static const std::vector<std::string>& interstitialAdUnitIds();
    static const std::vector<std::string>& rewardedAdUnitIds();
    // Twelve ids; the position is the native slot.
    static const std::vector<std::string>& nativeAdUnitIds();
    static const std::string& attributionAppToken();
    static const std::string& storageBucket();
    static const std::string& gameStoreId();
    static const std::string& otherGameStoreId();
    // The store app's and the store's web page of a store id.
    static std::string storeAppLink(const std::string& storeId);
    static std::string storeWebLink(const std::string& storeId);
    static const std::string& policyUrl();

    // The first characters and the length, enough to tell settings apart in a log.
    static std::string masked(const std::string& value);
    // "a, b ,c" gives {"a", "b", "c"}: white space around entries trimmed. A blank entry is dropped;
    // the build refuses lists that hold one (src/services/PlatformSettings.cmake), since every later
    // id would move to another place.
    static std::vector<std::string> splitList(const std::string& text);
};
