#pragma once

#include <functional>
#include <string>

// The one place where the game asks for ads: a banner, interstitials, native ads and rewarded
// ads by kind and index, over the app's Java ad classes. The ad objects exist only after the
// Java ad helper reports the ad SDK ready. Every show takes a completion (for native ads a click
// callback); at most one is pending per kind, and it runs exactly once, on the engine thread.
// Engine thread only.
namespace corvane::admob {

void init(bool enableAnalytics, bool enableAppOpen);
// The ad SDK is ready: creates the ad objects. Run on the engine thread by the helper's report.
void onInitialized();
bool isInitialized();

void loadBanner();
void showBanner();
void hideBanner();

bool isNoAds();
void setNoAds(bool noAds);
// 1536 MB of memory or less: no rewarded ads exist on this device.
bool isWeakDevice();

void loadInterstitial(int index);
// Done receives the close flag; false at once when ads are not initialised, are off (unless
// forced) or the interstitial is not loaded (which is then asked to load).
void showInterstitial(int index, const std::function<void(bool)>& done, bool force);

void loadRewarded(int index);
// Done receives whether the video paid out. Without a loaded rewarded ad a loaded interstitial
// 0 stands in (its close flag is the result); with neither the "no_reward_ad" notice shows and
// done receives false.
void showRewarded(int index, const std::function<void(bool)>& done);
bool hasRewarded(int index);

void loadNative(int slot);
// Clicked runs once if the player taps this ad while it is shown; hiding the ad forgets it.
void showNative(int slot, const std::function<void()>& clicked);
bool hasNative(int slot);
void hideNative(int slot);
// Places the native ad of a slot; the sizes and positions are design units.
void setNative(int slot, int width, int height, int x, int y);

void showAppOpen(const std::function<void()>& done);

// The no-reward notice is a one-button message box over the current screen, pushed with the
// pause flag, showing the localised text of "no_reward_ad". The screen stack installs the
// presenter that builds and pushes it (it is given the text); until one is installed the notice
// is only logged.
void setNoRewardNoticePresenter(std::function<void(const std::string& text)> presenter);

// Back to a process that has not started ads: every ad object destroyed (with its Java object),
// every pending completion dropped. Tests only.
void resetForTesting();

}  // namespace corvane::admob
