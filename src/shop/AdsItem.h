#pragma once

#include <string>

#include "engine/base/Value.h"

// One offer of the watch-videos popup, as configured in "configs/watchads.json" and completed by
// the day's saved progress.
//
// A single-video offer (quantity 1 or less) pays gold or gems for one rewarded ad; its gold can
// grow with each use, its uses per day can be limited and each use can start a cool-down. A
// milestone offer (quantity 2 or more) has no ad of its own: every single-video reward counts one
// video towards it, and once full it can be collected.
struct AdsItem {
    // Configuration.
    std::string name;  // identity of the offer; also picks its icon
    int quantity = 0;
    int gold = 0;
    int goldAdd = 0;  // added to the next gold reward after each use
    int gem = 0;
    int immortal = 0;
    int checkpoint = 0;
    int time = 0;      // cool-down in seconds after each use (0: none)
    int limited = 0;   // uses per day (0: no limit)
    std::string text;  // string id of a milestone offer's description

    // The day's progress.
    int value = 0;        // videos counted so far (milestone offers)
    int coolDownEnd = 0;  // seconds since local midnight when the cool-down ends (0: none)
    int uses = 0;         // uses today
    int currentGold = 0;  // the next gold reward of a single-video offer

    // An offer from its configuration object: every key optional (0 or empty when absent). The
    // current gold starts at "gold" when the offer has a "limited" key, else at 0.
    static AdsItem fromConfig(const engine::Value& config);

    bool isMilestone() const { return quantity >= 2; }
    // The progress of one saved record: "value", "time", "limited" and "gold".
    void applySaved(const engine::ValueMap& saved);
    engine::ValueMap savedProgress() const;

    // Whether a single-video offer can be watched at this second of the day.
    bool canWatch(int secondOfDay) const;
    // What the next watch of a single-video offer pays and shows: the current gold, else the gold
    // reward, else the gems. `paysGold` tells which of the two it is.
    int watchReward(bool& paysGold) const;
    // The row's icon (an image file), empty when the name picks none.
    std::string iconFile() const;
    // Records one use of a single-video offer at a second of the day: the cool-down starts and,
    // for a limited offer below its limit, the use counts and the gold reward grows. Sums saturate
    // rather than overflow.
    void recordUse(int secondOfDay);
};
