/*
 * Forwards load and show to one Java rewarded ad, with the client's address as its report handle.
 */
#include "src/services/admob/android/RewardedClient.h"

#include "src/services/admob/android/JavaAdObject.h"
#include "src/services/admob/android/LiveClients.h"

namespace corvane::admob::android {

RewardedClient::RewardedClient() {
    javaObject = java_ad::create(kJavaClass, LiveClients<RewardedClient>::handleOf(this));
    LiveClients<RewardedClient>::add(this);
}

RewardedClient::~RewardedClient() {
    // Taken out of the table before the reference goes, so a later report is ignored.
    LiveClients<RewardedClient>::remove(this);
    java_ad::release(javaObject, false);
}

void RewardedClient::load(const std::string& adUnitId) {
    java_ad::callWithText(javaObject, "load", "(Ljava/lang/String;)V", adUnitId);
}

void RewardedClient::show() { java_ad::call(javaObject, "show", "()V"); }

}  // namespace corvane::admob::android
