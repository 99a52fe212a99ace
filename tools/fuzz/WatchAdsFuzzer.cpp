// The watch-videos offers, "configs/watchads.json", into the watch-videos popup: its rows built,
// every single-video offer watched twice and every milestone collected, the rows built again and
// the frames run through the cool-downs; then the popup opened again over the progress it saved,
// and a new day that starts it over. Built and run by tools/fuzz/run.sh.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzEnvironment.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Clock.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/shop/PopupShowAds.h"

namespace {

constexpr double kLaunchTime = 1773144000.0;
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::FuzzEnvironment::get();
    // The rows show their texts localised, as after the launch.
    LanguageManager::getInstance()->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzEnvironment& environment = fuzzing::FuzzEnvironment::get();
    JSONParser::clearFileCache();
    engine::Clock& clock = engine::Clock::getInstance();
    clock.setFixedTime(kLaunchTime);
    SaveManager* store = SaveManager::getInstance();
    if (!store->getString(SaveKey::WATCH_ADS_REWARDS, "").empty()) store->setString(SaveKey::WATCH_ADS_REWARDS, "");
    environment.writeResource(PopupShowAds::kConfigFile, fuzzing::text(data, size));

    {
        engine::RefPtr<PopupShowAds> popup(PopupShowAds::create());
        if (!popup) return 0;
        const std::vector<AdsItem> offers(popup->getItems());
        for (int round = 0; round < 2; ++round) {
            for (const AdsItem& offer : offers) {
                if (!offer.isMilestone()) popup->setData(offer, false);
            }
        }
        for (const AdsItem& offer : offers) {
            if (offer.isMilestone()) popup->setData(offer, true);
        }
        popup->initAds();
        popup->update(kFrame);
        clock.advance(3600.0);
        popup->update(kFrame);
    }
    // The next opening reads the day's saved progress; the next day starts it over.
    engine::RefPtr<PopupShowAds> reopened(PopupShowAds::create());
    if (reopened) {
        reopened->update(kFrame);
        clock.advance(86400.0);
        reopened->update(kFrame);
    }
    reopened = nullptr;
    clock.setFixedTime(kLaunchTime);
    environment.releaseFrameObjects();
    return 0;
}
