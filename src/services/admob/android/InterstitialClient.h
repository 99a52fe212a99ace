/*
 * Declares the interstitial client, which ties one Java object to its own lifetime.
 */
#pragma once

#include "sdk/jni/Jni.h"
#include "src/services/admob/IInterstitialClient.h"

namespace corvane::admob::android {

// An interstitial over the Java class "com/corvane/admob/Interstitial".
class InterstitialClient : public IInterstitialClient {
public:
    static constexpr const char* kJavaClass = "com/corvane/admob/Interstitial";

    InterstitialClient();
    ~InterstitialClient() override;
    // Not copyable, because the destructor releases the reference and the handle is this object's
    // address.
    InterstitialClient(const InterstitialClient&) = delete;
    InterstitialClient& operator=(const InterstitialClient&) = delete;

    void load(const std::string& adUnitId) override;
    void show() override;

    jobject javaObject = nullptr;
};

}  // namespace corvane::admob::android
