// The stage's offer popups: the double-lives offer and the lucky chest after a win.

#include "tests/gallery/Gallery.h"

#include "src/scene/LuckyChestLayer.h"
#include "src/scene/PopupGetLife.h"

namespace gallery {

TEST_F(Gallery, PopupGetLife) {
    showOverMainMenu(PopupGetLife::create({}, {}));
    capture("PopupGetLife");
}

TEST_F(Gallery, LuckyChest) {
    showOverMainMenu(LuckyChestLayer::create({}, {}, {}, 20));
    advance(0.5f);
    capture("LuckyChest");
}

}  // namespace gallery
