/*
 * Answers device and store questions through static calls into Java and by opening links. Its
 * state is the store id, which init must set before showMoreAppInStore has anything to open, and a
 * network flag. The flag is atomic because the JNI function at the end writes it from outside the
 * engine thread; the connection queries ask Java afresh instead of reading it.
 */
#include "src/services/Common.h"

#include <atomic>
#include <cctype>
#include <limits>

#include "engine/platform/Application.h"
#include "sdk/jni/JniBridge.h"
#include "src/services/FireUtils.h"
#include "src/services/PlatformSettings.h"

namespace corvane::common {

namespace {

constexpr const char* kHelperClass = "com.corvane.CorvaneHelper";

}  // namespace

std::string _otherGameId;
std::atomic<bool> _isNetworkConnected{false};

void init(const std::string& id) {
    _otherGameId = id;
    sdk::jni::JniBridge::callStaticVoidMethod(kHelperClass, "init");
}

int getDeviceMemorySize() {
    return sdk::jni::JniBridge::callStaticIntMethod(sdk::jni::JniBridge::kEngineHelperClass, "getMemoryInMb");
}

std::optional<std::int64_t> parseLeadingInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    // One sign at most is consumed, so "-12ab" gives -12, while "+-5" and "- 5" find no digit next
    // and give none.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    // Accumulate as a negative number so the lowest 64-bit value fits too.
    std::int64_t value = 0;
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // The division truncates toward zero, which makes the limit exact. For value
        // -922337203685477580, digit 8 passes and reaches the lowest value, while digit 9 moves
        // the limit to -922337203685477579 and is refused before the multiplication can overflow.
        if (value < (lowest + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // The lowest value has no positive counterpart, so "9223372036854775808" without a minus gives
    // none.
    if (value == lowest) return std::nullopt;
    return -value;
}

std::int64_t getAppFirstInstallDate() {
    const std::string text = sdk::jni::JniBridge::callStaticStringMethod(kHelperClass, "getAppFirstInstallTime");
    return parseLeadingInteger(text).value_or(0);
}

bool isNetworkConnected() {
    if (!FireUtils::RemoteConfig::getBool("enable_network_dialog", false)) return true;
    return isNetworkConnectedNew();
}

bool isNetworkConnectedNew() { return sdk::jni::JniBridge::callStaticBooleanMethod(kHelperClass, "isNetworkConnected"); }

void showMoreAppInStore() {
    const std::string& id = _otherGameId;
    if (id.empty()) return;
    // The web page is the fallback, opened just when the store app's link is reported as not
    // opened.
    if (!engine::Application::openURL(PlatformSettings::storeAppLink(id))) {
        engine::Application::openURL(PlatformSettings::storeWebLink(id));
    }
}

void openPolicy() { engine::Application::openURL(PlatformSettings::policyUrl()); }

void resetForTesting() {
    _otherGameId.clear();
    _isNetworkConnected.store(false);
}

}  // namespace corvane::common

void Java_com_corvane_CorvaneHelper_nativeOnNetworkChanged(JNIEnv*, jclass, jboolean connected) {
    corvane::common::_isNetworkConnected.store(connected != JNI_FALSE);
}
