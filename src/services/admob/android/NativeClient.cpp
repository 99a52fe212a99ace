/*
 * Forwards native ad operations to one Java object, including its size and place on screen. The
 * client enters the table of live clients when built and leaves it before the Java object is torn
 * down.
 */
#include "src/services/admob/android/NativeClient.h"

#include "src/services/admob/android/JavaAdObject.h"
#include "src/services/admob/android/LiveClients.h"

namespace corvane::admob::android {

namespace {
// Gives the flags the JNI type that "Z" in the signature stands for.
jboolean toJava(bool flag) { return flag ? JNI_TRUE : JNI_FALSE; }
}  // namespace

NativeClient::NativeClient() {
    javaObject = java_ad::create(kJavaClass, LiveClients<NativeClient>::handleOf(this));
    LiveClients<NativeClient>::add(this);
}

NativeClient::~NativeClient() {
    // Removed before "destroy" runs, so a late report no longer reaches this client.
    LiveClients<NativeClient>::remove(this);
    java_ad::release(javaObject, true);
}

void NativeClient::create(const std::string& adUnitId, int slot, bool flagA, bool flagB) {
    java_ad::callWithText(javaObject, "create", "(Ljava/lang/String;IZZ)V", adUnitId,
                          {jint(slot), toJava(flagA), toJava(flagB)});
}

void NativeClient::load() { java_ad::call(javaObject, "load", "()V"); }
void NativeClient::show() { java_ad::call(javaObject, "show", "()V"); }
void NativeClient::hide() { java_ad::call(javaObject, "hide", "()V"); }

void NativeClient::setSize(int width, int height) {
    java_ad::call(javaObject, "setSize", "(II)V", {jint(width), jint(height)});
}

void NativeClient::setPosition(int x, int y) { java_ad::call(javaObject, "setPosition", "(II)V", {jint(x), jint(y)}); }

void NativeClient::setSizeAndPosition(int width, int height, int x, int y) {
    java_ad::call(javaObject, "setSizeAndPosition", "(IIII)V", {jint(width), jint(height), jint(x), jint(y)});
}

}  // namespace corvane::admob::android
