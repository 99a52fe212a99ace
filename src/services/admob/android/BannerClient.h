/*
 * Declares the banner client that owns one Java object from construction to destruction.
 */
#pragma once

#include "sdk/jni/Jni.h"
#include "src/services/admob/IBannerClient.h"

namespace corvane::admob::android {

// A banner over the Java class "com/corvane/admob/Banner".
class BannerClient : public IBannerClient {
public:
    static constexpr const char* kJavaClass = "com/corvane/admob/Banner";

    BannerClient();
    ~BannerClient() override;
    // A copy would hold the same global reference and release it a second time.
    BannerClient(const BannerClient&) = delete;
    BannerClient& operator=(const BannerClient&) = delete;

    void create(const std::string& adUnitId) override;
    void load() override;
    void show() override;
    void hide() override;
    void setPosition(AdPosition position) override;
    void setPosition(int x, int y) override;
    float getHeightInPixels() override;
    float getWidthInPixels() override;

    // Global reference, null when creation failed; the calls then do nothing.
    jobject javaObject = nullptr;
};

}  // namespace corvane::admob::android
