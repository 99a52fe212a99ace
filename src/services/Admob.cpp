/*
 * Routes each ad request by kind and index to an ad object held in one process-wide record, and
 * brings the outcome back to the caller. init reads the stored no-ads setting and the screen scale
 * before it starts the Java helper; onInitialized then builds the objects that setting and the
 * device memory allow. A show parks the caller's completion in the record, and the ad's close
 * handler takes it out again and runs it. Requests for an object that was not built find null and
 * do nothing, or answer false where a completion waits.
 */
#include "src/services/Admob.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/platform/UserDefault.h"
#include "sdk/jni/JniBridge.h"
#include "src/core/LanguageManager.h"
#include "src/services/Analytics.h"
#include "src/services/Common.h"
#include "src/services/PlatformSettings.h"
#include "src/services/admob/BannerView.h"
#include "src/services/admob/InterstitialAd.h"
#include "src/services/admob/NativeAd.h"
#include "src/services/admob/RewardedAd.h"

namespace corvane::admob {

namespace {

constexpr const char* kAdmobHelperClass = "com.corvane.AdmobHelper";
// init reads this key and setNoAds writes it; under a changed name, a choice stored earlier would
// read as false.
constexpr const char* kNoAdsSetting = "is_no_ads";
constexpr int kWeakDeviceMemoryMb = 1536;

// The ad vectors follow the order of the ad unit id lists, so an ad's index is its place in its
// list. An entry may be null when its allocation failed. An empty completion means that none is
// pending.
struct State {
    bool _isInitialized = false;
    bool _isNoAds = false;
    // Records the last show or hide request, not whether an ad is really on screen; a second
    // request of the same sort is ignored.
    bool _isBannerShown = false;
    bool _isBannerLoading = false;
    bool _enableAnalytics = false;
    bool _enableAppOpen = false;
    // Frame pixels per design unit, across and down. They stay at 1 when init finds no director,
    // no view or an empty window size.
    float _sx = 1.0f;
    float _sy = 1.0f;
    std::unique_ptr<BannerView> _bannerView;
    std::vector<std::unique_ptr<InterstitialAd>> _interstitialAds;
    std::vector<std::unique_ptr<RewardedAd>> _rewardedAds;
    std::vector<std::unique_ptr<NativeAd>> _nativeAds;
    std::function<void(bool)> _showInterstitialCallback;
    std::function<void(bool)> _showRewardedCallback;
    std::function<void()> _showNativeCallback;
    // The slot whose ad the click callback belongs to; -1 when none is kept.
    int _showNativeSlot = -1;
    std::function<void(const std::string&)> noRewardNoticePresenter;
};

State& state() {
    // Left alive at process exit on purpose: destroying the ad objects from a static destructor
    // would call into the Java side while it is being torn down.
    static State* instance = new State();
    return *instance;
}

// Gives null for an index outside the list and for an entry that failed to allocate. Before the
// ready report the vectors are empty, so every index gives null, which is why the load functions
// need no check of their own.
template <typename Ad>
Ad* adAt(const std::vector<std::unique_ptr<Ad>>& ads, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ads.size()) return nullptr;
    return ads[static_cast<std::size_t>(index)].get();
}

// Shows an ad whose completion waits in `pending`. A completion still waiting for an earlier show
// is answered with false, not dropped: its caller may be holding a whole screen sequence on it.
template <typename Ad>
void showWithCompletion(Ad& ad, std::function<void(bool)>& pending, const std::function<void(bool)>& done) {
    // The new completion is in place before the show, so a close reported during the call finds
    // it. The displaced one runs last, when the record is consistent again: it may itself start
    // another show.
    std::function<void(bool)> displaced = std::move(pending);
    pending = done;
    ad.show();
    if (displaced) displaced(false);
}

// Runs a completion taken out of its slot, so one that starts a new show keeps the new one.
void runOnce(std::function<void(bool)>& slot, bool result) {
    std::function<void(bool)> completion = std::move(slot);
    // A moved-from std::function has no specified content, so the slot is emptied explicitly
    // before the completion runs.
    slot = nullptr;
    if (completion) completion(result);
}

// The text is looked up at each call, so it comes from the language manager as it stands at that
// moment.
void showNoRewardNotice() {
    if (state().noRewardNoticePresenter) {
        state().noRewardNoticePresenter(LanguageManager::getInstance()->getString("no_reward_ad"));
    } else {
        engine::log::info("Ads: no rewarded ad to show");
    }
}

// ---- the objects of the SDK-ready report

void initBanner() {
    State& s = state();
    // A failed allocation leaves null instead of throwing; the banner functions test for that.
    s._bannerView.reset(new (std::nothrow) BannerView(PlatformSettings::bannerAdUnitId(), kBannerPosition));
    if (!s._bannerView) return;
    s._bannerView->onLoaded = [] { state()._isBannerLoading = false; };
    // A failure must clear the flag just as a success does, or loadBanner would refuse every later
    // request.
    s._bannerView->onFailedToLoad = [](int) { state()._isBannerLoading = false; };
    s._bannerView->load();
}

void onInterstitialClosed(int index, bool flag) {
    State& s = state();
    // The next ad is requested before the completion runs, because the completion may start
    // another show or replace the ad objects.
    if (InterstitialAd* ad = adAt(s._interstitialAds, index)) ad->load();
    runOnce(s._showInterstitialCallback, flag);
}

void onRewardedClosed(int index, int rewardAmount) {
    State& s = state();
    if (RewardedAd* ad = adAt(s._rewardedAds, index)) ad->load();
    // The amount is reduced to paid or not paid: 10 gives true, 0 gives false.
    runOnce(s._showRewardedCallback, rewardAmount > 0);
}

// The close report of a native ad is treated as a tap on it.
void onNativeClosed(int slot) {
    State& s = state();
    // A tap on an ad other than the one the callback was given for (a late report from a
    // screen already left) runs nothing.
    std::function<void()> clicked;
    if (s._showNativeSlot == slot) {
        // Moved to a local and cleared first, so a callback that shows another native ad does not
        // have its new registration wiped afterwards.
        clicked = std::move(s._showNativeCallback);
        s._showNativeCallback = nullptr;
        s._showNativeSlot = -1;
    }
    if (clicked) clicked();
    // The tap is reported even when no callback belonged to this slot.
    Analytics::Event::clickAdNative(slot);
}

void initInterstitials() {
    State& s = state();
    const std::vector<std::string>& ids = PlatformSettings::interstitialAdUnitIds();
    s._interstitialAds.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::unique_ptr<InterstitialAd> ad(new (std::nothrow) InterstitialAd(ids[i]));
        // The handler holds the index rather than a pointer and looks the ad up when it runs, so a
        // vanished ad yields null.
        if (ad) ad->onClosed = [index = int(i)](bool flag) { onInterstitialClosed(index, flag); };
        // Pushed even when null: skipping a failed entry would shift the later ads to wrong
        // indexes.
        s._interstitialAds.push_back(std::move(ad));
    }
}

void initNative() {
    State& s = state();
    const std::vector<std::string>& ids = PlatformSettings::nativeAdUnitIds();
    s._nativeAds.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::unique_ptr<NativeAd> ad(new (std::nothrow) NativeAd(ids[i], int(i), true, false));
        if (ad) ad->onClosed = [slot = int(i)] { onNativeClosed(slot); };
        s._nativeAds.push_back(std::move(ad));
    }
    // Slot 0 alone is asked to load here; the other slots wait for loadNative.
    if (NativeAd* first = adAt(s._nativeAds, 0)) first->load();
}

// No load is requested while these are built. Requests come from loadRewarded, after a close, and
// from a showRewarded that found no loaded ad.
void initRewardeds() {
    State& s = state();
    const std::vector<std::string>& ids = PlatformSettings::rewardedAdUnitIds();
    s._rewardedAds.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::unique_ptr<RewardedAd> ad(new (std::nothrow) RewardedAd(ids[i]));
        if (ad) ad->onClosed = [index = int(i)](int amount) { onRewardedClosed(index, amount); };
        s._rewardedAds.push_back(std::move(ad));
    }
}

}  // namespace

void init(bool enableAnalytics, bool enableAppOpen) {
    State& s = state();
    s._enableAnalytics = enableAnalytics;
    s._enableAppOpen = enableAppOpen;
    // Read before the helper starts, because onInitialized decides from this flag which objects to
    // build.
    s._isNoAds = engine::UserDefault::getInstance().getBoolForKey(kNoAdsSetting, false);
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        const engine::Size win = director->getWinSize();
        const engine::View* view = director->getOpenGLView();
        if (view && win.width > 0 && win.height > 0) {
            // A frame 1080 pixels wide over a design width of 720 gives 1.5, which setNative
            // applies to widths and x positions.
            s._sx = view->getFrameSize().width / win.width;
            s._sy = view->getFrameSize().height / win.height;
        }
    }
    sdk::jni::JniBridge::callStaticVoidMethod(kAdmobHelperClass, "init");
}

void onInitialized() {
    State& s = state();
    // The ready report comes once per process; a repeated one must not rebuild the ad objects
    // under pending completions.
    if (s._isInitialized) return;
    const bool noAds = s._isNoAds;
    s._isInitialized = true;
    // Decided once, at the ready report: with ads off, the banner, interstitials and native ads
    // are not built for the rest of the process. Rewarded ads do not depend on the setting, only
    // on the device memory.
    if (!noAds) {
        initBanner();
        initInterstitials();
        initNative();
    }
    if (!isWeakDevice()) initRewardeds();
}

bool isInitialized() { return state()._isInitialized; }

void loadBanner() {
    State& s = state();
    if (!s._isInitialized || s._isBannerLoading || !s._bannerView) return;
    // Set before the call, so a report arriving during load clears the flag instead of being
    // overwritten by it.
    s._isBannerLoading = true;
    s._bannerView->load();
}

void showBanner() {
    State& s = state();
    if (!s._isInitialized || s._isNoAds || s._isBannerShown || !s._bannerView) return;
    s._isBannerShown = true;
    s._bannerView->show();
}

void hideBanner() {
    State& s = state();
    // Unlike showBanner, this does not look at the no-ads setting, so a banner already up can
    // still be taken down.
    if (!s._isInitialized || !s._isBannerShown || !s._bannerView) return;
    s._isBannerShown = false;
    s._bannerView->hide();
}

bool isNoAds() { return state()._isNoAds; }

// May run before init, which reads the stored value back. Turning ads off hides the banner but
// destroys no ad object; the show functions refuse through the flag.
void setNoAds(bool noAds) {
    State& s = state();
    if (s._isInitialized && noAds && s._isBannerShown && s._bannerView) {
        s._isBannerShown = false;
        s._bannerView->hide();
    }
    s._isNoAds = noAds;
    engine::UserDefault::getInstance().setBoolForKey(kNoAdsSetting, noAds);
}

// The bound itself counts as weak: 1536 gives true, 1537 gives false.
bool isWeakDevice() { return corvane::common::getDeviceMemorySize() <= kWeakDeviceMemoryMb; }

void loadInterstitial(int index) {
    if (InterstitialAd* ad = adAt(state()._interstitialAds, index)) ad->load();
}

// Force overrides the no-ads setting, not a missing ready report. If ads were already off at that
// report, no interstitial exists and even a forced show answers false.
void showInterstitial(int index, const std::function<void(bool)>& done, bool force) {
    State& s = state();
    if (!s._isInitialized || (s._isNoAds && !force)) {
        if (done) done(false);
        return;
    }
    InterstitialAd* ad = adAt(s._interstitialAds, index);
    if (ad && ad->isLoaded) {
        showWithCompletion(*ad, s._showInterstitialCallback, done);
        return;
    }
    if (done) done(false);
    if (ad) ad->load();
}

void loadRewarded(int index) {
    if (RewardedAd* ad = adAt(state()._rewardedAds, index)) ad->load();
}

void showRewarded(int index, const std::function<void(bool)>& done) {
    State& s = state();
    // With ads off and nobody waiting for a result, nothing happens, not even the notice. A caller
    // with a completion goes on, since rewarded ads remain available when ads are off.
    if (!done && s._isNoAds) return;
    if (!s._isInitialized) {
        showNoRewardNotice();
        if (done) done(false);
        return;
    }
    // On a weak device the list is empty, so the request falls through to the interstitial or the
    // notice.
    RewardedAd* ad = adAt(s._rewardedAds, index);
    if (ad && ad->isLoaded) {
        showWithCompletion(*ad, s._showRewardedCallback, done);
        return;
    }
    InterstitialAd* fallback = adAt(s._interstitialAds, 0);
    if (fallback && fallback->isLoaded) {
        // Forced, because ads may have been turned off after the interstitials were built. The
        // lambda keeps its own copy of done, as the close comes after this function has returned.
        showInterstitial(0, [done](bool flag) {
            if (done) done(flag);
        }, true);
    } else {
        showNoRewardNotice();
        if (done) done(false);
    }
    // The ad may be gone by now if a completion reset the ads; look it up again.
    if (RewardedAd* again = adAt(state()._rewardedAds, index)) again->load();
}

// False does not mean that showRewarded must fail: a loaded interstitial 0 may stand in.
bool hasRewarded(int index) {
    RewardedAd* ad = adAt(state()._rewardedAds, index);
    return ad && ad->isLoaded;
}

void loadNative(int slot) {
    if (NativeAd* ad = adAt(state()._nativeAds, slot)) ad->load();
}

void showNative(int slot, const std::function<void()>& clicked) {
    State& s = state();
    if (slot < 0 || !s._isInitialized || s._isNoAds) return;
    NativeAd* ad = adAt(s._nativeAds, slot);
    // Leaves an earlier callback registered: it is replaced only when this ad is really going to
    // be shown.
    if (!ad || !ad->isLoaded) return;
    // An earlier click callback is dropped without being run, unlike the other kinds' completions:
    // it waits for a tap, not for an answer.
    s._showNativeCallback = clicked;
    s._showNativeSlot = clicked ? slot : -1;
    ad->show();
    Analytics::Event::showAdNative(slot);
}

// Tells only whether the ad is loaded; the no-ads setting is checked in showNative.
bool hasNative(int slot) {
    NativeAd* ad = adAt(state()._nativeAds, slot);
    return ad && ad->isLoaded;
}

void hideNative(int slot) {
    State& s = state();
    // Once its ad is hidden the click callback belongs to a screen that may be gone.
    if (s._showNativeSlot == slot) {
        s._showNativeCallback = nullptr;
        s._showNativeSlot = -1;
    }
    // Hides the ad whoever owns the callback, and also with ads turned off, so an ad shown earlier
    // can be removed.
    if (NativeAd* ad = adAt(s._nativeAds, slot)) ad->hide();
}

void setNative(int slot, int width, int height, int x, int y) {
    State& s = state();
    NativeAd* ad = adAt(s._nativeAds, slot);
    if (!ad) return;
    // Converts design units to frame pixels, horizontal values by one factor and vertical ones by
    // the other. Fractions are cut off: a width of 101 at a factor of 1.5 is 151.5 and becomes
    // 151.
    ad->setSizeAndPosition(static_cast<int>(static_cast<float>(width) * s._sx),
                           static_cast<int>(static_cast<float>(height) * s._sy),
                           static_cast<int>(static_cast<float>(x) * s._sx),
                           static_cast<int>(static_cast<float>(y) * s._sy));
}

void showAppOpen(const std::function<void()>& done) {
    State& s = state();
    // The game makes no app-open ad: with ads running there is nothing to show and nothing to
    // report, so done is neither run nor kept.
    if ((!s._isInitialized || s._isNoAds) && done) done();
}

// An empty presenter is accepted and sends the notice back to the log.
void setNoRewardNoticePresenter(std::function<void(const std::string&)> presenter) {
    state().noRewardNoticePresenter = std::move(presenter);
}

void resetForTesting() {
    State& s = state();
    // The presenter is set aside because the assignment below overwrites the whole record; it is
    // installed once by another part of the program and has to survive a reset.
    std::function<void(const std::string&)> presenter = std::move(s.noRewardNoticePresenter);
    s = State();
    s.noRewardNoticePresenter = std::move(presenter);
}

}  // namespace corvane::admob
