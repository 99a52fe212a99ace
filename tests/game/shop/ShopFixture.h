#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/platform/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "sdk/cloud/Analytics.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/TimeManager.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/shop/ShopLayer.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace shop_tests {

using screen_tests::TestScreen;

// The shop screens on the sample content pack with the real wallet, managers and save store, as
// the launch leaves them; analytics recording every event. A test replaces a catalogue with its
// own few packs through `useShopCatalogue` or `useItemCatalogue`.
class ShopTest : public screen_tests::ContentPackTest {
protected:
    ShopTest() {
        FireUtils::init();
        Analytics::init();
        startManagers();
    }
    ~ShopTest() override {
        BroadcastEvent::getInstance()->removeListener(this);
        destroyManagers();
    }

    static void destroyManagers() {
        ShopManager::destroyInstance();
        SkinManager::destroyInstance();
        SkillManager::destroyInstance();
        QuestManager::destroyInstance();
        TimeManager::destroyInstance();
    }
    // The managers as the launch starts them, over what the save store and files hold now.
    void startManagers() {
        destroyManagers();
        JSONParser::clearFileCache();
        Commons::init();
        QuestManager::getInstance()->init();
        SkinManager::getInstance()->init();
        ShopManager::getInstance()->init();
        SkillManager::getInstance()->init();
    }
    // The menu shop's catalogue: seven tab arrays of pack objects, missing ones empty.
    void useShopCatalogue(const std::vector<std::string>& tabs) {
        std::string json = "[";
        for (int tab = 0; tab < 7; ++tab) {
            if (tab > 0) json += ",";
            json += "[" + (tab < int(tabs.size()) ? tabs[tab] : std::string()) + "]";
        }
        engine.writeResource(ShopManager::kShopFile, json + "]");
        startManagers();
    }
    // The item shop's catalogue: five tab arrays of offers, missing ones empty.
    void useItemCatalogue(const std::vector<std::string>& tabs) {
        std::string json = "[[";
        for (int tab = 0; tab < 5; ++tab) {
            if (tab > 0) json += ",";
            json += "[" + (tab < int(tabs.size()) ? tabs[tab] : std::string()) + "]";
        }
        engine.writeResource(ShopManager::kItemShopFile, json + "]]");
        startManagers();
    }

    // Gives the wallet exactly these amounts.
    static void setWallet(int gold, int gems) {
        Commons::useGold(Commons::getCurrentGold());
        Commons::useGem(Commons::getCurrentGem());
        Commons::addGold(gold);
        Commons::addGem(gems);
    }

    // A click as the player makes it: the click lock, the sound, the delayed release; then the
    // lock runs out.
    void press(engine::ui::Widget* button) {
        ASSERT_NE(button, nullptr);
        engine::RefPtr<engine::ui::Widget> held(button);
        held->releaseUpEvent();
        engine.advance(0.3f);
    }

    // Every payload posted under the name from now on.
    std::vector<engine::Value>& listen(const std::string& name) {
        auto& received = posted[name];
        BroadcastEvent::getInstance()->addListener(
            name,
            [this](const std::string& event, const engine::Value& payload) {
                posted[event].push_back(payload);
            },
            this);
        return received;
    }

    // The analytics events of that name logged so far.
    static std::vector<cloud::analytics::LoggedEvent> logged(const std::string& name) {
        std::vector<cloud::analytics::LoggedEvent> found;
        for (const auto& event : cloud::analytics::loggedEvents()) {
            if (event.name == name) found.push_back(event);
        }
        return found;
    }

    // The message of the message box on top, empty when the top screen is none.
    std::string boxMessage() const {
        BaseLayer* box = top();
        if (!box || box->getName() != DialogLayer::kSceneName) return "";
        engine::Node* parent = box->getChildByName("parentNode");
        return textOf(parent ? parent->getChildByName("textMessage") : nullptr);
    }
    static std::string localised(const std::string& id) {
        return LanguageManager::getInstance()->getString(id);
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    static engine::Clock& clock() { return engine::Clock::getInstance(); }

    // Rewarded ads that load and pay (or are closed early, amount 0), closing at once.
    void startRewardedAds(int rewardAmount = 1) {
        sdk::java::SimulationConfig config;
        config.rewarded.rewardAmount = rewardAmount;
        startAds(config);
        corvane::admob::loadRewarded(0);
        settle();
    }

    // The menu shop pushed over a plain screen of that name, as its callers show it; one frame run.
    ShopLayer* openShop(ShopTab tab, bool showAllTabs = true, bool menuShop = true,
                        bool fromLastChance = false, const std::string& below = "Main") {
        if (!top()) showBaseScreen(below);
        ShopLayer* shop = ShopLayer::create(tab, showAllTabs, menuShop, fromLastChance);
        stack->pushLayer(shop, true);
        engine.tick();
        return shop;
    }
    // The pages of a page view, each a list of the card names on it.
    static std::vector<std::vector<std::string>> pagesOf(engine::ui::PageView* view) {
        std::vector<std::vector<std::string>> pages;
        if (!view) return pages;
        for (engine::ui::Widget* page : view->getItems()) {
            std::vector<std::string> cards;
            for (engine::Node* card : page->getChildren()) cards.push_back(card->getName());
            pages.push_back(cards);
        }
        return pages;
    }
    // The card of a pack on a page view (cards are named after their packs); null when none.
    static engine::Node* findCard(engine::ui::PageView* view, const std::string& pack) {
        if (!view) return nullptr;
        for (engine::ui::Widget* page : view->getItems()) {
            if (engine::Node* card = page->getChildByName(pack)) return card;
        }
        return nullptr;
    }
    static engine::Node* findCard(ShopLayer* shop, ShopTab tab, const std::string& pack) {
        return findCard(shop->getPageView(int(tab)), pack);
    }
    static BaseButton* cardButton(engine::Node* card) {
        return card ? dynamic_cast<BaseButton*>(card->getChildByName(ShopLayer::kCardButtonName)) : nullptr;
    }
    static BaseButton* cardButton(ShopLayer* shop, ShopTab tab, const std::string& pack) {
        return cardButton(findCard(shop, tab, pack));
    }
    // A part of a card, looked up by name anywhere below it.
    static engine::Node* cardPart(engine::Node* card, const std::string& name) {
        return card ? card->findChildByName(name) : nullptr;
    }
    static std::string labelText(const engine::Node* node) {
        auto* label = dynamic_cast<const engine::Label*>(node);
        return label ? label->getString() : std::string();
    }

    std::map<std::string, std::vector<engine::Value>> posted;

    // A frame of that name and size, for packs the sample sheets do not picture.
    void addFrame(const std::string& name, float width, float height) {
        engine.writePng("images/test_frames.png", 128, 128);
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create("images/test_frames.png", engine::Rect(0, 0, width, height)), name);
    }
};

}  // namespace shop_tests
