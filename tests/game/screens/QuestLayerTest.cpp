/*
 * Checks the quest screen against quest lists written for each case: paging, sorting, row texts,
 * claims, red dots, and the online chain with its countdown and chests. useQuests writes the lists
 * and rebuilds the quest book, open lays the screen over a base screen and runs a frame, and small
 * helpers find rows, buttons and texts in it. Tests and screen share the QuestManager singleton,
 * the wallet and the saved settings, so a case can prepare the book directly. The order is
 * therefore book first, progress second, screen last, because the rows are built from the book as
 * it is at that moment.
 */
#include "src/screens/QuestLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/SaveManager.h"
#include "src/scene/RewardGemGame.h"
#include "src/ui/BaseButton.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using screen_tests::TestScreen;

// The cases read the screen's own members and rely on their order: index 0 is the chapter tab, 1
// the daily tab and 2 the online tab, for page views and tab buttons alike.
class QuestLayerTest : public screen_tests::ContentPackTest {
protected:
    // A quest book of the given lists (JSON arrays); the day's draw is replaced by `daily`
    // itself, in order, so the tests know the five quests.
    void useQuests(const std::string& chapter, const std::string& daily = "[]",
                   const std::string& online = "[]") {
        // The three arguments are pasted in as they stand, so each must be a complete JSON array,
        // with "[]" for a list that has no quests.
        engine.writeResource("configs/quests.json", R"({"chapter_quest": )" + chapter +
                                                        R"(, "daily_quest": )" + daily +
                                                        R"(, "online_quest": )" + online + "}");
        // From here to init the order counts: the cached file, the saved progress and the old
        // manager all have to be gone before a new book is built, or earlier lists and claims
        // would come back with it.
        JSONParser::clearFileCache();
        // Each case starts a new save: no progress of an earlier book.
        for (SaveKey key : {SaveKey::CHAPTER_QUESTS, SaveKey::DAILY_QUESTS, SaveKey::ONLINE_TIME_QUEST}) {
            SaveManager::getInstance()->setString(key, "");
        }
        // The countdown of the online chain lives in the settings and not in the book, so
        // rebuilding the book alone would leave an earlier case's time running.
        settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f);
        QuestManager::destroyInstance();
        QuestManager* quests = book();
        quests->init();
        quests->dailyQuests = quests->dailyPool;
        // Each copy gets its place in the list as its index, and this has to happen before
        // saveDailyProgress stores the quests.
        for (std::size_t i = 0; i < quests->dailyQuests.size(); ++i)
            quests->dailyQuests[i].index = static_cast<int>(i);
        quests->saveDailyProgress();
    }
    static QuestManager* book() { return QuestManager::getInstance(); }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    // The saved countdown to the next online quest, in seconds. The cases see 3 right after a
    // claim, 0 once the quest is due and -1 when the whole chain has been claimed.
    static float holdTime() { return settings().getFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f); }

    // A second call within a case gives a new screen built from the book as it is by then, so
    // callers go on with the returned pointer and drop the old one.
    QuestLayer* open() {
        showBaseScreen("Main");
        QuestLayer* screen = QuestLayer::create();
        EXPECT_NE(screen, nullptr);
        stack->pushLayer(screen, true);
        engine.tick();
        return screen;
    }

    // A page that does not exist gives an empty list, so the size checks report it as missing
    // rows.
    static std::vector<engine::Node*> rows(const engine::ui::PageView* pages, long page) {
        std::vector<engine::Node*> found;
        if (engine::ui::Widget* item = pages->getItem(page)) {
            for (engine::Node* child : item->getChildren()) found.push_back(child);
        }
        return found;
    }
    // Runs through the pages from first to last, so the result follows the order of the quests
    // across page breaks: with five quests, four rows of page 0 and then the one of page 1.
    static std::vector<engine::Node*> allRows(const engine::ui::PageView* pages) {
        std::vector<engine::Node*> found;
        for (long page = 0; page < static_cast<long>(pages->getItemCount()); ++page) {
            for (engine::Node* row : rows(pages, page)) found.push_back(row);
        }
        return found;
    }
    // The screen's arrow member is only a holder; the part that can be clicked is its first
    // BaseButton child. Null if there is none.
    static BaseButton* arrowButton(engine::Node* holder) {
        for (engine::Node* child : holder->getChildren()) {
            if (auto* button = dynamic_cast<BaseButton*>(child)) return button;
        }
        return nullptr;
    }
    // Passes a missing row on as a null button, which click then reports as a failed check.
    static BaseButton* claimButton(engine::Node* row) {
        return row ? row->getChildByName<BaseButton>("btnClaim") : nullptr;
    }
    static std::string rowText(engine::Node* row, const char* name) {
        return row ? textOf(row->getChildByName(name)) : std::string();
    }
    // A click as the player makes it, past the click lock.
    void click(engine::ui::Widget* button) {
        // This ASSERT leaves only click itself. The calling test goes on with the failure
        // recorded, so its later checks may fail as well.
        ASSERT_NE(button, nullptr);
        waitOutClickLock();
        button->releaseUpEvent();
        engine.tick();
    }
    // Works only while a dialog is the top layer, so a message that never came up is reported here
    // too.
    void pressOk() {
        auto* box = dynamic_cast<DialogLayer*>(top());
        ASSERT_NE(box, nullptr);
        click(box->btnOk);
    }
    // False both for a tab without a dot and for one whose dot is hidden; dotExists tells the two
    // apart.
    static bool dotShown(engine::Node* tab) {
        engine::Node* dot = tab ? tab->getChildByName(QuestLayer::kRedDotName) : nullptr;
        return dot && dot->isVisible();
    }
    static bool dotExists(engine::Node* tab) { return tab && tab->getChildByName(QuestLayer::kRedDotName); }
    // Empty when the top layer is no dialog, so comparing with a real message also proves that the
    // dialog is up.
    std::string messageShown() const {
        auto* box = dynamic_cast<DialogLayer*>(top());
        return box ? textOf(box->findChildByName("textMessage")) : std::string();
    }
    // An index past the end gives null, which lets the bar case ask for button 1 in a chain of one
    // quest. The index must not be negative.
    static BaseButton* onlineButton(QuestLayer* screen, int i) {
        return i < static_cast<int>(screen->_onlineButtons.size()) ? screen->_onlineButtons[i] : nullptr;
    }
    static bool borderShown(BaseButton* button) {
        engine::Node* border = button ? button->getChildByName("btnBorder") : nullptr;
        return border && border->isVisible();
    }
    // The bar is cropped through its texture rect, so that width is the length shown. A screen
    // without a fill gives -1, which cannot be taken for the 0 of an empty bar.
    static float fillWidth(QuestLayer* screen) {
        return screen->_barFill ? screen->_barFill->getTextureRect().size.width : -1.0f;
    }
};

// One quest more than a page holds, which makes a second page with a single row. The gold rises
// from 10 to 50, so the amount paid tells which quest was claimed.
const char* kFiveOpenChapterQuests = R"([
    {"type": 0, "quantity": 3, "gold": 10}, {"type": 0, "quantity": 3, "gold": 20},
    {"type": 0, "quantity": 3, "gold": 30}, {"type": 0, "quantity": 3, "gold": 40},
    {"type": 0, "quantity": 3, "gold": 50}])";

// ---- pages, arrows, order

TEST_F(QuestLayerTest, PagesOfFourRowsWithArrowsOnlyWhereThereIsAPageToTurnTo) {
    useQuests(kFiveOpenChapterQuests, R"([{"type": 0, "quantity": 3, "gold": 10}])");
    QuestLayer* screen = open();
    engine::ui::PageView* chapter = screen->_pageViews[0];
    ASSERT_EQ(chapter->getItemCount(), 2u);
    EXPECT_EQ(rows(chapter, 0).size(), 4u);
    EXPECT_EQ(rows(chapter, 1).size(), 1u);
    EXPECT_FALSE(screen->_arrowLeft->isVisible());
    EXPECT_TRUE(screen->_arrowRight->isVisible());

    click(arrowButton(screen->_arrowRight));
    EXPECT_EQ(chapter->getCurrentPageIndex(), 1);
    // The page index has already changed after the click; the arrows get one more frame to follow
    // it.
    engine.tick();
    EXPECT_TRUE(screen->_arrowLeft->isVisible());
    EXPECT_FALSE(screen->_arrowRight->isVisible());

    // One page, and the online tab's empty page view: no arrows at all.
    screen->selectTab(1);
    engine.tick();
    EXPECT_EQ(screen->_pageViews[1]->getItemCount(), 1u);
    EXPECT_FALSE(screen->_arrowLeft->isVisible());
    EXPECT_FALSE(screen->_arrowRight->isVisible());
    screen->selectTab(2);
    engine.tick();
    EXPECT_FALSE(screen->_arrowLeft->isVisible());
    EXPECT_FALSE(screen->_arrowRight->isVisible());
}

TEST_F(QuestLayerTest, CompleteQuestsComeFirstAndClaimedOnesNeverShow) {
    // The gold holds each quest's index. Of quantity 3, quests 3 (progress 5) and 4 (progress 3)
    // are complete, 0 and 2 are still open, and 1 is claimed and drops out. The result is 3, 4, 0,
    // 2, so each group keeps its order from the book.
    std::vector<QuestInfo> list(5);
    const int progress[] = {0, 3, 1, 5, 3};
    const bool claimed[] = {false, true, false, false, false};
    for (int i = 0; i < 5; ++i) {
        list[i].quantity = 3;
        list[i].progress = progress[i];
        list[i].isClaimed = claimed[i];
        list[i].gold = i;
    }
    std::vector<int> order;
    for (const QuestInfo& quest : QuestLayer::sortQuest(list)) order.push_back(quest.gold);
    EXPECT_EQ(order, (std::vector<int>{3, 4, 0, 2}));
    EXPECT_TRUE(list[1].isClaimed) << "the book's list is left as it was";

    useQuests(R"([{"type": 0, "quantity": 3, "gold": 1}, {"type": 5, "quantity": 1, "gold": 2}])");
    // A death counts for the second quest, of type 5, and not for the first. The second is then
    // complete and has to move above the one listed before it.
    book()->addQuestProgress(QuestTargetType::DIE, {{"quantity", engine::Value(1)}});
    QuestLayer* screen = open();
    const std::vector<engine::Node*> shown = allRows(screen->_pageViews[0]);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(rowText(shown[0], "txtReward"), "2");
    EXPECT_EQ(rowText(shown[1], "txtReward"), "1");
}

TEST_F(QuestLayerTest, ARowShowsProgressRewardAndWhetherItCanBeClaimed) {
    struct Case {
        const char* quest;
        int progress;
        const char* progressText;  // empty: hidden
        bool claimable;
        const char* reward;
    };
    // The rows stand for the edge cases: progress 7 of 5 is shown capped as 5/5, a quantity of 0
    // can never be claimed although 3 is more than 0, an open type 1 quest with a target hides its
    // progress text, and a reward with neither gold nor gems reads "0".
    const Case cases[] = {
        {R"({"type": 0, "quantity": 5, "gold": 100})", 7, "5/5", true, "100"},
        {R"({"type": 0, "quantity": 5, "gem": 4})", 2, "2/5", false, "4"},
        {R"({"type": 0, "quantity": 0, "gold": 100})", 3, "0/0", false, "100"},
        {R"({"type": 0, "quantity": 1, "check_point": 2})", 0, "0/1", false, "0"},
        {R"({"type": 1, "target": 3, "quantity": 1, "gold": 5})", 0, "", false, "5"},
        {R"({"type": 1, "quantity": 2, "gold": 5})", 1, "1/2", false, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        useQuests(std::string("[") + c.quest + "]");
        // Written straight into the book between useQuests and open, because the row takes its
        // text and its button state from there while the screen is built.
        book()->chapterQuests[0].progress = c.progress;
        QuestLayer* screen = open();
        const std::vector<engine::Node*> shown = allRows(screen->_pageViews[0]);
        ASSERT_EQ(shown.size(), 1u);
        engine::Node* progress = shown[0]->getChildByName("txtProgress");
        ASSERT_NE(progress, nullptr);
        // A hidden text is compared as if it were empty, so one column of the table checks both
        // the wording and the visibility.
        EXPECT_EQ(progress->isVisible() ? textOf(progress) : "", c.progressText);
        ASSERT_NE(claimButton(shown[0]), nullptr);
        EXPECT_EQ(claimButton(shown[0])->isEnabled(), c.claimable);
        EXPECT_EQ(rowText(shown[0], "txtReward"), c.reward);
        EXPECT_EQ(shown[0]->getChildByName("icReward") != nullptr, std::string(c.reward) != "0")
            << "no icon without gold or gems";
    }
}

TEST_F(QuestLayerTest, DescriptionPlaceholders) {
    struct Case {
        const char* text;
        int type;
        int quantity;
        const char* targetDefine;
        const char* title;
        const char* expected;
    };
    // Every occurrence of a placeholder is filled, but a quantity of 0 leaves "[quantity]"
    // standing. A target without a define becomes an empty text, while "enemy_101" is looked up
    // and gives "swordsmen".
    const Case cases[] = {
        {"[quantity] and [quantity]", 0, 3, "", "", "3 and 3"},
        {"Start [quantity] stages", 0, 0, "", "", "Start [quantity] stages"},
        {"Defeat [target]", 3, 1, "enemy_101", "", "Defeat swordsmen"},
        {"Defeat [target]", 3, 1, "", "", "Defeat "},
        {"Video for [title]", 16, 1, "", "CheckPoint", "Video for CheckPoint"},
        {"[quantity][quantity]", 0, 12, "", "", "1212"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuestInfo quest;
        quest.type = c.type;
        quest.quantity = c.quantity;
        quest.targetDefine = c.targetDefine;
        quest.title = c.title;
        std::string text = c.text;
        QuestLayer::replaceQuestDescriptionWithData(text, quest);
        EXPECT_EQ(text, c.expected);
    }
    std::string text = "a-a";
    // Putting "aa" in place of "a" would never end if the search went over its own output again.
    // The second call searches for an empty text, which would match at every position, so it must
    // change nothing.
    QuestLayer::replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aa-aa") << "inserted text is not scanned again";
    QuestLayer::replaceAll(text, "", "x");
    EXPECT_EQ(text, "aa-aa");

    // On the screen, through the language file.
    useQuests(R"([{"type": 3, "target": 101, "quantity": 20, "gold": 1}])");
    // The quest carries only target 101, yet the row ends in the same word that "enemy_101" gave
    // above, so the way from the target number to its name is covered as well.
    QuestLayer* screen = open();
    EXPECT_EQ(rowText(allRows(screen->_pageViews[0]).front(), "txtDescription"), "Defeat 20 swordsmen");
}

// ---- claiming

TEST_F(QuestLayerTest, ClaimingPaysEveryRewardOnceAndTakesTheQuestOffTheList) {
    // The first quest pays all four kinds of reward at once. The second stays open, so there is
    // still a row to look at after the claim.
    useQuests(R"([{"type": 0, "quantity": 1, "gold": 100, "gem": 5, "check_point": 1, "immortal": 2},
                  {"type": 0, "quantity": 4, "gold": 7}])");
    // One started stage completes the first quest, which asks for 1, and leaves the second at 1 of
    // 4. That is why only the first can be claimed.
    book()->addQuestProgress(QuestTargetType::START_STAGE, {{"quantity", engine::Value(1)}});
    QuestLayer* screen = open();
    std::vector<engine::Node*> shown = allRows(screen->_pageViews[0]);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(rowText(shown[0], "txtSecondReward"), "+ 1") << "checkpoints before immortals";
    // The claim rebuilds the list and drops this row. Holding a reference keeps the button alive,
    // so its title and state can still be read afterwards.
    engine::RefPtr<BaseButton> button(claimButton(shown[0]));

    click(button.get());
    EXPECT_EQ(messageShown(), "You received 100 gold & 5 gems & 1 checkpoint & 2 immortal");
    EXPECT_EQ(Commons::getCurrentGold(), 100);
    EXPECT_EQ(Commons::getCurrentGem(), 5);
    EXPECT_EQ(Commons::getCheckPoint(), 1);
    EXPECT_EQ(Commons::getImmortal(), 2);
    EXPECT_EQ(playCount(QuestLayer::kClaimSound), 1);
    EXPECT_TRUE(book()->chapterQuests[0].isClaimed);
    EXPECT_EQ(button->getTitleText(), "Completed");
    EXPECT_FALSE(button->isEnabled());
    shown = allRows(screen->_pageViews[0]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(rowText(shown[0], "txtReward"), "7");

    pressOk();
    EXPECT_EQ(topName(), QuestLayer::kSceneName);
    EXPECT_EQ(Commons::getCurrentGold(), 100) << "OK pays nothing more";
    EXPECT_EQ(Commons::getCurrentGem(), 5);
}

TEST_F(QuestLayerTest, ClaimingTheOnlyQuestOfTheLastPageGoesBackToAPageThatExists) {
    useQuests(kFiveOpenChapterQuests);
    // All five are complete, so sorting leaves them in their order and the last page holds the
    // fifth quest, the one worth 50.
    for (QuestInfo& quest : book()->chapterQuests) quest.progress = 3;
    QuestLayer* screen = open();
    engine::ui::PageView* chapter = screen->_pageViews[0];
    chapter->setCurrentPageIndex(1);
    // With the fifth quest gone four are left, which fit on one page. The saved page 1 no longer
    // exists, so the view has to fall back to page 0.
    click(claimButton(rows(chapter, 1).front()));
    EXPECT_EQ(screen->_savedPageIndex, 1);
    EXPECT_EQ(chapter->getItemCount(), 1u);
    EXPECT_EQ(chapter->getCurrentPageIndex(), 0);
    // 50 is the fifth quest's gold, so a button on the second page claims its own quest and not
    // the one at the same place on the first.
    EXPECT_EQ(Commons::getCurrentGold(), 50);
}

TEST_F(QuestLayerTest, ConfirmingAClaimSettlesTheCompletedCounters) {
    struct Case {
        QuestType type;
        int counter;
        int claimable;  // of four chapter quests
        int expected;
    };
    // A daily counter of 10 or more goes back to 0 and 9 is kept. The chapter counter becomes -1
    // while another chapter quest is still waiting to be claimed: with two claimable one remains,
    // so 3 turns into -1, and with just one claimable 3 stays.
    const Case cases[] = {
        {QuestType::DAILY, 10, 1, 0},   {QuestType::DAILY, 12, 1, 0},  {QuestType::DAILY, 9, 1, 9},
        {QuestType::CHAPTER, 3, 2, -1}, {QuestType::CHAPTER, 3, 1, 3}, {QuestType::CHAPTER, -1, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 100 + c.counter * 10 + c.claimable);
        const char* quest = R"({"type": 0, "quantity": 1, "gold": 1})";
        const std::string four = std::string("[") + quest + "," + quest + "," + quest + "," + quest + "]";
        // Both books get the same four quests, so a row differs from the others only in its tab,
        // its counter and the number it makes claimable.
        useQuests(four, four);
        std::vector<QuestInfo>& list =
            c.type == QuestType::DAILY ? book()->dailyQuests : book()->chapterQuests;
        for (int i = 0; i < c.claimable; ++i) list[i].progress = 1;
        if (c.type == QuestType::CHAPTER) {
            for (int i = 0; i < c.claimable; ++i) book()->chapterQuests[i].progress = 1;
        }
        const char* key = c.type == QuestType::DAILY ? "countDailyQuest" : "countChapterQuest";
        settings().setIntegerForKey(key, c.counter);
        QuestLayer* screen = open();
        if (c.type == QuestType::DAILY) screen->selectTab(1);
        engine::ui::PageView* pages = screen->_pageViews[c.type == QuestType::DAILY ? 1 : 0];
        click(claimButton(allRows(pages).front()));
        EXPECT_EQ(settings().getIntegerForKey(key, 0), c.counter) << "not before OK";
        pressOk();
        EXPECT_EQ(settings().getIntegerForKey(key, 0), c.expected);
    }
}

TEST_F(QuestLayerTest, AButtonLeftFromBeforeANewDayGrantsNothing) {
    // The two daily quests pay different things, gold and gems, so a wrong payout would show which
    // quest it came from.
    useQuests("[]", R"([{"type": 0, "quantity": 1, "gold": 100}, {"type": 5, "quantity": 1, "gem": 9}])");
    book()->dailyQuests[0].progress = 1;
    QuestLayer* screen = open();
    screen->selectTab(1);
    // Holds the button beyond the rebuild that its own click sets off.
    engine::RefPtr<BaseButton> old(claimButton(allRows(screen->_pageViews[1]).front()));
    ASSERT_TRUE(old->isEnabled());

    // Another screen met the new day: the book drew again under the open screen.
    book()->dailyQuests = {book()->dailyPool[1]};
    // The new quest takes the same index 0 and is complete. The old button therefore points at a
    // valid, claimable entry, and its position alone cannot show that it is out of date.
    book()->dailyQuests[0].index = 0;
    book()->dailyQuests[0].progress = 1;
    click(old.get());
    EXPECT_EQ(topName(), QuestLayer::kSceneName) << "no message";
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(Commons::getCurrentGem(), 0);
    EXPECT_FALSE(book()->dailyQuests[0].isClaimed);
    const std::vector<engine::Node*> shown = allRows(screen->_pageViews[1]);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(rowText(shown[0], "txtReward"), "9") << "the list shows the book as it is now";

    // The rebuilt row has a button that fits the new quest, and it pays as usual, so the refused
    // click has not used the claim up.
    click(claimButton(shown[0]));
    EXPECT_EQ(Commons::getCurrentGem(), 9);
}

// ---- tabs and red dots

TEST_F(QuestLayerTest, RedDotsShowWhatTheOtherTabsHaveToClaim) {
    // Chapter and online each have something to claim, the online quest because its time of 0 is
    // due at once. The daily quest stays at progress 0, so its tab never shows a dot.
    useQuests(R"([{"type": 0, "quantity": 1, "gold": 1}])", R"([{"type": 0, "quantity": 1, "gold": 1}])",
              R"([{"time": 0, "gold": 5}])");
    book()->chapterQuests[0].progress = 1;
    QuestLayer* screen = open();
    const auto& tabs = screen->_tabButtons;
    ASSERT_EQ(tabs.size(), 3u);
    // The three flags after the tab are the dots expected on the tabs, and row tells whether the
    // online row is visible. The selected tab hides its own dot although its quest is still
    // unclaimed, hence false for chapter in the rows with tab 0.
    struct Case {
        int tab;
        bool chapter, daily, online, row;
    };
    const Case cases[] = {
        {0, false, false, true, false}, {1, true, false, true, false}, {2, true, false, false, true},
        {2, true, false, false, true},  // selected again: only the dots are refreshed
        {0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        screen->selectTab(c.tab);
        EXPECT_EQ(screen->_currentTab, c.tab);
        EXPECT_FALSE(tabs[c.tab]->isEnabled()) << "the selected tab cannot be pressed again";
        EXPECT_TRUE(screen->_pageViews[c.tab]->isVisible());
        EXPECT_EQ(dotShown(tabs[0]), c.chapter);
        EXPECT_EQ(dotShown(tabs[1]), c.daily);
        EXPECT_EQ(dotShown(tabs[2]), c.online);
        EXPECT_EQ(screen->_onlineNode->isVisible(), c.row);
        for (int other = 0; other < 3; ++other) {
            if (other != c.tab) {
                EXPECT_TRUE(tabs[other]->isEnabled());
            }
        }
    }
    // The daily dot was never shown in this case, so finding it proves that it exists in a hidden
    // state.
    EXPECT_TRUE(dotExists(tabs[1])) << "made at the start";
    engine::RefPtr<engine::Node> plain(engine::Node::create());
    screen->showRedDotTab(plain.get(), false);
    EXPECT_FALSE(dotExists(plain.get())) << "hiding a dot never shown makes none";
    // A missing tab has to be accepted without any effect.
    screen->showRedDotTab(nullptr, true);
}

TEST_F(QuestLayerTest, TheBooksDailyResetRebuildsEverythingOnceInThreeSeconds) {
    useQuests(R"([{"type": 0, "quantity": 1, "gold": 1}])", R"([{"type": 0, "quantity": 1, "gold": 3}])",
              R"([{"time": 0, "gold": 5}, {"time": 60, "gold": 6}])");
    QuestLayer* screen = open();
    // The claim and the 60 seconds below give the reset something to undo; without them an
    // untouched book would pass the later checks as well.
    book()->claimQuest(QuestType::ONLINE, 0);
    settings().setFloatForKey(DayRollover::kOnlineTimeSetting, 60.0f);
    engine::ui::Layout* row = screen->_onlineNode;

    // The reset time is kept both in the settings and in the book's memory. Both are put into the
    // past so that the next frame finds the reset due.
    settings().setStringForKey(QuestManager::kResetTimeSetting, "1");  // long past
    book()->nextResetTime = 0;
    engine.tick();
    EXPECT_TRUE(screen->_isResetting);
    EXPECT_NE(screen->_onlineNode, row) << "the online row is rebuilt";
    EXPECT_FALSE(book()->onlineQuests[0].isClaimed) << "the chain starts again";
    EXPECT_EQ(holdTime(), 0.0f);
    EXPECT_FALSE(screen->_onlineNode->isVisible()) << "shown only on its tab";
    EXPECT_EQ(allRows(screen->_pageViews[0]).size(), 1u);
    EXPECT_EQ(allRows(screen->_pageViews[1]).size(), 1u);

    // A second report inside the hold changes nothing on the screen.
    row = screen->_onlineNode;
    // Makes the reset due a second time while _isResetting is still set. The row pointer then has
    // to stay the same, because a rebuild would replace it.
    settings().setStringForKey(QuestManager::kResetTimeSetting, "1");
    book()->nextResetTime = 0;
    engine.tick();
    EXPECT_EQ(screen->_onlineNode, row);
    engine.advance(QuestLayer::kResetHoldSeconds);
    EXPECT_FALSE(screen->_isResetting);
}

// ---- the online tab

const char* kChain = R"([{"time": 0, "gold": 5}, {"time": 3, "gem": 2}, {"time": 4, "check_point": 2}])";

// The times 0, 3 and 4 are waits between claims and not moments on one clock: the wait for a quest
// starts when the one before it is claimed. The case claims each in turn and follows the timer,
// the border, the pointer and the bar.
TEST_F(QuestLayerTest, TheOnlineChainFallsDueOneQuestAfterAnother) {
    useQuests("[]", "[]", kChain);
    QuestLayer* screen = open();
    screen->selectTab(2);
    engine.tick();
    EXPECT_TRUE(onlineButton(screen, 0)->isEnabled()) << "time 0: due at once";
    EXPECT_TRUE(borderShown(onlineButton(screen, 0)));
    EXPECT_FALSE(onlineButton(screen, 1)->isEnabled());
    EXPECT_FALSE(borderShown(onlineButton(screen, 1)));
    EXPECT_EQ(textOf(screen->_holdTimeText), "00:00");
    EXPECT_EQ(fillWidth(screen), 0.0f);

    click(onlineButton(screen, 0));
    EXPECT_EQ(messageShown(), "You received 5 gold");
    EXPECT_EQ(Commons::getCurrentGold(), 5);
    // Claiming the first quest puts the second one's 3 seconds on the countdown.
    EXPECT_EQ(holdTime(), 3.0f);
    EXPECT_FALSE(onlineButton(screen, 0)->isEnabled());
    EXPECT_TRUE(screen->_onlineNode->getChildByName("imgChose_0")->isVisible());
    EXPECT_TRUE(screen->_onlineNode->getChildByName("milestoneEna_0")->isVisible());
    EXPECT_FALSE(screen->_onlineNode->getChildByName("milestoneDis_0")->isVisible());
    pressOk();

    engine.advance(1.1f, 0.1f);
    // About 1.9 of the 3 seconds are left here, and the text is expected to read 00:02, not 00:01.
    EXPECT_EQ(textOf(screen->_holdTimeText), "00:02");
    EXPECT_FALSE(onlineButton(screen, 1)->isEnabled());
    engine.advance(2.0f, 0.1f);
    // The countdown stops at 0 when the second quest falls due. The third one's 4 seconds do not
    // start by themselves; that takes the next claim.
    EXPECT_EQ(holdTime(), 0.0f);
    EXPECT_LE(book()->onlineQuests[1].remainingTime, 0.0f);
    EXPECT_TRUE(onlineButton(screen, 1)->isEnabled());
    EXPECT_TRUE(borderShown(onlineButton(screen, 1)));
    EXPECT_FLOAT_EQ(screen->_pointer->getPositionX(), onlineButton(screen, 1)->getPositionX());
    // Three milestones cut the bar into two parts. The second quest is due, so the pointer stands
    // at its button and the bar is half full.
    EXPECT_FLOAT_EQ(fillWidth(screen), screen->_fullBarWidth * 0.5f);

    click(onlineButton(screen, 1));
    pressOk();
    // Just past the third quest's 4 seconds, counted from the claim above.
    engine.advance(4.1f, 0.1f);
    click(onlineButton(screen, 2));
    EXPECT_EQ(messageShown(), "You received 2 CheckPoint");
    EXPECT_EQ(Commons::getCheckPoint(), 2);
    // A value of -1 for a finished chain differs from 0, which means that a quest is due, so the
    // passing seconds below must leave it alone.
    EXPECT_EQ(holdTime(), -1.0f) << "the chain is done";
    pressOk();
    engine.advance(2.0f, 0.1f);
    EXPECT_EQ(holdTime(), -1.0f);
    EXPECT_EQ(textOf(screen->_holdTimeText), "00:00");
    EXPECT_FLOAT_EQ(fillWidth(screen), screen->_fullBarWidth) << "rebuilt by OK, filled to the last claim";
}

TEST_F(QuestLayerTest, AFirstQuestThatTakesTimeStartsTheCountdown) {
    useQuests("[]", "[]", R"([{"time": 120, "gold": 5}, {"time": 300, "gold": 6}])");
    QuestLayer* screen = open();
    // Nothing has been claimed yet, so opening the screen has to start the 120 seconds by itself.
    EXPECT_EQ(holdTime(), 120.0f);
    EXPECT_FALSE(onlineButton(screen, 0)->isEnabled());
    // One second over the 120, in steps of a quarter second, so the countdown is run down over
    // many frames and not in one jump.
    engine.advance(121.0f, 0.25f);
    EXPECT_TRUE(onlineButton(screen, 0)->isEnabled());
    EXPECT_TRUE(book()->checkClaimOnlineQuests());
}

TEST_F(QuestLayerTest, AQuestWithTimeBelowMinusOneIsNotClaimable) {
    useQuests("[]", "[]", R"([{"time": 0, "gold": 5}, {"time": 0, "gold": 6}])");
    // The saved progress has to be in place before the manager is rebuilt, because init reads it.
    // It overrides the time of 0 that both quests have in the list.
    SaveManager::getInstance()->setString(
        SaveKey::ONLINE_TIME_QUEST,
        R"([{"value": 0, "claim": false, "time": -1}, {"value": 0, "claim": false, "time": -0.5}])");
    JSONParser::clearFileCache();
    QuestManager::destroyInstance();
    book()->init();
    QuestLayer* screen = open();
    // A saved time of exactly -1 is already not claimable, while -0.5 for the other quest is, so
    // the limit lies above -1.
    EXPECT_FALSE(onlineButton(screen, 0)->isEnabled());
    EXPECT_FALSE(borderShown(onlineButton(screen, 0)));
    EXPECT_TRUE(onlineButton(screen, 1)->isEnabled());
}

TEST_F(QuestLayerTest, AChestPaysTheFirstEntryItsRollReachesAndCreditsOnce) {
    // Rates are running totals: 50 and 50 make thresholds 50 and 100; 40 and 50 make 40 and 90.
    struct Case {
        const char* rates;
        int roll;
        int gold, gem;
        const char* message;  // empty: none
    };
    // Rolls 50 and 51 sit on both sides of the first threshold: a roll equal to it still wins that
    // entry. In the last row 95 lies beyond 90, so no entry is reached, yet the quest counts as
    // claimed.
    const Case cases[] = {
        {R"([{"rate": 50, "gold": 200}, {"rate": 50, "gem": 5}])", 1, 200, 0, "You received 200 gold"},
        {R"([{"rate": 50, "gold": 200}, {"rate": 50, "gem": 5}])", 50, 200, 0, "You received 200 gold"},
        {R"([{"rate": 50, "gold": 200}, {"rate": 50, "gem": 5}])", 51, 0, 5, "You received 5 gems"},
        {R"([{"rate": 50, "gold": 200}, {"rate": 50, "gem": 5}])", 100, 0, 5, "You received 5 gems"},
        {R"([{"rate": 40, "gold": 200}, {"rate": 50, "gem": 5, "immortal": 1}])", 95, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.roll) + " " + c.rates);
        // The rows share one wallet, and the amounts below are totals, so it has to be emptied
        // each time.
        Commons::resetForTesting();
        useQuests("[]", "[]", std::string(R"([{"time": 0, "chest": )") + c.rates + "}]");
        QuestLayer* screen = open();
        waitOutClickLock();
        // The lock has been waited out already, so nothing drawn in the meantime can take the
        // queued roll. This is why the row does not use click, which would do its waiting after
        // the roll was queued.
        engine::RandomEngine::getInstance().clearQueued();
        engine::RandomEngine::getInstance().queueInt(c.roll);
        onlineButton(screen, 0)->releaseUpEvent();
        engine.tick();
        EXPECT_TRUE(book()->onlineQuests[0].isClaimed);
        // Checked right after the claim, before the chest has played: the popup only shows the
        // reward and does not pay it.
        EXPECT_EQ(Commons::getCurrentGold(), c.gold) << "credited at the claim";
        EXPECT_EQ(Commons::getCurrentGem(), c.gem);
        if (!*c.message) {
            EXPECT_EQ(topName(), QuestLayer::kSceneName) << "nothing won, nothing shown";
            continue;
        }
        EXPECT_EQ(topName(), RewardGemGame::kSceneName);
        // Time for the chest to open and give way to the message.
        engine.advance(1.5f);
        EXPECT_EQ(messageShown(), c.message);
        pressOk();
        engine.advance(2.0f);
        EXPECT_EQ(Commons::getCurrentGold(), c.gold) << "never a second time";
        EXPECT_EQ(Commons::getCurrentGem(), c.gem);
    }
}

TEST_F(QuestLayerTest, AChestPopupThatIsCoveredOrThrownAwayStillPaysOnce) {
    useQuests("[]", "[]",
              R"([{"time": 0, "chest": [{"rate": 100, "gold": 200, "gem": 3, "check_point": 1}]}])");
    // The only entry has a rate of 100, so any roll up to 100 reaches it and no value needs to be
    // queued.
    QuestLayer* screen = open();
    click(onlineButton(screen, 0));
    ASSERT_EQ(topName(), RewardGemGame::kSceneName);
    // Covers the chest while it is still playing. Three seconds are twice what it needs, yet the
    // message must wait until the chest is on top again, while the money is in the wallet already.
    stack->pushLayer(TestScreen::popup("Cover"), true);
    engine.advance(3.0f);
    EXPECT_EQ(Commons::getCurrentGold(), 200);
    EXPECT_EQ(Commons::getCurrentGem(), 3);
    EXPECT_EQ(Commons::getCheckPoint(), 1);
    stack->popLayer();
    engine.advance(1.5f);  // covered, the chest waited; now it opens and closes
    EXPECT_EQ(messageShown(), "You received 200 gold, 3 gems, 1 CheckPoint");
    pressOk();
    engine.advance(2.0f);
    EXPECT_EQ(Commons::getCurrentGold(), 200);
    EXPECT_EQ(Commons::getCurrentGem(), 3);

    // The whole stack replaced while the chest plays: the reward was already paid.
    Commons::resetForTesting();
    useQuests("[]", "[]", R"([{"time": 0, "chest": [{"rate": 100, "gold": 70}]}])");
    screen = open();
    click(onlineButton(screen, 0));
    // Throws the popup and the quest screen away together, so neither is left to pay anything
    // later.
    stack->setLayer(TestScreen::create("Elsewhere"));
    engine.advance(3.0f);
    EXPECT_EQ(Commons::getCurrentGold(), 70);
}

TEST_F(QuestLayerTest, TheBarShowsTheLastClaimedMilestoneWhateverTheLength) {
    struct Case {
        const char* chain;
        int claimed;  // the first n quests
        float share;  // of the full bar
    };
    // The fill is the last claimed milestone's index divided by the number of gaps: two claimed of
    // four gives 1 / 3. A chain of one has no gap to divide by and counts as full once claimed,
    // and an empty chain stays at 0.
    const Case cases[] = {
        {R"([{"time": 0, "gold": 1}, {"time": 5, "gold": 2}, {"time": 5, "gold": 3}, {"time": 5, "gold": 4}])",
         0, 0.0f},
        {R"([{"time": 0, "gold": 1}, {"time": 5, "gold": 2}, {"time": 5, "gold": 3}, {"time": 5, "gold": 4}])",
         2, 1.0f / 3.0f},
        {R"([{"time": 0, "gold": 1}])", 0, 0.0f},
        {R"([{"time": 0, "gold": 1}])", 1, 1.0f},
        {"[]", 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chain) + " " + std::to_string(c.claimed));
        useQuests("[]", "[]", c.chain);
        // Claimed through the book before the screen exists, so the bar and the pointer have to
        // come out right from building alone.
        for (int i = 0; i < c.claimed; ++i) book()->claimQuest(QuestType::ONLINE, i);
        QuestLayer* screen = open();  // reopening builds from the book
        EXPECT_FLOAT_EQ(fillWidth(screen), screen->_fullBarWidth * c.share);
        EXPECT_EQ(screen->_onlineButtons.size(), book()->onlineQuests.size());
        if (c.claimed > 0) {
            // The step is the distance between the first two buttons, and the pointer stands one
            // step less than the number claimed to the right of the first: with two claimed, one
            // step. A chain of one has no second button, so the step is 0.
            const float step = onlineButton(screen, 1) ? onlineButton(screen, 1)->getPositionX() -
                                                             onlineButton(screen, 0)->getPositionX()
                                                       : 0.0f;
            EXPECT_FLOAT_EQ(screen->_pointer->getPositionX(), onlineButton(screen, 0)->getPositionX() +
                                                                  step * static_cast<float>(c.claimed - 1));
        }
    }
}

TEST_F(QuestLayerTest, TheResetTimeIsFilledSafelyFromTheLanguageFile) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // The first three number places take hours, minutes and seconds in that order, padded where
    // the text asks for it. A fourth place, other signs such as %s, %n or %x and a lone % stay as
    // they are, so a translated text with odd signs cannot make the formatting read values that
    // were never passed.
    const Case cases[] = {
        {"Resets in %02d:%02d:%02d", "Resets in 05:04:03"},
        {"%dh %dm %ds", "5h 4m 3s"},
        {"%s%n %d", "%s%n 5"},
        {"%d %d %d %d", "5 4 3 %d"},
        {"100% %x %", "100% %x %"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuestLayer::formatResetIn(c.format, 5, 4, 3), c.expected) << c.format;
    }
    // The screen shows the time to local midnight (the test clock stands at 12:00:00).
    useQuests("[]", "[]", kChain);
    QuestLayer* screen = open();
    engine.tick();
    EXPECT_EQ(textOf(screen->_resetInText), "Resets in 11:59:59");
}

}  // namespace
