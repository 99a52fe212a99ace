/*
 * Declares the native ad client, whose Java object is made in the constructor and released in the
 * destructor.
 */
#pragma once

#include "sdk/jni/Jni.h"
#include "src/services/admob/INativeClient.h"

namespace corvane::admob::android {

// A native ad over the Java class "com/corvane/admob/Native".
class NativeClient : public INativeClient {
public:
    static constexpr const char* kJavaClass = "com/corvane/admob/Native";

    NativeClient();
    ~NativeClient() override;
    // Copying is barred because two owners would release one global reference.
    NativeClient(const NativeClient&) = delete;
    NativeClient& operator=(const NativeClient&) = delete;

    void create(const std::string& adUnitId, int slot, bool flagA, bool flagB) override;
    void load() override;
    void show() override;
    void hide() override;
    void setSize(int width, int height) override;
    void setPosition(int x, int y) override;
    void setSizeAndPosition(int width, int height, int x, int y) override;

    // Null when the Java object could not be made, and again after release.
    jobject javaObject = nullptr;
};

}  // namespace corvane::admob::android
