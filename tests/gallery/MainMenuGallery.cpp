// The gallery's row of the main menu: its sky and stars, the wallet, the footer and side buttons,
// with the red dots of a first launch.

#include "tests/gallery/Gallery.h"

#include "src/screens/MainLayer.h"

namespace gallery {

TEST_F(Gallery, Main) {
    showOnly(MainLayer::create());
    capture("Main");
}

}  // namespace gallery
