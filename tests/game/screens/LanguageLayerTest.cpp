/*
 * Drives the language popup through typing, taps, scrolling and the back key, and checks what it
 * shows, what it stores and what it broadcasts. Each test starts with the popup on top of the
 * settings screen, which lies on a base screen, with the language list above as content. The
 * helpers find items by display name, so a test reads the list as a user sees it. Items are
 * rebuilt when the search text changes, so a test looks them up again after typing or erasing.
 */
#include "src/screens/LanguageLayer.h"

#include <gtest/gtest.h>

#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "src/core/BroadcastEvent.h"
#include "src/screens/SettingLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using engine::ui::TextField;
using screen_tests::TestScreen;

// More languages than the list shows at once, English not first in the file, and names that begin
// alike: "E" is Eesti, English and Español; "En" is English alone.
constexpr const char* kLanguageList = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
    <string name="lang_de">Deutsch/German</string>
    <string name="lang_et">Eesti/Estonian</string>
    <string name="lang_en">English/English</string>
    <string name="lang_es">Español/Spanish</string>
    <string name="lang_fr">Français/French</string>
    <string name="lang_it">Italiano/Italian</string>
    <string name="lang_nl">Nederlands/Dutch</string>
    <string name="lang_pl">Polski/Polish</string>
    <string name="lang_pt">Português/Portuguese</string>
    <string name="lang_tr">Türkçe/Turkish</string>
    <string name="lang_vi">Tiếng Việt/Vietnamese</string>
    <string name="lang_xx">Plain</string>
</resources>)";

class LanguageLayerTest : public screen_tests::ContentPackTest {
protected:
    // The language list is written before the services are reset and the screens created, so that
    // they read this list. The listener is added last, so broadcasts made while the screens open
    // are not counted in refreshes.
    LanguageLayerTest() {
        engine.writeResource("languages/id_multi_languague.xml", kLanguageList);
        resetScreenServices();
        settings = SettingLayer::create();
        showBaseScreen("Main");
        stack->pushLayer(settings, true);
        screen = LanguageLayer::create();
        stack->pushLayer(screen, true);
        BroadcastEvent::getInstance()->addListener(
            "refreshSetting", [this](const std::string&, const engine::Value&) { ++refreshes; }, this);
    }
    // The listener captures this, so it has to be gone before the fixture is destroyed; otherwise
    // a later broadcast would write to a dead counter.
    ~LanguageLayerTest() override { BroadcastEvent::getInstance()->removeListener(this); }

    // The display names of the items, top first.
    std::vector<std::string> names() const {
        std::vector<std::string> shown;
        for (engine::ui::Widget* item : screen->getListView()->getItems()) shown.push_back(nameOf(item));
        return shown;
    }
    static std::string nameOf(const engine::Node* item) { return textOf(item->getChildByName("name")); }
    // Returns null when no shown item has the name, for instance when the filter hides it. The
    // cast relies on the list holding nothing but buttons.
    BaseButton* item(const std::string& name) const {
        for (engine::ui::Widget* entry : screen->getListView()->getItems()) {
            if (nameOf(entry) == name) return static_cast<BaseButton*>(entry);
        }
        return nullptr;
    }
    // Selected: tick shown, light name, cannot be pressed.
    static bool looksSelected(const BaseButton* entry) {
        const auto* name = static_cast<const engine::ui::Text*>(entry->getChildByName("name"));
        return entry->getChildByName("tick")->isVisible() && !entry->isEnabled() &&
               name->getTextColor() == engine::Color4B(255, 255, 95, 255);
    }
    // Not the negation of looksSelected: an item that changed only its tick, its colour or its
    // enabled state fails both checks, so a half-done switch is caught.
    static bool looksPlain(const BaseButton* entry) {
        const auto* name = static_cast<const engine::ui::Text*>(entry->getChildByName("name"));
        return !entry->getChildByName("tick")->isVisible() && entry->isEnabled() &&
               name->getTextColor() == engine::Color4B(60, 38, 27, 255);
    }
    // Letters go in one at a time, so the filter also passes through each shorter text: "ex" is
    // first "e", then "ex". The loop walks bytes, so use ASCII letters only; "ñ" would be split in
    // two.
    void type(const std::string& letters) {
        TextField* field = screen->getSearchField();
        if (!field->isAttached()) field->attachWithIME();
        for (char letter : letters) field->insertText(std::string(1, letter));
    }
    void erase(int letters = 1) {
        for (int i = 0; i < letters; ++i) screen->getSearchField()->deleteBackward();
    }
    // Needs all three conditions, so a false result does not prove the "not found" state; the
    // no-match test checks each part by itself.
    bool listShown() const {
        return screen->getListView()->isVisible() && screen->getSlider()->isVisible() &&
               !screen->getNotFoundLabel()->isVisible();
    }
    // Waits before the tap, because a tap within the click lock of an earlier one would be
    // ignored. A failed assert leaves only this helper, and the calling test runs on.
    void choose(const std::string& name) {
        BaseButton* entry = item(name);
        ASSERT_NE(entry, nullptr) << name;
        waitOutClickLock();
        tapNode(entry);
    }
    // An empty result means that no choice has been stored yet.
    static std::string stored() {
        return engine::UserDefault::getInstance().getStringForKey("game_language_2", "");
    }

    SettingLayer* settings = nullptr;
    LanguageLayer* screen = nullptr;
    int refreshes = 0;
};

// The order of the file with the current language moved to the front: English is third there,
// after Deutsch and Eesti, and comes first here. Names are the part before the slash.
const std::vector<std::string> kFullList{"English", "Deutsch",  "Eesti",   "Español", "Français",   "Italiano",
                                         "Nederlands", "Polski", "Português", "Türkçe", "Tiếng Việt", "Plain"};

TEST_F(LanguageLayerTest, OpensWithTheCurrentLanguageFirstAndSelected) {
    EXPECT_EQ(names(), kFullList);
    BaseButton* english = item("English");
    EXPECT_TRUE(looksSelected(english));
    EXPECT_EQ(screen->getSelectedItem(), english);
    EXPECT_TRUE(looksPlain(item("Deutsch")));
    EXPECT_EQ(textOf(english->getChildByName("second")), "English");
    EXPECT_EQ(textOf(item("Plain")->getChildByName("second")), "Plain") << "a label without a second name";
    EXPECT_EQ(screen->getSearchField()->getPlaceHolder(), "Search a language");
    EXPECT_FALSE(screen->getNotFoundLabel()->isVisible());

    // The selected item cannot be chosen again.
    tapNode(english);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(LanguageLayerTest, TypingFiltersByTheStartOfTheNameInEitherCaseAndDeletingRestores) {
    type("e");
    EXPECT_EQ(names(), (std::vector<std::string>{"Eesti", "English", "Español"}))
        << "list order: the current language keeps its place";
    EXPECT_TRUE(looksSelected(item("English")));
    // The text is now "eN", in mixed case, and still matches the start of "English".
    type("N");
    EXPECT_EQ(names(), std::vector<std::string>{"English"});
    erase();
    EXPECT_EQ(names(), (std::vector<std::string>{"Eesti", "English", "Español"}));
    erase();
    EXPECT_EQ(names(), kFullList);
    EXPECT_TRUE(looksSelected(item("English")));

    type("EN");
    EXPECT_EQ(names(), std::vector<std::string>{"English"});
}

TEST_F(LanguageLayerTest, NoMatchHidesTheListAndTheSliderUntilANameMatchesAgain) {
    type("ex");
    EXPECT_FALSE(screen->getListView()->isVisible());
    EXPECT_FALSE(screen->getSlider()->isVisible());
    EXPECT_TRUE(screen->getNotFoundLabel()->isVisible());
    EXPECT_EQ(textOf(screen->getNotFoundLabel()), "No language found");
    // The items for "e" are still in the list; only its visibility changed when "x" left no match.
    EXPECT_EQ(names().size(), 3u) << "the last matches stay behind the text";

    // The keyboard leaving and coming back changes nothing that is shown.
    screen->getSearchField()->detachWithIME();
    screen->getSearchField()->attachWithIME();
    EXPECT_TRUE(screen->getNotFoundLabel()->isVisible());

    erase();
    EXPECT_TRUE(listShown());
    EXPECT_EQ(names(), (std::vector<std::string>{"Eesti", "English", "Español"}));
    // The text becomes "ezz". Three deletions then pass through "ez" with no match and "e" with
    // three, and end at the empty text, which shows every language.
    type("zz");
    erase(3);
    EXPECT_TRUE(listShown());
    EXPECT_EQ(names(), kFullList);
}

TEST_F(LanguageLayerTest, AChoiceIsStoredLoadedAndAnnouncedOnceAndKeepsTheFilteredList) {
    type("e");
    choose("Español");
    EXPECT_EQ(stored(), "es");
    EXPECT_EQ(LanguageManager::getInstance()->getCurrent(), "es");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Eesti", "English", "Español"})) << "not rebuilt";
    EXPECT_TRUE(looksSelected(item("Español")));
    EXPECT_TRUE(looksPlain(item("English")));
    EXPECT_EQ(screen->getSelectedItem(), item("Español"));

    // A language with strings: they are loaded at once.
    erase();
    // Clearing the text rebuilds the full list, and only then does the new choice move to the
    // front; the choice itself left the order alone.
    EXPECT_EQ(names().front(), "Español") << "the new current language comes first";
    choose("Français");
    EXPECT_EQ(stored(), "fr");
    // Read straight after the tap, with no restart or reopened screen in between.
    EXPECT_EQ(LanguageManager::getInstance()->getString("setting"), "Paramètres");
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(looksPlain(item("Español")));
    EXPECT_EQ(topName(), "Language") << "the screen stays open";
}

TEST_F(LanguageLayerTest, AFullRebuildThatCannotMakeItsItemsForgetsTheSelectionBeforeTheNextChoice) {
    // The items' frame is gone for a moment: the full rebuild makes none.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    frames.removeSpriteFramesFromFile("menu.plist");
    // A letter has to go in first, so that deleting it changes the text and sets off the full
    // rebuild while the frame is missing.
    type("e");
    erase();
    EXPECT_EQ(screen->getListView()->getItemCount(), 0u);
    EXPECT_EQ(screen->getSelectedItem(), nullptr);
    engine.tick();  // the removed items are released

    // An item made again and chosen: the forgotten selection is not touched.
    frames.addSpriteFramesWithFile("menu.plist");
    // The list is still empty, as bringing the frame back does not rebuild it, so one item is made
    // and added by hand for choose to find.
    BaseButton* french = screen->creatItemLanguage("lang_fr", false);
    ASSERT_NE(french, nullptr);
    screen->getListView()->pushBackCustomItem(french);
    choose("Français");
    EXPECT_EQ(stored(), "fr");
    EXPECT_TRUE(looksSelected(french));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LanguageLayerTest, TheSliderFollowsTheListFromOnePercentAndDrivesItWhileHeld) {
    engine::ui::ListView* list = screen->getListView();
    engine::ui::Slider* slider = screen->getSlider();
    list->jumpToPercentVertical(50.0f);
    engine.tick();
    EXPECT_EQ(slider->getPercent(), 50);
    list->jumpToPercentVertical(0.0f);
    engine.tick();
    EXPECT_EQ(slider->getPercent(), 50) << "the very top leaves the slider where it was";
    // One percent is the smallest position tested that the slider follows, against zero just
    // above, which it ignores.
    list->jumpToPercentVertical(1.0f);
    engine.tick();
    EXPECT_EQ(slider->getPercent(), 1);

    // The slider runs from the top down beside the list; held, it moves the list and nothing
    // moves it back.
    const engine::Vec2 centre = slider->convertToWorldSpace(
        engine::Vec2(slider->getContentSize().width / 2.0f, slider->getContentSize().height / 2.0f));
    // Y grows upwards and the slider is taken as 341 long, so 30% of it above the centre is 50 -
    // 30 = 20 percent from the top.
    const engine::Vec2 nearTop = centre + engine::Vec2(0.0f, 341.0f * 0.3f);
    engine.touchDown(nearTop);
    EXPECT_NEAR(slider->getPercent(), 20, 1);
    EXPECT_NEAR(list->getScrolledPercentVertical(), slider->getPercent(), 0.5f);
    const int held = slider->getPercent();
    // The list is moved away under the held slider. A tick would normally copy 80 to the slider,
    // but it must keep its value of about 20.
    list->jumpToPercentVertical(80.0f);
    engine.tick();
    EXPECT_EQ(slider->getPercent(), held);
    engine.touchUp(nearTop);
    // The jump is repeated after the release, so the check does not depend on where the held
    // slider left the list.
    list->jumpToPercentVertical(80.0f);
    engine.tick();
    EXPECT_EQ(slider->getPercent(), 80);
}

TEST_F(LanguageLayerTest, TheBackKeyClosesOnlyAfterTheClickLockAndOnlyThisScreen) {
    waitOutClickLock();
    // This tap starts the click lock that the back key then runs into.
    tapNode(item("Deutsch"));
    engine.pressBack();
    EXPECT_EQ(topName(), "Language") << "within the click lock";

    waitOutClickLock();
    const int clicks = playCount("btn_click.mp3");
    engine.pressBack();
    EXPECT_EQ(topName(), "Settings");
    EXPECT_EQ(playCount("btn_click.mp3"), clicks + 1);

    // Covered by another popup, it closes nothing.
    LanguageLayer* again = LanguageLayer::create();
    // The first popup has been closed, so a new one is opened instead of using the fixture's
    // pointer again.
    stack->pushLayer(again, true);
    stack->pushLayer(TestScreen::popup("Other"), true);
    waitOutClickLock();
    // Called directly on the covered screen: it reports the key as handled, yet closes neither
    // itself nor the popup above.
    EXPECT_TRUE(again->onBackPressed());
    EXPECT_EQ(topName(), "Other");
    // The base screen, the settings, the language popup and the popup above it.
    EXPECT_EQ(stack->getLayerCount(), 4u);
}

}  // namespace
