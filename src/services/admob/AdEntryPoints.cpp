// The native methods of the app's Java ad classes and ad helper. The Java side calls them on its
// own threads; each copies its arguments, hands the work to the engine thread and returns. There
// the client is looked up by its handle among the live ones, so a late report for a client that
// is gone, or a handle that was never ours, does nothing.

#include <string>

#include "sdk/jni/Jni.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/EngineThreadHandOff.h"
#include "src/services/admob/android/BannerClient.h"
#include "src/services/admob/android/InterstitialClient.h"
#include "src/services/admob/android/LiveClients.h"
#include "src/services/admob/android/NativeClient.h"
#include "src/services/admob/android/RewardedClient.h"

using corvane::admob::android::BannerClient;
using corvane::admob::android::InterstitialClient;
using corvane::admob::android::LiveClients;
using corvane::admob::android::NativeClient;
using corvane::admob::android::RewardedClient;

namespace {

// Runs one of the client's report callbacks on the engine thread, if the client is still live.
template <typename Client, typename Report>
void report(jlong handle, Report run) {
    if (handle == 0) return;
    handToEngineThread([handle, run] {
        if (Client* client = LiveClients<Client>::find(handle)) run(*client);
    });
}

std::string textOf(JNIEnv* env, jstring text) { return env && text ? env->getStringUTF(text) : std::string(); }

}  // namespace

extern "C" {

void Java_com_corvane_admob_Banner_onLoaded(JNIEnv*, jobject, jlong handle) {
    report<BannerClient>(handle, [](BannerClient& client) {
        if (client.onLoaded) client.onLoaded();
    });
}

void Java_com_corvane_admob_Banner_onFailedToLoad(JNIEnv*, jobject, jlong handle, jint errorCode) {
    report<BannerClient>(handle, [errorCode](BannerClient& client) {
        if (client.onFailedToLoad) client.onFailedToLoad(errorCode);
    });
}

void Java_com_corvane_admob_Interstitial_onLoaded(JNIEnv*, jobject, jlong handle) {
    report<InterstitialClient>(handle, [](InterstitialClient& client) {
        if (client.onLoaded) client.onLoaded();
    });
}

void Java_com_corvane_admob_Interstitial_onFailedToLoad(JNIEnv*, jobject, jlong handle, jint errorCode) {
    report<InterstitialClient>(handle, [errorCode](InterstitialClient& client) {
        if (client.onFailedToLoad) client.onFailedToLoad(errorCode);
    });
}

void Java_com_corvane_admob_Interstitial_onClosed(JNIEnv*, jobject, jlong handle, jboolean flag) {
    const bool closedFlag = flag == JNI_TRUE;
    report<InterstitialClient>(handle, [closedFlag](InterstitialClient& client) {
        if (client.onClosed) client.onClosed(closedFlag);
    });
}

void Java_com_corvane_admob_Native_onLoaded(JNIEnv*, jobject, jlong handle) {
    report<NativeClient>(handle, [](NativeClient& client) {
        if (client.onLoaded) client.onLoaded();
    });
}

void Java_com_corvane_admob_Native_onFailedToLoad(JNIEnv*, jobject, jlong handle, jint errorCode) {
    report<NativeClient>(handle, [errorCode](NativeClient& client) {
        if (client.onFailedToLoad) client.onFailedToLoad(errorCode);
    });
}

void Java_com_corvane_admob_Native_onClosed(JNIEnv*, jobject, jlong handle) {
    report<NativeClient>(handle, [](NativeClient& client) {
        if (client.onClosed) client.onClosed();
    });
}

void Java_com_corvane_admob_Rewarded_onLoaded(JNIEnv*, jobject, jlong handle) {
    report<RewardedClient>(handle, [](RewardedClient& client) {
        if (client.onLoaded) client.onLoaded();
    });
}

void Java_com_corvane_admob_Rewarded_onFailedToLoad(JNIEnv*, jobject, jlong handle, jint errorCode) {
    report<RewardedClient>(handle, [errorCode](RewardedClient& client) {
        if (client.onFailedToLoad) client.onFailedToLoad(errorCode);
    });
}

void Java_com_corvane_admob_Rewarded_onClosed(JNIEnv*, jobject, jlong handle, jint rewardAmount) {
    report<RewardedClient>(handle, [rewardAmount](RewardedClient& client) {
        if (client.onClosed) client.onClosed(rewardAmount);
    });
}

void Java_com_corvane_AdmobHelper_nativeOnInitialized(JNIEnv*, jclass) {
    handToEngineThread([] { corvane::admob::onInitialized(); });
}

void Java_com_corvane_AdmobHelper_nativeOnPaidEvent(JNIEnv* env, jclass, jstring adUnitId, jlong valueMicros,
                                                   jstring currency, jint precision, jstring adNetwork) {
    // The Java strings end with this call: copy their texts now. A null string reads as "".
    std::string id = textOf(env, adUnitId);
    std::string money = textOf(env, currency);
    std::string network = textOf(env, adNetwork);
    handToEngineThread([id = std::move(id), valueMicros, money = std::move(money), precision,
                        network = std::move(network)] {
        Analytics::Event::paidAd(id.c_str(), static_cast<long>(valueMicros), money.c_str(), precision,
                                 network.c_str());
    });
}

}  // extern "C"
