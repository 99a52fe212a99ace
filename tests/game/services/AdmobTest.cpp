/*
 * Runs the ad layer against a simulated Java side. A test starts the ads with a chosen simulation
 * config, calls the public admob functions, lets settle() deliver the outstanding reports, and
 * then compares completions, notices and the calls recorded on the simulated ads. The order of
 * start, load, settle and show matters, because a show acts on what has been reported loaded by
 * then. Some tests call the exported JNI entry points from a separate thread to imitate late or
 * stray reports. The closing test checks what the fixture leaves behind for later suites.
 */
#include <algorithm>
#include <thread>

#include "engine/platform/UserDefault.h"
#include "sdk/jni/JniBridge.h"
#include "src/services/PlatformSettings.h"
#include "src/services/admob/InterstitialAd.h"
#include "src/services/admob/NativeAd.h"
#include "src/services/admob/android/InterstitialClient.h"
#include "src/services/admob/android/LiveClients.h"
#include "engine/nodes/Scene.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "tests/game/services/ServicesFixture.h"

using namespace corvane;
using sdk::java::AdKind;
using sdk::java::AdSnapshot;

extern "C" void Java_com_corvane_admob_Interstitial_onClosed(JNIEnv*, jobject, jlong, jboolean);
extern "C" void Java_com_corvane_admob_Native_onClosed(JNIEnv*, jobject, jlong);
extern "C" void Java_com_corvane_AdmobHelper_nativeOnPaidEvent(JNIEnv*, jclass, jstring, jlong, jstring, jint,
                                                               jstring);

namespace {

// Every call of a completion, and whether it ran on the engine thread.
struct Completions {
    // A list instead of a single flag, so that a completion which runs twice or not at all shows
    // up as a wrong length.
    std::vector<bool> results;
    bool allOnEngineThread = true;

    // The returned function captures this object, so a Completions must outlive the last call that
    // can reach it. The tests declare it before the show and keep it past settle().
    std::function<void(bool)> callback() {
        return [this](bool result) {
            results.push_back(result);
            // Once false it stays false, even if later calls are on the right thread. It starts as
            // true, so it says nothing unless results is checked as well.
            allOnEngineThread = allOnEngineThread && engine::engine_thread::isEngineThread();
        };
    }
};

class AdmobTest : public ServicesTest {
protected:
    // Puts a counter in place of the message box. The lambda writes into this fixture, so it must
    // not stay installed after the test object is gone.
    AdmobTest() {
        admob::setNoRewardNoticePresenter([this](const std::string& text) {
            ++notices;
            noticeText = text;
        });
    }
    // Full-screen ads wait for the player, so tests decide when they close.
    static sdk::java::SimulationConfig heldOpen() {
        sdk::java::SimulationConfig config;
        config.interstitial.autoClose = false;
        config.rewarded.autoClose = false;
        return config;
    }
    // Gives a default snapshot unless there is exactly one ad of the kind, so callers need no
    // bounds check. The result is a copy of the state at this moment: call again after each step
    // instead of keeping an old one.
    static AdSnapshot only(AdKind kind) {
        const std::vector<AdSnapshot> ads = simulation().ads(kind);
        return ads.size() == 1 ? ads[0] : AdSnapshot{};
    }
    static int countCalls(const AdSnapshot& ad, const std::string& call) {
        return static_cast<int>(std::count(ad.calls.begin(), ad.calls.end(), call));
    }
    // Interstitial and rewarded loads are recorded with their ad unit id in brackets, while banner
    // and native loads appear as a plain "load()". Counting compares the whole text, so the id has
    // to be built in here.
    static std::string interstitialLoad() { return "load(" + PlatformSettings::interstitialAdUnitIds()[0] + ")"; }
    static std::string rewardedLoad() { return "load(" + PlatformSettings::rewardedAdUnitIds()[0] + ")"; }
    // A failing ASSERT_TRUE leaves only this helper, not the test that called it. settle() is then
    // skipped and the test carries on to its own expectations.
    void close(AdKind kind, const std::string& adUnitId) {
        ASSERT_TRUE(simulation().closeAd(kind, adUnitId));
        settle();
    }

    int notices = 0;
    std::string noticeText;
};

}  // namespace

TEST_F(AdmobTest, BeforeTheSdkIsReadyShowsFailAtOnce) {
    sdk::java::SimulationConfig config;
    config.reportAdSdkReady = false;
    startAds(config);
    Completions rewarded;
    Completions interstitial;
    admob::showRewarded(0, rewarded.callback());
    admob::showInterstitial(0, interstitial.callback(), false);
    bool appOpenDone = false;
    admob::showAppOpen([&] { appOpenDone = true; });
    // Checked before settle(), because the answers have to arrive inside the show calls
    // themselves. Two failed shows raise one notice between them.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(noticeText, "no_reward_ad") << "no language loaded: the id itself";
    EXPECT_EQ(rewarded.results, std::vector<bool>{false});
    EXPECT_EQ(interstitial.results, std::vector<bool>{false});
    EXPECT_TRUE(appOpenDone);
    settle();
    EXPECT_TRUE(simulation().ads(AdKind::Rewarded).empty()) << "nothing exists before the ready report";
    // The helper was initialised, so what is missing here is the ready report and not the start
    // itself.
    EXPECT_EQ(simulation().helperCalls(), std::vector<std::string>{"AdmobHelper.init"});
}

TEST_F(AdmobTest, ReadyReportCreatesTheAdObjects) {
    startAds();
    const AdSnapshot banner = only(AdKind::Banner);
    // The vector also fixes the order: the banner gets its position before it is loaded.
    EXPECT_EQ(banner.calls, (std::vector<std::string>{"create(" + PlatformSettings::bannerAdUnitId() + ")",
                                                      "setPosition(1)", "load()"}));
    EXPECT_TRUE(only(AdKind::Interstitial).calls.empty()) << "interstitials wait for the screens' set-up";
    const std::vector<AdSnapshot> natives = simulation().ads(AdKind::Native);
    ASSERT_EQ(natives.size(), 12u);
    // The slot picks the expected ad unit id, so slot n must carry id n whatever order the
    // snapshots come in. Slot 0 alone is loaded by the ready report; the other eleven exist but
    // wait for a load of their own.
    for (const AdSnapshot& ad : natives) {
        EXPECT_EQ(ad.adUnitId, PlatformSettings::nativeAdUnitIds()[std::size_t(ad.slot)]);
        EXPECT_TRUE(ad.flagA);
        EXPECT_FALSE(ad.flagB);
        EXPECT_EQ(countCalls(ad, "load()"), ad.slot == 0 ? 1 : 0) << ad.slot;
    }
    EXPECT_TRUE(admob::hasNative(0));
    EXPECT_FALSE(admob::hasNative(1));
    // Twelve slots are numbered 0 to 11, so 12 and -1 are the nearest indexes outside the range.
    // Both have to answer false instead of reaching into the list.
    EXPECT_FALSE(admob::hasNative(12));
    EXPECT_FALSE(admob::hasNative(-1));

    // The handle each Java object was given is its client's address.
    const AdSnapshot interstitial = only(AdKind::Interstitial);
    EXPECT_NE(admob::android::LiveClients<admob::android::InterstitialClient>::find(interstitial.handle), nullptr);
}

TEST_F(AdmobTest, WeakDevicesGetNoRewardedAds) {
    struct Case {
        int memoryMb;
        bool weak;
    };
    // The limit lies between the first two values: 1536 MB still counts as weak, 1537 MB no longer
    // does. A change of the comparison from "at most" to "less than" would fail the first case.
    for (const Case c : {Case{1536, true}, Case{1537, false}, Case{512, true}}) {
        // Each case is a launch of its own. Without both resets, ads from the previous case could
        // be counted in this one.
        admob::resetForTesting();
        simulation().reset();
        sdk::java::SimulationConfig config;
        config.deviceMemoryMb = c.memoryMb;
        startAds(config);
        EXPECT_EQ(admob::isWeakDevice(), c.weak) << c.memoryMb;
        EXPECT_EQ(simulation().ads(AdKind::Rewarded).size(), c.weak ? 0u : 1u) << c.memoryMb;
        // On a weak device there is no rewarded ad for this load to reach, so the call has to pass
        // without effect and hasRewarded() stays false.
        admob::loadRewarded(0);
        settle();
        EXPECT_EQ(admob::hasRewarded(0), !c.weak) << c.memoryMb;
    }
}

TEST_F(AdmobTest, NoAdsAtTheReadyReportLeavesOnlyRewardedAds) {
    // Stored before startAds(), because the ready report decides which ad objects are created. The
    // rewarded ad is made even with the flag on.
    engine::UserDefault::getInstance().setBoolForKey("is_no_ads", true);
    startAds();
    EXPECT_TRUE(admob::isNoAds());
    EXPECT_TRUE(simulation().ads(AdKind::Banner).empty());
    EXPECT_TRUE(simulation().ads(AdKind::Interstitial).empty());
    EXPECT_TRUE(simulation().ads(AdKind::Native).empty());
    EXPECT_EQ(simulation().ads(AdKind::Rewarded).size(), 1u);
    // Clearing the flag does not create the objects that were skipped, so the show below still has
    // nothing to display and answers false.
    admob::setNoAds(false);
    Completions done;
    admob::showInterstitial(0, done.callback(), false);
    EXPECT_EQ(done.results, std::vector<bool>{false}) << "absent until the next launch";
}

TEST_F(AdmobTest, ShowRewardedDecisionTable) {
    enum class Shows { Rewarded, Interstitial, Nothing };
    struct Case {
        const char* name;
        bool rewardedLoaded;
        bool interstitialLoaded;
        bool noAds;
        int rewardAmount;       // of the rewarded close
        bool interstitialFlag;  // of the interstitial close
        std::vector<bool> expected;
        int notices;
        Shows shown;
    };
    // Third row as an example: no rewarded ad is loaded, an interstitial is, and no-ads is on. The
    // interstitial is shown all the same, closes with its flag true, and the reward completion
    // gets true with no notice. In the last row nothing can be shown, so the result is false with
    // one notice.
    const Case cases[] = {
        {"rewarded, paid", true, true, false, 1, true, {true}, 0, Shows::Rewarded},
        {"rewarded, closed early", true, false, false, 0, true, {false}, 0, Shows::Rewarded},
        {"fallback, forced past no-ads", false, true, true, 1, true, {true}, 0, Shows::Interstitial},
        {"fallback, closed unflagged", false, true, false, 1, false, {false}, 0, Shows::Interstitial},
        {"neither", false, false, false, 1, true, {false}, 1, Shows::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        admob::resetForTesting();
        simulation().reset();
        // setNoAds() writes this key to the stored settings, which the two resets above do not
        // cover. Left over from the third case, it would keep the fourth from creating its
        // interstitial.
        engine::UserDefault::getInstance().deleteValueForKey("is_no_ads");
        notices = 0;
        sdk::java::SimulationConfig config = heldOpen();
        config.rewarded.rewardAmount = c.rewardAmount;
        config.interstitial.closedFlag = c.interstitialFlag;
        startAds(config);
        if (c.rewardedLoaded) admob::loadRewarded(0);
        if (c.interstitialLoaded) admob::loadInterstitial(0);
        settle();
        // Set only after the loads have settled. With ads off no interstitial is loaded, and the
        // forced fallback needs one that is ready.
        admob::setNoAds(c.noAds);

        Completions done;
        admob::showRewarded(0, done.callback());
        settle();
        if (c.shown == Shows::Rewarded) {
            EXPECT_TRUE(done.results.empty()) << "waits for the close";
            close(AdKind::Rewarded, PlatformSettings::rewardedAdUnitIds()[0]);
        } else if (c.shown == Shows::Interstitial) {
            EXPECT_TRUE(done.results.empty());
            close(AdKind::Interstitial, PlatformSettings::interstitialAdUnitIds()[0]);
        }
        EXPECT_EQ(done.results, c.expected);
        EXPECT_TRUE(done.allOnEngineThread);
        EXPECT_EQ(notices, c.notices);
        // The rewarded ad is asked for again on every path; the interstitial only when it closed.
        const int rewardedLoads = countCalls(only(AdKind::Rewarded), rewardedLoad());
        // The test's own load plus the one that follows the show make 2. Where the test loaded
        // nothing, the show's request is the single one.
        EXPECT_EQ(rewardedLoads, c.rewardedLoaded ? 2 : 1);
        const int interstitialLoads = countCalls(only(AdKind::Interstitial), interstitialLoad());
        // Loaded, shown and closed gives 2. Loaded but passed over for the rewarded ad, as in the
        // first case, stays at 1. The last case gives 0: looking for a fallback does not request
        // an interstitial.
        EXPECT_EQ(interstitialLoads, c.interstitialLoaded ? (c.shown == Shows::Interstitial ? 2 : 1) : 0);
    }
}

TEST_F(AdmobTest, DisplacedCompletionRunsOnceWithFalse) {
    startAds(heldOpen());
    const std::string id = PlatformSettings::interstitialAdUnitIds()[0];
    Completions first;
    Completions second;
    admob::loadInterstitial(0);
    settle();
    admob::showInterstitial(0, first.callback(), false);
    admob::loadInterstitial(0);  // the game asks again while the first is on screen
    settle();
    // A second show before the first has closed takes over the pending place. The first completion
    // must be answered with false inside this call, hence no settle() before the check, and only
    // the second is left waiting for the close.
    admob::showInterstitial(0, second.callback(), false);
    EXPECT_EQ(first.results, std::vector<bool>{false}) << "answered, not dropped";
    EXPECT_TRUE(second.results.empty());

    close(AdKind::Interstitial, id);
    EXPECT_EQ(second.results, std::vector<bool>{true});
    // A second close report (the first show's) finds nothing pending.
    const jlong handle = only(AdKind::Interstitial).handle;
    // The report comes from another thread and passes true, so a completion still pending would
    // add a further result. join() makes sure the report is in before settle() runs.
    std::thread([handle] { Java_com_corvane_admob_Interstitial_onClosed(nullptr, nullptr, handle, JNI_TRUE); }).join();
    settle();
    EXPECT_EQ(first.results.size(), 1u);
    EXPECT_EQ(second.results.size(), 1u);
    EXPECT_TRUE(first.allOnEngineThread && second.allOnEngineThread);
}

TEST_F(AdmobTest, InterstitialWithAdsOffOrNotLoaded) {
    startAds(heldOpen());
    admob::setNoAds(true);
    Completions blocked;
    // With ads off the show has to fail without requesting a load, which the count of 0 below
    // confirms.
    admob::showInterstitial(0, blocked.callback(), false);
    EXPECT_EQ(blocked.results, std::vector<bool>{false});
    settle();
    EXPECT_EQ(countCalls(only(AdKind::Interstitial), interstitialLoad()), 0) << "nothing loaded while ads are off";

    admob::setNoAds(false);
    Completions notLoaded;
    // The same failing show with ads on differs in its side effect: it requests one load, so the
    // count goes from 0 to 1.
    admob::showInterstitial(0, notLoaded.callback(), false);
    EXPECT_EQ(notLoaded.results, std::vector<bool>{false});
    settle();
    EXPECT_EQ(countCalls(only(AdKind::Interstitial), interstitialLoad()), 1) << "asked to load at once";
    Completions outOfRange;
    // An index without an ad still has to run its completion, otherwise the caller would wait for
    // an answer that does not come.
    admob::showInterstitial(5, outOfRange.callback(), false);
    EXPECT_EQ(outOfRange.results, std::vector<bool>{false});
}

TEST_F(AdmobTest, ReportsWithUnknownOrStaleHandlesAreIgnored) {
    startAds(heldOpen());
    admob::loadInterstitial(0);
    settle();
    Completions done;
    admob::showInterstitial(0, done.callback(), false);
    const jlong live = only(AdKind::Interstitial).handle;
    // The three reports carry a null handle, an address 8 bytes past a real client, and a live
    // handle of the wrong kind. Handles therefore have to be looked up among the live clients of
    // the matching type; casting one straight to a pointer would act on memory that holds no such
    // client.
    std::thread([live] {
        Java_com_corvane_admob_Interstitial_onClosed(nullptr, nullptr, 0, JNI_TRUE);
        Java_com_corvane_admob_Interstitial_onClosed(nullptr, nullptr, live + 8, JNI_TRUE);
        Java_com_corvane_admob_Native_onClosed(nullptr, nullptr, live);  // ours, but not a native client
    }).join();
    settle();
    EXPECT_TRUE(done.results.empty());
    // The correct handle completes the same show, which proves that the earlier silence came from
    // the handles and not from a show that was no longer pending.
    std::thread([live] { Java_com_corvane_admob_Interstitial_onClosed(nullptr, nullptr, live, 0); }).join();
    settle();
    EXPECT_EQ(done.results, std::vector<bool>{false}) << "the JNI boolean 0 is false";
}

TEST_F(AdmobTest, NativeClickRunsOnceAndNeverAfterItsAdIsHidden) {
    startAds();
    int clicks = 0;
    bool clickOnEngineThread = false;
    // The first click uses the handler up, so the second one finds none and the count stays at 1.
    admob::showNative(0, [&] {
        ++clicks;
        clickOnEngineThread = isEngineThread();
    });
    ASSERT_TRUE(simulation().clickNative(0));
    settle();
    ASSERT_TRUE(simulation().clickNative(0));
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(clickOnEngineThread);

    admob::showNative(0, [&] { ++clicks; });
    // Hiding has to drop the handler installed one line earlier, because a report Java has already
    // sent cannot be called back.
    admob::hideNative(0);
    // A tap that was already on its way when the ad was hidden.
    const jlong handle = simulation().ads(AdKind::Native)[0].handle;
    std::thread([handle] { Java_com_corvane_admob_Native_onClosed(nullptr, nullptr, handle); }).join();
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(admob::hasNative(0)) << "hiding keeps the ad loaded";
    admob::loadNative(0);
    EXPECT_FALSE(admob::hasNative(0)) << "a load clears the flag until the ad reports loaded";
}

TEST_F(AdmobTest, SetNativeScalesDesignUnitsToPixels) {
    engine.setFrameSize(1920, 1080);
    startAds();
    // The factor is 1.5 at this frame size: 300 becomes 450, 200 becomes 300, 640 becomes 960 and
    // 100 becomes 150.
    admob::setNative(3, 300, 200, 640, 100);
    admob::setNative(12, 1, 1, 1, 1);  // no such slot
    const std::vector<AdSnapshot> natives = simulation().ads(AdKind::Native);
    EXPECT_EQ(natives[3].calls.back(), "setSizeAndPosition(450,300,960,150)");
}

TEST_F(AdmobTest, BannerFollowsItsFlagsAndNoAds) {
    startAds();
    admob::loadBanner();
    admob::loadBanner();  // one load at a time
    admob::showBanner();
    admob::showBanner();
    EXPECT_EQ(countCalls(only(AdKind::Banner), "load()"), 2) << "the ready report's load and one more";
    EXPECT_EQ(countCalls(only(AdKind::Banner), "show()"), 1);
    // Turning ads off hides the banner at once and also stores the flag, so the choice is still
    // there at the next launch.
    admob::setNoAds(true);
    EXPECT_FALSE(only(AdKind::Banner).shown);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("is_no_ads", false));
    // Refused while ads are off, and not remembered either: the banner stays hidden after the flag
    // is cleared until it is shown again.
    admob::showBanner();
    admob::setNoAds(false);
    EXPECT_FALSE(only(AdKind::Banner).shown) << "turning no-ads off shows nothing by itself";
    admob::showBanner();
    EXPECT_TRUE(only(AdKind::Banner).shown);
    bool appOpenDone = false;
    admob::showAppOpen([&] { appOpenDone = true; });
    EXPECT_FALSE(appOpenDone);
}

TEST_F(AdmobTest, PaidImpressionTextsAreCopiedBeforeTheJavaStringsEnd) {
    FireUtils::init();
    Analytics::init();
    startAds();
    // The local references are deleted before settle() runs the engine's part of the work, so the
    // entry point must have copied the texts during the call. Reading them later would use
    // references that have ended.
    std::thread([] {
        JNIEnv* env = sdk::jni::JniBridge::getEnv();
        jstring id = env->newStringUTF("unit-7");
        jstring currency = env->newStringUTF("EUR");
        // 2500000 micros divided by 1000000 is the 2.5 expected in the attribution record. The
        // final null stands in the place of the network name.
        Java_com_corvane_AdmobHelper_nativeOnPaidEvent(env, nullptr, id, 2500000, currency, 3, nullptr);
        env->deleteLocalRef(id);
        env->deleteLocalRef(currency);
    }).join();
    settle();
    const std::vector<attribution::Record> records = attribution::Attribution::records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().kind, "ad_revenue");
    EXPECT_DOUBLE_EQ(records.back().amount, 2.5);
    EXPECT_EQ(records.back().currency, "EUR");
    const auto events = cloud::analytics::loggedEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "paid_ad_impression");
    EXPECT_EQ(events.back().parameter("adunitid"), cloud::Variant("unit-7"));
    EXPECT_EQ(events.back().parameter("network"), cloud::Variant("")) << "a null string reads as empty";
}

// Every suite after the services' ones relies on the game's no-reward notice, which its screens
// install at library load.
TEST(ServicesFixtureTest, GivesTheGameItsNoRewardNoticeBack) {
    // Supplying TestBody makes the abstract fixture a concrete type. Creating and destroying one
    // by hand runs its constructor and destructor, but not SetUp or TearDown, which only the test
    // runner calls.
    struct AServicesCase : ServicesTest {
        void TestBody() override {}
    };
    { AServicesCase finished; }

    // Created after the block above, so the fixture is already destroyed by then.
    testing_support::TestEngine engine;
    LayerManager* stack = LayerManager::getInstance();
    stack->resetForTesting();
    stack->setScene(engine.scene());
    // No ads have been started here, so the show fails and calls whichever presenter is installed.
    // The layer it puts on top of the stack tells which one that was.
    admob::showRewarded(0, [](bool) {});
    BaseLayer* top = stack->getTopLayer();
    EXPECT_NE(dynamic_cast<DialogLayer*>(top), nullptr) << "the game's presenter shows the message box";
    // The layer stack is shared, so the message box has to be removed before the engine goes out
    // of scope and other tests use the stack.
    stack->resetForTesting();
}
