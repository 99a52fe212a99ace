/*
 * Turns each banner operation into a call on one Java object, which lives as long as this client.
 * The client's address serves as the handle by which Java reports find it again.
 */
#include "src/services/admob/android/BannerClient.h"

#include "src/services/admob/android/JavaAdObject.h"
#include "src/services/admob/android/LiveClients.h"

namespace corvane::admob::android {

BannerClient::BannerClient() {
    javaObject = java_ad::create(kJavaClass, LiveClients<BannerClient>::handleOf(this));
    LiveClients<BannerClient>::add(this);
}

BannerClient::~BannerClient() {
    // Leaves the table first, so a report arriving during or after the Java teardown finds no
    // client.
    LiveClients<BannerClient>::remove(this);
    // A banner's Java object gets its "destroy" call before the reference is dropped.
    java_ad::release(javaObject, true);
}

void BannerClient::create(const std::string& adUnitId) {
    java_ad::callWithText(javaObject, "create", "(Ljava/lang/String;)V", adUnitId);
}

void BannerClient::load() { java_ad::call(javaObject, "load", "()V"); }
void BannerClient::show() { java_ad::call(javaObject, "show", "()V"); }
void BannerClient::hide() { java_ad::call(javaObject, "hide", "()V"); }
void BannerClient::setPosition(AdPosition position) { java_ad::call(javaObject, "setPosition", "(I)V", {jint(position)}); }
void BannerClient::setPosition(int x, int y) { java_ad::call(javaObject, "setPosition", "(II)V", {jint(x), jint(y)}); }
// Reads 0 when there is no Java object.
float BannerClient::getHeightInPixels() { return java_ad::callFloat(javaObject, "getHeightInPixels"); }
float BannerClient::getWidthInPixels() { return java_ad::callFloat(javaObject, "getWidthInPixels"); }

}  // namespace corvane::admob::android
