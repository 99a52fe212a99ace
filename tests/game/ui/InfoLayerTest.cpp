/*
 * Drives the popup made from a PackInfo on the screen stack. One test pushes it over a shop
 * screen, reads its texts and closes it in two ways; the other cuts the screen description down
 * and checks that creation still succeeds. Both write their resource files before
 * resetScreenServices, so that the popup is made from the new content.
 */
#include "src/ui/InfoLayer.h"

#include <gtest/gtest.h>

#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

class InfoLayerTest : public screen_tests::ContentPackTest {
protected:
    // Requires that the popup has a parentNode container, since the result of the first lookup is
    // used unchecked.
    static engine::Node* part(InfoLayer* popup, const char* name) {
        return popup->getChildByName("parentNode")->getChildByName(name);
    }
};

TEST_F(InfoLayerTest, ShowsThePacksLocalisedTextsAndClosesByItsButtonOrTheBackKey) {
    engine.writeResource("languages/values-en/strings.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<resources><string name="pack_hero">Hero pack</string><string name="item_info_2">Added at once.</string></resources>)");
    resetScreenServices();
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "close button" : "back key");
        TestScreen* shop = showBaseScreen("Shop");
        PackInfo pack;
        pack.title = "pack_hero";
        pack.info = "pack_hero_info";  // in no string table: the id itself shows
        InfoLayer* popup = InfoLayer::create(pack);
        ASSERT_NE(popup, nullptr);
        stack->pushLayer(popup, true);
        EXPECT_EQ(textOf(part(popup, "title")), "Hero pack");
        EXPECT_EQ(textOf(part(popup, "txtMsg")), "pack_hero_info");
        EXPECT_EQ(textOf(part(popup, "txtCount")), "Added at once.");
        EXPECT_EQ(popup->getOpacity(), 200);

        if (byButton) {
            tapNode(popup->getCloseButton());
        } else {
            engine.pressBack();
        }
        EXPECT_EQ(top(), shop);
        waitOutClickLock();
    }
}

// With only a title described, the message, the count and the close button have no widget to go
// to; creation must cope, and getCloseButton then gives null.
TEST_F(InfoLayerTest, DescriptionWithoutItsTextsStillShows) {
    engine.writeResource("configs/scenes.json", R"([{"name": "Info", "elements": [
        {"type": 2, "name": "title", "parentName": "parentNode"}]}])");
    resetScreenServices();
    showBaseScreen("Shop");
    InfoLayer* popup = InfoLayer::create(PackInfo{});
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getCloseButton(), nullptr);
}

}  // namespace
