/*
 * Checks that the popup hides the ad banner while it is on top and that the banner returns once it
 * is closed, by the button or by the back key. The simulated ad class records its calls, and the
 * latest show or hide among them is taken as the banner's state.
 */
#include "src/ui/ComingSoonLayer.h"

#include <gtest/gtest.h>

#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class ComingSoonLayerTest : public screen_tests::ContentPackTest {
protected:
    // The banner's last show or hide as the app's ad class was asked.
    std::string lastBannerCall() {
        std::string last;
        const std::vector<sdk::java::AdSnapshot> banners = simulation().ads(sdk::java::AdKind::Banner);
        // at(0) throws when no banner exists, so startAds() has to run first. Other calls are
        // passed over, and the result stays empty if the banner was neither shown nor hidden.
        for (const std::string& call : banners.at(0).calls) {
            if (call == "show()" || call == "hide()") last = call;
        }
        return last;
    }
};

TEST_F(ComingSoonLayerTest, HidesTheBannerWhileOnTopAndClosesByButtonOrBackKey) {
    startAds();
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "close button" : "back key");
        TestScreen* menu = showBaseScreen("Main");
        // A frame is run and the simulation settled before the calls are read; the later checks
        // follow the same order.
        engine.tick();
        settle();
        EXPECT_EQ(lastBannerCall(), "show()");

        ComingSoonLayer* popup = ComingSoonLayer::create();
        ASSERT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        engine.tick();
        settle();
        EXPECT_EQ(lastBannerCall(), "hide()");
        EXPECT_EQ(popup->getOpacity(), 200);
        ASSERT_NE(popup->getCloseButton(), nullptr);

        if (byButton) {
            tapNode(popup->getCloseButton());
        } else {
            engine.pressBack();
        }
        EXPECT_EQ(top(), menu);
        engine.tick();
        settle();
        EXPECT_EQ(lastBannerCall(), "show()");
        waitOutClickLock();
    }
}

}  // namespace
