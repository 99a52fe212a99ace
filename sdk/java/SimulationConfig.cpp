/*
 * Turns the JSON text describing the simulated device into a `SimulationConfig`. `fromJson` starts
 * from a config holding its defaults, parses the text, and overwrites just the members it finds
 * with a fitting JSON kind. The C++ type of each target picks the `read` overload, and with it the
 * kind that is accepted. A mismatch is not reported, so a misspelt member name shows up only as a
 * default that did not change.
 */
#include "sdk/java/SimulationConfig.h"

#include "engine/platform/JsonReader.h"

#include <rapidjson/document.h>

namespace sdk::java {

namespace {

using Json = rapidjson::Value;

// The kind is checked before the getter because rapidjson asserts when a value is read as another
// kind. `object` must be a JSON object for the same reason, so callers test that first.
void read(const Json& object, const char* name, bool& target) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsBool()) target = it->value.GetBool();
}
// Whole numbers pass too: a delay may be written as 2 or as 2.5.
void read(const Json& object, const char* name, double& target) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsNumber()) target = it->value.GetDouble();
}
// Takes whole numbers within 32 bits: 4096 is stored, while 4096.0 is a double to rapidjson and
// leaves the target alone.
void read(const Json& object, const char* name, int& target) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsInt()) target = it->value.GetInt();
}
void read(const Json& object, const char* name, jlong& target) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsInt64()) target = it->value.GetInt64();
}
void read(const Json& object, const char* name, std::string& target) {
    auto it = object.FindMember(name);
    if (it != object.MemberEnd() && it->value.IsString()) {
        // The explicit length keeps text with embedded zero characters whole.
        target.assign(it->value.GetString(), it->value.GetStringLength());
    }
}

// Members are merged one by one: {"fills": false} changes `fills` and leaves `errorCode` at 3.
void readAd(const Json& root, const char* name, AdBehaviour& ad) {
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsObject()) return;
    const Json& object = it->value;
    read(object, "fills", ad.fills);
    read(object, "loadDelay", ad.loadDelay);
    read(object, "errorCode", ad.errorCode);
    read(object, "autoClose", ad.autoClose);
    read(object, "closeDelay", ad.closeDelay);
    read(object, "closedFlag", ad.closedFlag);
    read(object, "rewardAmount", ad.rewardAmount);
}

}  // namespace

SimulationConfig SimulationConfig::fromJson(const std::string& text) {
    SimulationConfig config;
    rapidjson::Document document;
    if (!engine::json::parse(text, document) || !document.IsObject()) return config;

    read(document, "reportAdSdkReady", config.reportAdSdkReady);
    read(document, "adSdkReadyDelay", config.adSdkReadyDelay);
    readAd(document, "banner", config.banner);
    readAd(document, "interstitial", config.interstitial);
    readAd(document, "native", config.native);
    readAd(document, "rewarded", config.rewarded);
    auto paid = document.FindMember("paidImpression");
    if (paid != document.MemberEnd() && paid->value.IsObject()) {
        read(paid->value, "enabled", config.paidImpression.enabled);
        read(paid->value, "valueMicros", config.paidImpression.valueMicros);
        read(paid->value, "currency", config.paidImpression.currency);
        read(paid->value, "precision", config.paidImpression.precision);
        read(paid->value, "network", config.paidImpression.network);
    }
    read(document, "deviceMemoryMb", config.deviceMemoryMb);
    read(document, "networkConnected", config.networkConnected);
    // Kept as text, so a number written without quotes is ignored.
    read(document, "firstInstallTime", config.firstInstallTime);
    return config;
}

}  // namespace sdk::java
