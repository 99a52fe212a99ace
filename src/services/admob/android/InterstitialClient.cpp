/*
 * Forwards load and show to one Java interstitial and keeps the client findable by its handle for
 * its whole life.
 */
#include "src/services/admob/android/InterstitialClient.h"

#include "src/services/admob/android/JavaAdObject.h"
#include "src/services/admob/android/LiveClients.h"

namespace corvane::admob::android {

InterstitialClient::InterstitialClient() {
    javaObject = java_ad::create(kJavaClass, LiveClients<InterstitialClient>::handleOf(this));
    LiveClients<InterstitialClient>::add(this);
}

InterstitialClient::~InterstitialClient() {
    LiveClients<InterstitialClient>::remove(this);
    // Only the reference is dropped; this kind gets no "destroy" call, unlike the banner and the
    // native ad.
    java_ad::release(javaObject, false);
}

void InterstitialClient::load(const std::string& adUnitId) {
    java_ad::callWithText(javaObject, "load", "(Ljava/lang/String;)V", adUnitId);
}

void InterstitialClient::show() { java_ad::call(javaObject, "show", "()V"); }

}  // namespace corvane::admob::android
