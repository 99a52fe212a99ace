// The gallery's rows of what the supporters of a stage show: the Shinu's prize roulette (while it
// spins and once it has stopped) and the geisha's offer balloon.

#include "tests/gallery/Gallery.h"

#include "engine/textures/SpriteFrameCache.h"
#include "src/scene/PopupConfirm.h"
#include "src/scene/PopupShowRewardShinu.h"
#include "src/ui/BaseLayer.h"
#include "src/ui/LayerManager.h"

namespace gallery {

TEST_F(Gallery, PopupShowRewardShinu) {
    showOverMainMenu(PopupShowRewardShinu::create(5, {}));
    capture("PopupShowRewardShinu-spin");
    advance(3.0f);
    capture("PopupShowRewardShinu");
}

TEST_F(Gallery, PopupConfirm) {
    // The balloon is a stage's: its sheet is loaded with the stage's resources.
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("supporters.plist");
    showOverMainMenu(PopupShowRewardShinu::create(1, {}));
    BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    ASSERT_NE(top, nullptr);
    engine::Node* balloon = PopupConfirm::createPopupShop("Save your way: one checkpoint for 5,000 gold?", "5,000",
                                                          {}, false);
    balloon->setPosition(860, 160);
    top->addChild(balloon, 10);
    capture("PopupConfirm");
}

}  // namespace gallery
