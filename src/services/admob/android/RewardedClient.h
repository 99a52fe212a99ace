/*
 * Declares the rewarded ad client, sole owner of its Java object.
 */
#pragma once

#include "sdk/jni/Jni.h"
#include "src/services/admob/IRewardedClient.h"

namespace corvane::admob::android {

// A rewarded ad over the Java class "com/corvane/admob/Rewarded".
class RewardedClient : public IRewardedClient {
public:
    static constexpr const char* kJavaClass = "com/corvane/admob/Rewarded";

    RewardedClient();
    ~RewardedClient() override;
    // A copy would release the same reference twice.
    RewardedClient(const RewardedClient&) = delete;
    RewardedClient& operator=(const RewardedClient&) = delete;

    void load(const std::string& adUnitId) override;
    void show() override;

    jobject javaObject = nullptr;
};

}  // namespace corvane::admob::android
