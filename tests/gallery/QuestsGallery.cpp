// The gallery's rows of the quests screen (each tab) and the watch-videos popup.

#include "tests/gallery/Gallery.h"

#include "src/progression/QuestManager.h"
#include "src/screens/QuestLayer.h"
#include "src/shop/PopupShowAds.h"

namespace gallery {

TEST_F(Gallery, Quests) {
    // A little progress, so the rows show both states and a red dot.
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::START_STAGE,
                                                  {{"quantity", engine::Value(1)}});
    QuestLayer* quests = QuestLayer::create();
    showOverMainMenu(quests);
    capture("Quest-chapter");
    quests->selectTab(1);
    capture("Quest-daily");
    quests->selectTab(2);
    capture("Quest-online");
}

TEST_F(Gallery, PopupShowAds) {
    showOverMainMenu(PopupShowAds::create());
    capture("PopupShowAds");
}

}  // namespace gallery
