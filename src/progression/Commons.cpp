/*
 * Keeps the player's gold, gems and boosters as counts in memory backed by the save store, and
 * leads from a stage back to the menu. init loads the counts; after that the use and add methods
 * go through spend or earn, which check the amount, change the count and write it back in one
 * call. The menu is reached through hooks held by menuScreens, which may be unset.
 */
#include "src/progression/Commons.h"

#include "engine/platform/UserDefault.h"
#include "src/core/Utils.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/LayerManager.h"

#include <cstdint>

// Until init has run these are zero, and an earning would be saved over the stored count.
int Commons::_gold = 0;
int Commons::_gem = 0;
int Commons::_checkPoint = 0;
int Commons::_immortal = 0;
int Commons::_boosterQuickly = 0;
int Commons::_timeStop = 0;
int Commons::_bomb = 0;
bool Commons::_enableButton = true;
float Commons::_timeDelayEnemy = 0.0f;

namespace {
constexpr const char* kGoldCurrency = "Gold";
constexpr const char* kGemCurrency = "Gem";
}  // namespace

void Commons::init() {
    SaveManager* store = SaveManager::getInstance();
    _gold = store->getInt(SaveKey::GOLD, 0);
    _gem = store->getInt(SaveKey::GEM, 0);
    _checkPoint = store->getInt(SaveKey::CHECKPOINTS, 0);
    _immortal = store->getInt(SaveKey::IMMORTALS, 0);
    _boosterQuickly = store->getInt(SaveKey::SPEED_BOOSTERS, 0);
    _timeStop = store->getInt(SaveKey::TIME_STOPS, 0);
    _bomb = store->getInt(SaveKey::BOMBS, 0);
    // Analytics gets a function rather than a number, so that it reads the gold held at the time
    // of asking.
    Analytics::setCurrentGoldReader([] { return Commons::getCurrentGold(); });
}

// ---- spending and earning

int Commons::spend(const Count& count, int amount) {
    // A refusal changes nothing and returns -1, which stays distinct from an emptied count: with
    // 50 held, spending 80 gives -1 and spending 50 gives 0.
    if (amount < 0 || count.cached < amount) return -1;
    if (count.currency) Analytics::Event::spendVirtualCurrency(count.currency, amount);
    // Count refers to the static field, so this changes the field itself before it is saved.
    count.cached -= amount;
    SaveManager::getInstance()->setInt(count.key, count.cached);
    if (count.currency) refreshMainMenuCoins();
    return count.cached;
}

// An amount that does not fit under kMaxCount is refused whole, not cut to fit. The refusal
// returns the unchanged count, not -1 as in spend, so a caller sees it only by comparing.
int Commons::earn(const Count& count, int amount) {
    // In 64 bits: a count below zero (a damaged or older save) would overflow the headroom in 32 and
    // refuse every earning from then on.
    if (amount < 0 || std::int64_t(kMaxCount) - count.cached < amount) return count.cached;
    if (count.currency) Analytics::Event::earnVirtualCurrency(count.currency, amount);
    count.cached += amount;
    SaveManager::getInstance()->setInt(count.key, count.cached);
    if (count.currency) refreshMainMenuCoins();
    return count.cached;
}

void Commons::refreshMainMenuCoins() {
    if (menuScreens().updateCoins) menuScreens().updateCoins();
}

int Commons::useGold(int amount) {
    return spend({_gold, SaveKey::GOLD, kGoldCurrency}, amount);
}
int Commons::useGem(int amount) {
    return spend({_gem, SaveKey::GEM, kGemCurrency}, amount);
}
// No currency name: the boosters are not reported as currency and do not refresh the coin display.
int Commons::useCheckPoint(int amount) {
    return spend({_checkPoint, SaveKey::CHECKPOINTS, nullptr}, amount);
}
int Commons::useImmortal(int amount) {
    return spend({_immortal, SaveKey::IMMORTALS, nullptr}, amount);
}
int Commons::useBoosterQuickly(int amount) {
    return spend({_boosterQuickly, SaveKey::SPEED_BOOSTERS, nullptr}, amount);
}
int Commons::useTimeStop(int amount) {
    return spend({_timeStop, SaveKey::TIME_STOPS, nullptr}, amount);
}
int Commons::useBomb(int amount) {
    return spend({_bomb, SaveKey::BOMBS, nullptr}, amount);
}

int Commons::addGold(int amount) {
    return earn({_gold, SaveKey::GOLD, kGoldCurrency}, amount);
}
int Commons::addGem(int amount) {
    return earn({_gem, SaveKey::GEM, kGemCurrency}, amount);
}
int Commons::addCheckPoint(int amount) {
    return earn({_checkPoint, SaveKey::CHECKPOINTS, nullptr}, amount);
}
int Commons::addImmortal(int amount) {
    return earn({_immortal, SaveKey::IMMORTALS, nullptr}, amount);
}
int Commons::addBoosterQuickly(int amount) {
    return earn({_boosterQuickly, SaveKey::SPEED_BOOSTERS, nullptr}, amount);
}
int Commons::addTimeStop(int amount) {
    return earn({_timeStop, SaveKey::TIME_STOPS, nullptr}, amount);
}
int Commons::addBomb(int amount) {
    return earn({_bomb, SaveKey::BOMBS, nullptr}, amount);
}

// ---- texts and numbers

std::string Commons::convertString(std::string& digits) {
    // Only the whole part is grouped: a sign or a fraction is not a digit of it ("-100" is not "-,100",
    // "250.7" is not "2,50.7").
    std::size_t wholeStart = 0;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) wholeStart = 1;
    std::size_t wholeEnd = wholeStart;
    while (wholeEnd < digits.size() && digits[wholeEnd] >= '0' && digits[wholeEnd] <= '9') ++wholeEnd;
    // For "-1234.5" the sign and ".5" stay as they are and "1234" becomes "1,234". The caller's
    // string is rewritten as well as returned.
    digits = digits.substr(0, wholeStart) +
             Utils::formatStringWithCommas(digits.substr(wholeStart, wholeEnd - wholeStart)) +
             digits.substr(wholeEnd);
    return digits;
}

int Commons::convertToAnalyticLevel(int levelIndex) {
    // Levels go in blocks of eight: index 0 gives 101, 7 gives 108 and 8 gives 201.
    return levelIndex % 8 + 100 * (levelIndex / 8) + 101;
}

bool Commons::isABTesting(const char* key) {
    return FireUtils::RemoteConfig::getBool(key, false);
}

// ---- the way home after a stage

void Commons::showAdBeforeHome() {
    corvane::admob::showInterstitial(
        0,
        [](bool) {
            // Captures nothing, so the loading screen can keep it and run it after this callback
            // has returned.
            auto showMainMenu = [] {
                engine::UserDefault::getInstance().setBoolForKey(kHardModeSetting, false);
                BaseLayer* menu = menuScreens().createMainLayer ? menuScreens().createMainLayer() : nullptr;
                if (menu) LayerManager::getInstance()->setLayer(menu);
            };
            BaseLayer* loading =
                menuScreens().createLoadingToMenu ? menuScreens().createLoadingToMenu(showMainMenu) : nullptr;
            if (loading) {
                LayerManager::getInstance()->setLayer(loading);
            } else {
                // Without the loading screen the player must still get home.
                showMainMenu();
            }
        },
        false);
}

Commons::MenuScreens& Commons::menuScreens() {
    // Built on the first call, so start-up code elsewhere can install hooks whatever the order of
    // static initialisation.
    static MenuScreens installed;
    return installed;
}

void Commons::resetForTesting() {
    // Clears memory only; the saved counts and the installed hooks stay.
    _gold = _gem = _checkPoint = _immortal = _boosterQuickly = _timeStop = _bomb = 0;
    _enableButton = true;
    _timeDelayEnemy = 0.0f;
}
