/*
 * Drives the simulated Java ad classes through the JNI bridge and checks which native callbacks
 * they make, with what arguments and on which thread. The fixture registers recording functions
 * under JNI symbol names; a test then sets a configuration, creates ad objects and calls their
 * methods. Callbacks arrive on the simulation's report thread, so a test calls flush() before
 * takeReports(), which hands over the records and empties the list. The simulation and the VM are
 * singletons, so set-up and tear-down keep one test's state from reaching the next.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "sdk/java/JavaSimulation.h"
#include "sdk/jni/JavaVm.h"
#include "sdk/jni/JniBridge.h"
#include "tests/support/TestEngine.h"

using namespace sdk::java;
using namespace sdk::jni;

namespace {

// What the native side heard, and on which thread.
struct Report {
    std::string entry;
    // Stays 0 for the static callbacks, which belong to no ad object.
    jlong handle = 0;
    // The arguments after the handle, turned into text; empty when the callback has none.
    std::string detail;
    bool onReportThread = false;
};

// Guards reports, which the report thread appends to while the test thread takes from it.
std::mutex reportsMutex;
std::vector<Report> reports;

// Asks isReportThread() while the callback is still running, because the answer depends on the
// calling thread; asked later, from the test body, it would describe the test's own thread.
void heard(const std::string& entry, jlong handle, const std::string& detail = "") {
    std::lock_guard<std::mutex> lock(reportsMutex);
    reports.push_back({entry, handle, detail, JavaSimulation::getInstance().isReportThread()});
}

// Swaps an empty vector in under the lock, so each call returns only what was heard since the call
// before.
std::vector<Report> takeReports() {
    std::lock_guard<std::mutex> lock(reportsMutex);
    return std::exchange(reports, {});
}

// Registered for several ad classes, so a report does not say which class it came from; tests tell
// ads apart by handle or by order.
void onLoaded(JNIEnv*, jobject, jlong handle) { heard("onLoaded", handle); }
void onFailed(JNIEnv*, jobject, jlong handle, jint code) { heard("onFailedToLoad", handle, std::to_string(code)); }
void onInterstitialClosed(JNIEnv*, jobject, jlong handle, jboolean flag) {
    heard("onClosed", handle, flag == JNI_TRUE ? "true" : "false");
}
// The onClosed callbacks differ by class in their last argument: a flag for interstitials, an
// amount for rewarded ads, nothing for native ads.
void onRewardedClosed(JNIEnv*, jobject, jlong handle, jint amount) { heard("onClosed", handle, std::to_string(amount)); }
void onNativeClosed(JNIEnv*, jobject, jlong handle) { heard("onClosed", handle); }
void onInitialized(JNIEnv*, jclass) { heard("nativeOnInitialized", 0); }
// Joins the five values with '|' so that one string comparison checks them all and their order.
void onPaid(JNIEnv* env, jclass, jstring id, jlong micros, jstring currency, jint precision, jstring network) {
    heard("nativeOnPaidEvent", 0,
          env->getStringUTF(id) + "|" + std::to_string(micros) + "|" + env->getStringUTF(currency) + "|" +
              std::to_string(precision) + "|" + env->getStringUTF(network));
}
void onNetwork(JNIEnv*, jclass, jboolean connected) { heard("nativeOnNetworkChanged", 0, connected ? "1" : "0"); }

// The casts to void* drop the parameter types, so the compiler cannot check a function against its
// symbol. A changed callback signature must be changed by hand in the function listed here.
const std::pair<const char*, void*> kNatives[] = {
    {"Java_com_corvane_admob_Interstitial_onLoaded", reinterpret_cast<void*>(&onLoaded)},
    {"Java_com_corvane_admob_Interstitial_onFailedToLoad", reinterpret_cast<void*>(&onFailed)},
    {"Java_com_corvane_admob_Interstitial_onClosed", reinterpret_cast<void*>(&onInterstitialClosed)},
    {"Java_com_corvane_admob_Rewarded_onLoaded", reinterpret_cast<void*>(&onLoaded)},
    {"Java_com_corvane_admob_Rewarded_onClosed", reinterpret_cast<void*>(&onRewardedClosed)},
    {"Java_com_corvane_admob_Native_onLoaded", reinterpret_cast<void*>(&onLoaded)},
    {"Java_com_corvane_admob_Native_onClosed", reinterpret_cast<void*>(&onNativeClosed)},
    {"Java_com_corvane_admob_Banner_onFailedToLoad", reinterpret_cast<void*>(&onFailed)},
    {"Java_com_corvane_AdmobHelper_nativeOnInitialized", reinterpret_cast<void*>(&onInitialized)},
    {"Java_com_corvane_AdmobHelper_nativeOnPaidEvent", reinterpret_cast<void*>(&onPaid)},
    {"Java_com_corvane_CorvaneHelper_nativeOnNetworkChanged", reinterpret_cast<void*>(&onNetwork)},
};

class JavaSimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaSimulation::getInstance().reset();
        for (const auto& [symbol, function] : kNatives) JavaVm::getInstance().registerNative(symbol, function);
        // Throws away reports left from before this test, so the counts in its assertions start
        // from zero.
        takeReports();
    }
    void TearDown() override {
        // Delivers queued callbacks while their functions are still registered; unregistering
        // first would take the functions away from under them.
        JavaSimulation::getInstance().flush();
        for (const auto& [symbol, function] : kNatives) JavaVm::getInstance().unregisterNative(symbol);
        JavaSimulation::getInstance().reset();
    }

    // An ad object as the game's clients make one: activity and handle, global reference kept.
    jobject makeAd(const std::string& className, jlong handle) {
        // The signature selects the constructor, so the arguments must match it in kind and order:
        // an object, then a jlong.
        jobject local = JniBridge::newObject(className, "(Landroid/app/Activity;J)V",
                                             {JniBridge::getActivity(), handle});
        // Taken before the local reference is deleted, since an object is freed with its last
        // reference. The caller owns the result and must pass it to deleteGlobalRef().
        jobject global = JniBridge::getEnv()->newGlobalRef(local);
        JniBridge::getEnv()->deleteLocalRef(local);
        return global;
    }
    void callWithText(jobject ad, const std::string& method, const std::string& text) {
        JNIEnv* env = JniBridge::getEnv();
        jstring id = env->newStringUTF(text);
        JniBridge::callMethod(ad, method, "(Ljava/lang/String;)V", {id});
        env->deleteLocalRef(id);
    }

    // As a fixture member it is built before SetUp() and destroyed after TearDown(), so both run
    // with the engine in place.
    testing_support::TestEngine engine;
    JavaSimulation& simulation = JavaSimulation::getInstance();
};

}  // namespace

TEST_F(JavaSimulationTest, InterstitialLoadsShowsAndClosesOnTheReportThread) {
    SimulationConfig config;
    // The last four values return in the paid report in this order, behind the ad unit's id.
    config.paidImpression = {true, 1500000, "EUR", 2, "admob"};
    simulation.setConfig(config);
    jobject ad = makeAd("com/corvane/admob/Interstitial", 77);
    callWithText(ad, "load", "unit-1");
    // The load has to finish before show(): an ad with nothing loaded is closed at once with a
    // false flag and would not give the "true" expected below.
    simulation.flush();
    JniBridge::callMethod(ad, "show", "()V");
    simulation.flush();

    const std::vector<Report> heard = takeReports();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].entry, "onLoaded");
    EXPECT_EQ(heard[0].handle, 77);
    EXPECT_EQ(heard[1].entry, "nativeOnPaidEvent");
    EXPECT_EQ(heard[1].detail, "unit-1|1500000|EUR|2|admob");
    EXPECT_EQ(heard[2].entry, "onClosed");
    EXPECT_EQ(heard[2].detail, "true");
    for (const Report& report : heard) EXPECT_TRUE(report.onReportThread) << report.entry;

    const std::vector<AdSnapshot> ads = simulation.ads(AdKind::Interstitial);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].calls, (std::vector<std::string>{"load(unit-1)", "show()"}));
    // The test's global reference is the last one, so the simulation's own list of ads must not
    // keep the object alive.
    JniBridge::getEnv()->deleteGlobalRef(ad);
    EXPECT_TRUE(simulation.ads(AdKind::Interstitial).empty()) << "freed with its last reference";
}

TEST_F(JavaSimulationTest, DelaysPastWhatTheClockCountsStillEndInAReport) {
    // The device file that once overflowed the clock, kept from the fuzzing of this reader.
    ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(
        testing_support::TestEngine::readSourceFile(
            "tests/sdk/fixtures/fuzz/simulated-device/delays-past-the-clock"),
        engine.writablePath() + SimulationConfig::kFileName));
    // Reads the file just written, which is why it had to go to the writable folder under
    // kFileName.
    ASSERT_TRUE(simulation.loadConfigFromWritableFolder());
    EXPECT_EQ(simulation.getConfig().interstitial.loadDelay, 1e300);

    jobject ad = makeAd("com/corvane/admob/Interstitial", 5);
    callWithText(ad, "load", "slow");
    // Has to deliver the pending load without sitting out its delay; with 1e300 configured, a
    // flush that waited would never return.
    simulation.flush();
    const std::vector<Report> heard = takeReports();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].entry, "onLoaded");
    JniBridge::getEnv()->deleteGlobalRef(ad);
}

TEST_F(JavaSimulationTest, BehaviourFollowsTheConfiguration) {
    SimulationConfig config;
    config.interstitial.fills = false;
    config.interstitial.errorCode = 9;
    config.rewarded.autoClose = false;
    config.rewarded.rewardAmount = 0;
    simulation.setConfig(config);

    // The dotted class name works here just as the slashed one does below.
    jobject interstitial = makeAd("com.corvane.admob.Interstitial", 1);
    callWithText(interstitial, "load", "i");
    JniBridge::callMethod(interstitial, "show", "()V");  // nothing loaded: closed at once, unflagged
    jobject rewarded = makeAd("com/corvane/admob/Rewarded", 2);
    callWithText(rewarded, "load", "r");
    simulation.flush();
    // With autoClose off this show() adds no report, so the three counted below are the failed
    // load, the interstitial's close and the rewarded load.
    JniBridge::callMethod(rewarded, "show", "()V");
    simulation.flush();
    std::vector<Report> heard = takeReports();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].entry + heard[0].detail, "onFailedToLoad9");
    EXPECT_EQ(heard[1].entry + heard[1].detail, "onClosedfalse");
    EXPECT_EQ(heard[2].entry, "onLoaded");

    // Held open until the player closes it; the amount is the configured one.
    EXPECT_FALSE(simulation.closeAd(AdKind::Rewarded, "other"));
    // Finds the open ad by its kind and the id it was loaded with; the result says whether there
    // was one to close.
    EXPECT_TRUE(simulation.closeAd(AdKind::Rewarded, "r"));
    simulation.flush();
    heard = takeReports();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].handle, 2);
    // A reward of zero is still reported as a close, not left out.
    EXPECT_EQ(heard[0].detail, "0");
    JniBridge::getEnv()->deleteGlobalRef(interstitial);
    JniBridge::getEnv()->deleteGlobalRef(rewarded);
}

TEST_F(JavaSimulationTest, NativeAdKeepsPlacementAndReportsClicksOnlyWhileShown) {
    jobject ad = makeAd("com/corvane/admob/Native", 5);
    JNIEnv* env = JniBridge::getEnv();
    jstring id = env->newStringUTF("n-3");
    // The slot and the two flags come back in the snapshot as slot 3, flagA true and flagB false.
    JniBridge::callMethod(ad, "create", "(Ljava/lang/String;IZZ)V", {id, jint(3), JNI_TRUE, JNI_FALSE});
    env->deleteLocalRef(id);
    JniBridge::callMethod(ad, "load", "()V");
    simulation.flush();
    EXPECT_FALSE(simulation.clickNative(3)) << "not shown yet";
    // Width comes first and y last, as the snapshot's 450 and 150 confirm.
    JniBridge::callMethod(ad, "setSizeAndPosition", "(IIII)V", {jint(450), jint(300), jint(960), jint(150)});
    JniBridge::callMethod(ad, "show", "()V");
    EXPECT_TRUE(simulation.clickNative(3));
    simulation.flush();

    const std::vector<AdSnapshot> ads = simulation.ads(AdKind::Native);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].slot, 3);
    EXPECT_TRUE(ads[0].flagA);
    EXPECT_FALSE(ads[0].flagB);
    EXPECT_EQ(ads[0].width, 450);
    EXPECT_EQ(ads[0].y, 150);
    EXPECT_TRUE(ads[0].shown);
    const std::vector<Report> heard = takeReports();
    // One report from the load and one from the click, which a native ad passes on as onClosed.
    // The refused click before show() added nothing.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].entry, "onClosed");

    // After destroy nothing more is reported, even for work already queued.
    SimulationConfig slow;
    // A long delay keeps the load pending, so destroy() comes while its report is still queued.
    slow.native.loadDelay = 60.0;
    // Takes effect on an ad that already exists: the next load() uses the new delay.
    simulation.setConfig(slow);
    JniBridge::callMethod(ad, "load", "()V");
    JniBridge::callMethod(ad, "destroy", "()V");
    simulation.flush();
    EXPECT_TRUE(takeReports().empty());
    env->deleteGlobalRef(ad);
}

TEST_F(JavaSimulationTest, HelpersReportReadinessOnceAndNetworkChanges) {
    JniBridge::callStaticVoidMethod("com.corvane.AdmobHelper", "init");
    // The second init() must not report again, which leaves one readiness report in the two
    // counted below.
    JniBridge::callStaticVoidMethod("com.corvane.AdmobHelper", "init");
    simulation.setNetworkConnected(true);  // no change: no report
    simulation.setNetworkConnected(false);
    simulation.flush();
    const std::vector<Report> heard = takeReports();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].entry, "nativeOnInitialized");
    EXPECT_EQ(heard[1].entry + heard[1].detail, "nativeOnNetworkChanged0");
    // The changed state is also what Java callers read, not just what was reported.
    EXPECT_FALSE(JniBridge::callStaticBooleanMethod("com.corvane.CorvaneHelper", "isNetworkConnected"));
    EXPECT_EQ(JniBridge::callStaticStringMethod("com.corvane.CorvaneHelper", "getAppFirstInstallTime"),
              "1767225600000");
}

TEST_F(JavaSimulationTest, DesktopConfigurationFileSetsTheDeviceAndAds) {
    const std::string path = engine.writablePath() + SimulationConfig::kFileName;
    ASSERT_TRUE(engine::FileUtils::getInstance().writeStringToFile(
        R"({"deviceMemoryMb": 1536, "networkConnected": false, "firstInstallTime": "",
            "adSdkReadyDelay": 2.5, "rewarded": {"fills": false, "loadDelay": "slow"}})",
        path));
    ASSERT_TRUE(simulation.loadConfigFromWritableFolder());
    const SimulationConfig config = simulation.getConfig();
    EXPECT_EQ(config.adSdkReadyDelay, 2.5);
    // Applied although loadDelay beside it has the wrong type: one bad member does not discard the
    // rest of its object.
    EXPECT_FALSE(config.rewarded.fills);
    EXPECT_EQ(config.rewarded.loadDelay, 0.0) << "a member of the wrong kind keeps its default";
    EXPECT_TRUE(config.interstitial.fills);
    EXPECT_EQ(JniBridge::callStaticIntMethod(JniBridge::kEngineHelperClass, "getMemoryInMb"), 1536);
    // The engine's own query must agree with the direct bridge call above, as both draw on the
    // loaded configuration.
    EXPECT_EQ(engine::Application::getDeviceMemoryMB(), 1536);
    EXPECT_FALSE(engine::Application::isNetworkConnected());
    EXPECT_EQ(JniBridge::callStaticStringMethod("com.corvane.CorvaneHelper", "getAppFirstInstallTime"), "");
    // Text that is not JSON gives a default configuration, here 4096 MB, rather than an error.
    EXPECT_EQ(SimulationConfig::fromJson("not json").deviceMemoryMb, 4096);
    // The valid 1536 in front of the 100000 brackets must be dropped too: the text is refused as a
    // whole, so the default returns.
    const std::string deep = R"({"deviceMemoryMb": 1536, "banner": )" + std::string(100000, '[') + "}";
    EXPECT_EQ(SimulationConfig::fromJson(deep).deviceMemoryMb, 4096)
        << "nested past the JSON limit: not JSON";
}
