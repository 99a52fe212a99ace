// The gallery's rows of stage select (the first zone, the two boss zones, hard mode) and of the
// offline notice in both forms and both looks.

#include "tests/gallery/Gallery.h"

#include "engine/platform/Application.h"
#include "src/progression/StageManager.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/CampaignLayer.h"

namespace gallery {

namespace {

// Three stages of the first zone won, with one, two and three scrolls.
void winFirstStages() {
    StageManager* stages = StageManager::getInstance();
    for (int stage = 0; stage < 3; ++stage) {
        StageData data = stages->getStageData(0, stage);
        data.token = stage + 1;
        data.isUnlocked = data.isFinished = true;
        stages->setStageData(0, stage, data, false);
    }
}

}  // namespace

TEST_F(Gallery, Campaign) {
    winFirstStages();
    // Offline, the next stage to play carries the marker of the notice it would open.
    engine::Application::setNetworkConnected(false);
    CampaignLayer* campaign = CampaignLayer::create();
    showOverMainMenu(campaign);
    capture("Campaign");
    campaign->selectHardMode();
    capture("Campaign-hard");
    campaign->selectNormalMode();
    engine::Application::setNetworkConnected(true);
    for (int page = 1; page <= CampaignLayer::kZone4BossPage; ++page) campaign->showNextPage();
    capture("Campaign-zone4");
    campaign->showNextPage();
    campaign->showNextPage();
    capture("Campaign-zone6");
}

TEST_F(Gallery, RetryPopup) {
    engine::Application::setNetworkConnected(false);
    showOverMainMenu(RetryPopup::create(1, 5000, RetryPopup::kStageForm, {}, {}));
    capture("RetryPopup-offline");
    showOverMainMenu(RetryPopup::create(1, 5000, RetryPopup::kMenuForm, {}, {}));
    capture("RetryPopup-menu");
    engine::Application::setNetworkConnected(true);
    showOverMainMenu(RetryPopup::create(1, 5000, RetryPopup::kStageForm, {}, {}));
    capture("RetryPopup-connected");
}

}  // namespace gallery
