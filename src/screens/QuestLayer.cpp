/*
 * Shows the player's quests on three tabs, pays their rewards and keeps the screen current frame
 * by frame. The chapter and daily tabs are lists cut into pages, while the online tab is a row of
 * milestones along a bar, unlocked one after another by a countdown. Rows and buttons are built
 * from copies of QuestManager's quests, so each claim first compares its copy with the live book,
 * then marks the quest claimed, pays it and builds the widgets anew. The countdown is kept in the
 * user settings under DayRollover::kOnlineTimeSetting, which the claims, the daily reset and the
 * countdown text share. Tabs and page views must exist before the lists are filled or a tab is
 * selected.
 */
#include "src/screens/QuestLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/scene/RewardGemGame.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DayRollover.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"

namespace {

using engine::ui::TextureResType;

const engine::Color3B kTabTitle(53, 28, 6);
const engine::Color3B kSelectedTabTitle(255, 243, 195);
const engine::Color3B kRewardYellow(255, 255, 95);
const engine::Color3B kGreyTitle(166, 166, 166);
// Both counters are only read and reset here, in onClaimConfirmed.
constexpr const char* kCountDailySetting = "countDailyQuest";
constexpr const char* kCountChapterSetting = "countChapterQuest";
// The online row, in its own space.
constexpr float kBarY = 130.0f;
// Both bar images are centred on this x; the left end, and from it each milestone, is derived from
// it.
constexpr float kBarCentreX = 525.0f;
// Far above the 0 and 1 given to the other children of the online row, so the pointer is drawn
// over them.
constexpr int kTopZOrder = 2147483646;

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

// Text colours need an alpha, which the colour constants above don't carry.
engine::Color4B opaque(const engine::Color3B& colour) {
    return engine::Color4B(colour, 255);
}

engine::ui::Text* makeText(const std::string& text, float size, const engine::Color4B& colour) {
    engine::ui::Text* label = engine::ui::Text::create(text, QuestLayer::kFont, size);
    if (label) label->setTextColor(colour);
    return label;
}

// An image file at a point; null when the file is missing.
engine::Sprite* addImage(engine::Node* parent, const std::string& file, const engine::Vec2& position,
                         const std::string& name = {}, int zOrder = 0) {
    engine::Sprite* image = engine::Sprite::create(file);
    if (!image) return nullptr;
    image->setPosition(position);
    if (!name.empty()) image->setName(name);
    parent->addChild(image, zOrder);
    return image;
}

// Many widgets come from images that may be missing, so their pointers can be null; visibility
// changes go through here to leave such a widget out.
void setVisibleIfAny(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Gives the names by which widgets of the online row are found again: "milestoneDis_" and 2 make
// "milestoneDis_2". The same prefixes must be used where the row is built and in
// markOnlineClaimed.
std::string numbered(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

// Drops the final ", " of a message built from parts.
void dropFinalSeparator(std::string& message) {
    // "5 gold, 2 gem, " becomes "5 gold, 2 gem". A text with another ending, or shorter than two
    // characters, stays as it is.
    if (message.size() >= 2 && message.compare(message.size() - 2, 2, ", ") == 0)
        message.resize(message.size() - 2);
}

}  // namespace

QuestLayer* QuestLayer::create() {
    return engine::createAutoreleasedWith<QuestLayer>([](QuestLayer* layer) { return layer->init(); });
}

// ---- building the screen

bool QuestLayer::init() {
    // 1. Screen base and panel; a description without the panel still gets one, where the
    //    builder would have put it.
    if (!BaseLayer::init(200.0f)) return false;
    _parentNode = getChildByName("parentNode");
    if (!_parentNode) {
        _parentNode = engine::Node::create();
        _parentNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_parentNode, 0, "parentNode");
    }
    // 2-5. Tabs with their page views, and the arrows.
    _claimableChapterCount = 0;
    // Has to come before the lists and selectTab: both index _pageViews directly, and it is filled
    // here.
    createTabs();
    _arrowLeft = createArrow(212.0f, true, false);
    _arrowRight = createArrow(1203.0f, false, true);
    // 6. The daily list, then the chapter list.
    buildLists();
    // 7. The online tab.
    initOnlineQuest(false);
    // 8. The chapter tab first.
    selectTab(0);
    showRedDotTab(_tabButtons[0], false);
    // 9. The per-frame update runs from the screen base.
    return true;
}

// Tab i and page view i belong together: 0 is chapter, 1 daily, 2 online. The two vectors grow in
// step, and the rest of the class relies on their indices matching.
void QuestLayer::createTabs() {
    for (int i = 0; i < kTabCount; ++i) {
        BaseButton* tab =
            BaseButton::create("btn_tab_shop", "", "btn_tab_shop_active", TextureResType::PLIST);
        if (tab) {
            tab->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // The tabs stand in a column, 72 apart: y is -170, -242 and -314.
            tab->setPosition(engine::Vec2(110.0f, -170.0f - 72.0f * static_cast<float>(i)));
            tab->setText(localised("quest_tab_" + std::to_string(i)), kTabTitle, kFont, 17.0f);
            tab->setZoomScale(0.0f);
            _parentNode->addChild(tab, 0);
            // Each dot starts out shown; the selectTab(0) at the end of init then sets it to what
            // the quest book says.
            showRedDotTab(tab, true);
            // The index is captured by value, since the handler runs long after the loop has
            // ended.
            tab->addClickEventListener([this, i](engine::Ref*) { selectTab(i); });
        }
        // A tab that could not be created is stored as null, so that later tabs keep their index.
        // Users of the vector check for null.
        _tabButtons.push_back(tab);

        // The three views lie on the same spot and only the selected one is visible. The online
        // tab's view gets no pages; its content is _onlineNode, which selectTab shows and hides
        // separately.
        engine::ui::PageView* pages = engine::ui::PageView::create();
        pages->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
        pages->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
        pages->setContentSize(engine::Size(1040.0f, 430.0f));
        pages->setPosition(engine::Vec2(188.0f, -125.0f));
        pages->setBounceEnabled(true);
        pages->setVisible(false);
        _parentNode->addChild(pages);
        _pageViews.push_back(pages);
    }
}

// Returns the strip behind the arrow, not the arrow itself, so showing or hiding the result covers
// both. Without the background image a plain node takes its place, and the caller still gets
// something to show and hide.
engine::Node* QuestLayer::createArrow(float x, bool mirrored, bool forward) {
    engine::Node* holder = engine::Scale9Sprite::createWithSpriteFrameName("bg_black");
    if (!holder) holder = engine::Node::create();
    holder->setContentSize(engine::Size(50.0f, 415.0f));
    holder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    holder->setPosition(engine::Vec2(x, -340.0f));
    holder->setVisible(false);
    _parentNode->addChild(holder);

    BaseButton* arrow = BaseButton::create("ic_next", "", "", TextureResType::PLIST);
    if (!arrow) return holder;
    arrow->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The middle of the 50 x 415 strip.
    arrow->setPosition(engine::Vec2(25.0f, 207.5f));
    if (mirrored) arrow->setScaleX(-1.0f);
    arrow->addClickEventListener([this, forward](engine::Ref*) {
        // The tab is looked up at the moment of the tap, which lets one pair of arrows serve
        // whichever page view is showing.
        if (_currentTab < 0 || _currentTab >= static_cast<int>(_pageViews.size())) return;
        engine::ui::PageView* pages = _pageViews[_currentTab];
        const long current = pages->getCurrentPageIndex();
        if (forward) {
            // An index of 0 or below goes to page 1, so a view that reports -1 does not merely
            // land on page 0. From page 2 this goes to page 3. The ends are guarded by
            // updateArrows, which hides the arrow that has nowhere to go.
            pages->scrollToPage(current <= 0 ? 1 : current + 1);
        } else {
            pages->scrollToPage(current - 1);
        }
    });
    holder->addChild(arrow);
    return holder;
}

void QuestLayer::buildLists() {
    // sortQuest returns new vectors that live only for the call, which is why the rows keep their
    // own copy of each quest.
    QuestManager* quests = QuestManager::getInstance();
    initQuestList(QuestType::DAILY, sortQuest(quests->dailyQuests), _pageViews[1]);
    initQuestList(QuestType::CHAPTER, sortQuest(quests->chapterQuests), _pageViews[0]);
}

// ---- red dots and tabs

void QuestLayer::showRedDotTab(engine::Node* node, bool show) {
    // A node has at most one dot, found by its name. It is created the first time it has to be
    // shown, and from then on only its visibility changes, so this can be called as often as
    // needed.
    if (!node) return;
    if (engine::Node* dot = node->getChildByName(kRedDotName)) {
        dot->setVisible(show);
        return;
    }
    // No dot yet and none wanted: nothing to create.
    if (!show) return;
    engine::Sprite* dot = engine::Sprite::createWithSpriteFrameName(kRedDotName);
    if (!dot) return;
    const engine::Size size = node->getContentSize();
    dot->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    dot->setName(kRedDotName);
    // Placed 20 in from the top-right corner: on a 200 x 70 button that is (180, 50).
    dot->setPosition(engine::Vec2(size.width - 20.0f, size.height - 20.0f));
    // Grows to one and a half times its size and back, one second each way, for as long as the dot
    // exists.
    dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(1.0f, 1.5f), engine::ScaleTo::create(1.0f, 1.0f))));
    node->addChild(dot);
}

// Switching happens only for a different tab within range, but the red dots and the online row are
// brought up to date on every call once a tab is selected. Calling it with the current tab
// therefore just refreshes them.
void QuestLayer::selectTab(int tab) {
    // 1. The tab itself.
    if (tab != _currentTab && tab >= 0 && tab < static_cast<int>(_tabButtons.size())) {
        // Kept because _currentTab is overwritten before the old tab is restored. It is negative
        // while no tab has been selected, and then there is nothing to restore.
        const int previous = _currentTab;
        _currentTab = tab;
        if (previous >= 0) {
            if (BaseButton* button = _tabButtons[previous]) {
                button->setEnabled(true);
                button->setTitleColor(kTabTitle);
            }
            _pageViews[previous]->setVisible(false);
        }
        if (BaseButton* button = _tabButtons[tab]) {
            button->setTitleColor(kSelectedTabTitle);
            // The selected tab takes no taps until another one is chosen, which enables it again
            // above.
            button->setEnabled(false);
        }
        _pageViews[tab]->setVisible(true);
        // A first guess for page 0; updateArrows corrects it on the next frame from the real
        // number of pages, for instance when there is only one.
        setVisibleIfAny(_arrowLeft, false);
        setVisibleIfAny(_arrowRight, true);
        _pageViews[tab]->setCurrentPageIndex(0);
    }
    // 2. The red dots of the other tabs, and the online row.
    if (_currentTab < 0) return;
    QuestManager* quests = QuestManager::getInstance();
    // The tab being looked at shows no dot even when it holds something to claim; the dots are
    // there to point at the other tabs.
    showRedDotTab(_tabButtons[_currentTab], false);
    if (_currentTab != 0) showRedDotTab(_tabButtons[0], quests->checkClaimChapterQuests());
    if (_currentTab != 1) showRedDotTab(_tabButtons[1], quests->checkClaimDailyQuest());
    if (_currentTab != 2) showRedDotTab(_tabButtons[2], quests->checkClaimOnlineQuests());
    if (_onlineNode) _onlineNode->setVisible(_currentTab == 2);
}

// ---- the chapter and daily lists

std::vector<QuestInfo> QuestLayer::sortQuest(const std::vector<QuestInfo>& quests) {
    // Two groups, each in the order of the book: complete and unclaimed quests first, then
    // unfinished ones. Quests that are complete and claimed are dropped. With A at 3/5, B at 5/5,
    // C at 5/5 but claimed and D at 0/1, the result is B, A, D. Each copy keeps its index into the
    // book, which claimQuest needs because the position in this list no longer matches.
    std::vector<QuestInfo> complete;
    std::vector<QuestInfo> unfinished;
    for (const QuestInfo& quest : quests) {
        if (quest.progress < quest.quantity) {
            unfinished.push_back(quest);
        } else if (!quest.isClaimed) {
            complete.push_back(quest);
        }
    }
    complete.insert(complete.end(), unfinished.begin(), unfinished.end());
    return complete;
}

void QuestLayer::initQuestList(QuestType type, const std::vector<QuestInfo>& quests,
                               engine::ui::PageView* pageView) {
    // Pages are appended, never replaced, so callers must empty the view before filling it again.
    if (!pageView) return;
    int shown = 0;
    // Counts the rows that will really be built. The test for the last row below depends on it, as
    // the list passed in may still contain claimed quests.
    for (const QuestInfo& quest : quests) shown += quest.isClaimed ? 0 : 1;

    // 1. The first page.
    engine::ui::Layout* page = engine::ui::Layout::create();
    page->setContentSize(engine::Size(0.0f, 370.0f));
    // A page joins the view only once it is full or holds the last quest, so a list with nothing
    // to show adds no page at all.
    int pageNumber = 0;
    // Runs over the whole list, while column restarts on each page. With six quests, rows 0 to 3
    // fill page 0, row 4 opens page 1 and row 5, being the last, adds that page with two quests on
    // it.
    int row = -1;
    int column = 0;
    for (const QuestInfo& quest : quests) {
        if (quest.isClaimed) continue;
        // 2.1 The row.
        ++row;
        engine::Node* item = createQuestItem(type, quest);
        item->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        // 2.2 Four rows a page.
        if (row / kRowsPerPage != pageNumber) {
            page = engine::ui::Layout::create();
            page->setContentSize(engine::Size(606.0f, 370.0f));
            pageNumber = row / kRowsPerPage;
            column = 0;
        }
        // 2.3 Its place on the page.
        const float rowWidth = item->getContentSize().width;
        // The quests of a page stand side by side with gaps of 40: for a width of 206 the x values
        // are 40, 286, 532 and 778. The y is 245 in a view 430 high.
        item->setPosition(engine::Vec2(40.0f + static_cast<float>(column) * (rowWidth + 40.0f),
                                       pageView->getContentSize().height * 0.5f + 30.0f));
        page->addChild(item);
        ++column;
        // 2.4 A full page, or the last row, goes into the view.
        if (column == kRowsPerPage || row == shown - 1) pageView->addPage(page);
        // 2.5, 2.6 The claim button, live only for a complete quest.
        BaseButton* button = createButton(quest);
        // A quest whose button can't be made still has its row, only without a way to claim it.
        if (!button) continue;
        item->addChild(button);
        if (quest.isComplete()) {
            if (type == QuestType::CHAPTER) ++_claimableChapterCount;
            // The quest is captured by value because the list it comes from is often a temporary.
            // The copy may be out of date by the time of the tap, and claimQuest checks for that.
            button->addClickEventListener([this, type, quest, button, pageView](engine::Ref*) {
                claimQuest(type, quest, button, pageView);
            });
        } else {
            button->setEnabled(false);
            button->setTitleColor(kGreyTitle);
        }
    }
    // 3. Back to the page shown before a claim, while it still exists.
    if (_savedPageIndex >= 0 && _savedPageIndex <= pageNumber) pageView->setCurrentPageIndex(_savedPageIndex);
}

// Builds one quest's panel with everything but the claim button, which initQuestList adds. The
// type is not used: daily and chapter quests look the same.
engine::Node* QuestLayer::createQuestItem(QuestType /*type*/, const QuestInfo& quest) {
    engine::Node* row = engine::Node::create();
    // 1. Background; the row is as wide as it and 30 higher.
    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("bar_quest");
    const engine::Size backgroundSize = background ? background->getContentSize() : engine::Size::ZERO;
    // Without the background image the row is 0 wide and 30 high, and the texts still appear at
    // their fixed places.
    const engine::Size size(backgroundSize.width, backgroundSize.height + 30.0f);
    row->setContentSize(size);
    if (background) {
        background->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        row->addChild(background);
    }

    // 2. The main reward: gold, else gems, else a bare 0.
    int amount = 0;
    std::string icon;
    // Only one of the two is drawn: a quest with both gold and gems shows the gold here, although
    // claiming it gives both.
    if (quest.gold >= 1) {
        amount = quest.gold;
        icon = "ic_quest_gold.png";
    } else if (quest.gem >= 1) {
        amount = quest.gem;
        icon = "ic_quest_gem.png";
    }
    engine::ui::Text* amountText = makeText(std::to_string(amount), 40.0f, opaque(kRewardYellow));
    amountText->setName("txtReward");
    amountText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    amountText->setPosition(engine::Vec2(90.0f, 83.0f));
    row->addChild(amountText, 1);
    // Measured while the font size is still 40 and not measured again after it drops to 35, so
    // every offset below rests on this first width. For a width of 60 the icon stands at x 140.
    // With a second reward the amount moves to 35 and its icon to 85, the second amount takes 140
    // and the second icon 187.
    const float w = amountText->getContentSize().width;
    engine::Sprite* iconImage =
        icon.empty() ? nullptr
                     : addImage(row, icon, engine::Vec2(w * 0.5f + 90.0f + 20.0f, 83.0f), "icReward");

    // 3. A second reward: checkpoints, else immortals.
    const bool checkpoints = quest.checkPoint >= 1;
    // Checkpoints hide immortals in the same way: with both, only the checkpoints are drawn, while
    // claimQuest hands out both.
    const int second = checkpoints ? quest.checkPoint : quest.immortal;
    if (second >= 1) {
        amountText->setFontSize(35.0f);
        amountText->setPosition(engine::Vec2(35.0f, 83.0f));
        if (iconImage) iconImage->setPosition(engine::Vec2(w * 0.5f + 35.0f + 20.0f, 83.0f));
        engine::ui::Text* secondText = makeText("+ " + std::to_string(second), 35.0f, opaque(kRewardYellow));
        secondText->setName("txtSecondReward");
        secondText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        secondText->setPosition(engine::Vec2(w * 0.5f + 90.0f + 20.0f, 83.0f));
        row->addChild(secondText, 1);
        addImage(row, checkpoints ? "ic_quest_cp.png" : "ic_quest_immor.png",
                 engine::Vec2(w * 0.5f + 137.0f + 20.0f, 83.0f), "icSecondReward");
    }

    // 4. Progress, hidden for a quest to finish one given stage.
    char progress[32];
    // Progress can run past the goal, so it is capped for display: 7 of 5 reads "5/5".
    std::snprintf(progress, sizeof(progress), "%d/%d", std::min(quest.progress, quest.quantity),
                  quest.quantity);
    engine::ui::Text* progressText = makeText(progress, 20.0f, engine::Color4B(185, 86, 63, 255));
    progressText->setName("txtProgress");
    progressText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    progressText->setPosition(engine::Vec2(103.0f, 123.0f));
    progressText->setVisible(
        !(quest.type == static_cast<int>(QuestTargetType::FINISH_STAGE) && !quest.target.isNull()));
    row->addChild(progressText, 1);

    // 5. Description.
    std::string description = localised("quest_type_" + std::to_string(quest.type) + "_desc");
    // The text was looked up by the quest's type, so type 3 uses "quest_type_3_desc"; its
    // placeholders are filled in from this quest.
    replaceQuestDescriptionWithData(description, quest);
    engine::ui::Text* descriptionText = makeText(description, 20.0f, engine::Color4B(109, 50, 20, 255));
    descriptionText->setName("txtDescription");
    descriptionText->setTextAreaSize(engine::Size(180.0f, 100.0f));
    descriptionText->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    descriptionText->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    descriptionText->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    descriptionText->setPosition(engine::Vec2(103.0f, 210.0f));
    row->addChild(descriptionText, 1);
    return row;
}

// The look is the same for each quest, so the argument is unused. Whether the button is live, and
// what it does, is decided by initQuestList. Null when the button can't be created.
BaseButton* QuestLayer::createButton(const QuestInfo& /*quest*/) {
    BaseButton* button = BaseButton::create("button_big", "", "", TextureResType::PLIST);
    if (!button) return nullptr;
    button->setName("btnClaim");
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(engine::Vec2(103.0f, 5.0f));
    button->setText(localised("claim"), kRewardYellow, kFont, 20.0f);
    button->setZoomScale(0.0f);
    if (engine::Label* title = button->getTitleRenderer()) {
        title->setDimensions(230.0f, 0.0f);
        title->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        title->setPositionY(title->getPositionY() + 5.0f);
    }
    return button;
}

void QuestLayer::setButtonCompleted(BaseButton* button) {
    if (!button) return;
    // Changes only the title; claimQuest disables the button and greys it afterwards.
    button->setTitleFontSize(20.0f);
    button->setTitleText(localised("completed"));
    if (engine::Label* title = button->getTitleRenderer()) title->setPositionY(title->getPositionY() + 5.0f);
}

void QuestLayer::replaceQuestDescriptionWithData(std::string& text, const QuestInfo& quest) {
    // A quantity below 1 leaves "[quantity]" standing in the text. The target is a language id and
    // is translated, or removed when the quest has none, while the title goes in as it is.
    if (quest.quantity >= 1) replaceAll(text, "[quantity]", std::to_string(quest.quantity));
    replaceAll(text, "[target]", quest.targetDefine.empty() ? std::string() : localised(quest.targetDefine));
    replaceAll(text, "[title]", quest.title);
}

void QuestLayer::replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (from.empty()) return;
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues behind the inserted text, so a replacement that contains the pattern is not
        // expanded again: putting "aa" for "a" ends after one pass.
        at += to.size();
    }
}

// Compares what defines a quest and leaves out what changes while it is played: progress,
// isClaimed and remainingTime. A button built earlier thus still matches its quest after progress
// was made, but not another quest that has taken the same index on a new day.
bool QuestLayer::isSameQuest(const QuestInfo& a, const QuestInfo& b) {
    if (a.type != b.type || !(a.target == b.target) || a.quantity != b.quantity || a.gold != b.gold ||
        a.gem != b.gem || a.immortal != b.immortal || a.checkPoint != b.checkPoint || a.title != b.title ||
        a.time != b.time || a.chests.size() != b.chests.size()) {
        return false;
    }
    // Chest entries must agree one by one and in the same order. The sizes were compared above, so
    // both indices are in range.
    for (std::size_t i = 0; i < a.chests.size(); ++i) {
        const QuestChestItem& x = a.chests[i];
        const QuestChestItem& y = b.chests[i];
        if (x.rate != y.rate || x.gold != y.gold || x.gem != y.gem || x.immortal != y.immortal ||
            x.checkPoint != y.checkPoint) {
            return false;
        }
    }
    return true;
}

// Fills one list again from the book as it is now. claimQuest uses it when a tapped button turns
// out to be out of date.
void QuestLayer::rebuildList(QuestType type) {
    QuestManager* quests = QuestManager::getInstance();
    const bool daily = type == QuestType::DAILY;
    engine::ui::PageView* pages = _pageViews[daily ? 1 : 0];
    pages->removeAllPages();
    initQuestList(type, sortQuest(daily ? quests->dailyQuests : quests->chapterQuests), pages);
}

// Checks the button's copy against the live book, marks the quest claimed, opens the reward
// message and builds the list again. The quest is taken by value because removing the pages near
// the end also takes away the button whose handler holds the captured copy. Since the quest is
// claimed in the book before the message opens, a further tap fails the first check and pays
// nothing.
void QuestLayer::claimQuest(QuestType type, QuestInfo quest, BaseButton* button,
                            engine::ui::PageView* pageView) {
    QuestManager* quests = QuestManager::getInstance();
    const bool daily = type == QuestType::DAILY;
    // A reference to the live book, not a copy, so the checks below see the present state.
    const std::vector<QuestInfo>& list = daily ? quests->dailyQuests : quests->chapterQuests;
    // The button was built from the book as it was; the book may have moved on since (a new day).
    const bool valid = quest.index >= 0 && quest.index < static_cast<int>(list.size());
    // The order matters: the list is indexed only after the index was found to be in range.
    if (!valid || !isSameQuest(list[quest.index], quest) || list[quest.index].isClaimed ||
        !list[quest.index].isComplete()) {
        rebuildList(type);
        return;
    }
    // 1. The finished look.
    setButtonCompleted(button);
    // 2. The message; items go straight to the wallet.
    std::vector<std::string> parts;
    // Gold and gems are only named here; showRewardMessage takes care of paying them. Checkpoints
    // and immortals are added on the spot, so they must not be paid again later.
    if (quest.gold >= 1) parts.push_back(std::to_string(quest.gold) + " " + localised("gold"));
    if (quest.gem >= 1) parts.push_back(std::to_string(quest.gem) + " " + localised("gem"));
    if (quest.checkPoint >= 1) {
        Commons::addCheckPoint(quest.checkPoint);
        parts.push_back(std::to_string(quest.checkPoint) + " checkpoint");
    }
    if (quest.immortal >= 1) {
        Commons::addImmortal(quest.immortal);
        parts.push_back(std::to_string(quest.immortal) + " immortal");
    }
    std::string message;
    // Joins the parts with " & " between them: "100 gold" and "5 gem" become "100 gold & 5 gem".
    for (const std::string& part : parts) message += (message.empty() ? "" : " & ") + part;
    // 3-5. Claimed, the button dead, the sound.
    quests->claimQuest(type, quest.index);
    if (button) {
        button->setEnabled(false);
        button->setTitleColor(kGreyTitle);
    }
    SoundUtils::playSound(kClaimSound);
    // 6, 7. The message box with the gold and gem claims.
    engine::RefPtr<QuestLayer> self(this);
    showRewardMessage(localised("you_recived") + " " + message, quest.gold, quest.gem,
                      [self, type] { self->onClaimConfirmed(type); });
    // 8. The list without the claimed quest, on the same page while it exists.
    _savedPageIndex = static_cast<int>(pageView->getCurrentPageIndex());
    // The page index had to be read before this, since the pages are gone afterwards.
    // initQuestList returns to it only if that page still exists; claiming the only quest on the
    // last page makes that page vanish.
    pageView->removeAllPages();
    initQuestList(type, daily ? sortQuest(quests->dailyQuests) : quests->chapterQuests, pageView);
}

void QuestLayer::onClaimConfirmed(QuestType type) {
    // Runs when the player closes the reward message. A daily counter that has reached 10 starts
    // again from 0.
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    if (type == QuestType::DAILY) {
        if (settings.getIntegerForKey(kCountDailySetting, 0) >= 10)
            settings.setIntegerForKey(kCountDailySetting, 0);
        return;
    }
    // Half is rounded down, so 7 chapter quests give 3. The -1 written below also fails the test
    // for 0 or more, so the branch isn't taken again while it stands.
    const int half = static_cast<int>(QuestManager::getInstance()->chapterQuests.size() / 2);
    if (settings.getIntegerForKey(kCountChapterSetting, 0) >= 0 && _claimableChapterCount >= half) {
        settings.setIntegerForKey(kCountChapterSetting, -1);
    }
}

// Shows what was won and pays the gold and gems given. Amounts below 1 start no animation, so a
// caller that has already paid passes 0 for both.
void QuestLayer::showRewardMessage(const std::string& message, int gold, int gem,
                                   std::function<void()> onOk) {
    DialogLayer* box = DialogLayer::create(message, onOk, {}, false, false, true);
    if (!box) {
        // Without a message box the reward is paid directly and the callback is run at once, so
        // neither the payment nor the rebuilding that depends on the callback is lost. The
        // callback may be empty.
        if (gold >= 1) Commons::addGold(gold);
        if (gem >= 1) Commons::addGem(gem);
        if (onOk) onOk();
        return;
    }
    LayerManager::getInstance()->pushLayer(box, true);
    if (gem >= 1) box->showAnimClaimGem(gem);
    if (gold >= 1) box->showAnimClaimGold(gold);
}

// ---- per frame

void QuestLayer::updateArrows() {
    // With three pages, page 0 has only the right arrow, page 1 both and page 2 only the left.
    // With one page or none, as on the online tab, both are hidden.
    if (_currentTab < 0 || _currentTab >= static_cast<int>(_pageViews.size())) return;
    const engine::ui::PageView* pages = _pageViews[_currentTab];
    const long count = static_cast<long>(pages->getItemCount());
    const long current = pages->getCurrentPageIndex();
    setVisibleIfAny(_arrowLeft, count > 1 && current > 0);
    setVisibleIfAny(_arrowRight, count > 1 && current < count - 1);
}

void QuestLayer::update(float dt) {
    // 1. Screen base: the new day, the online play time.
    BaseLayer::update(dt);
    // 2. Arrows.
    updateArrows();
    // 3. The quest book's own daily reset, once per 3 s at most.
    if (QuestManager::getInstance()->checkResetDaily() && !_isResetting) {
        // Blocks another reset while checkResetDaily may still report one; the timer below lifts
        // the block. Without it the lists could be torn down and built again on each frame.
        _isResetting = true;
        engine::UserDefault::getInstance().setFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f);
        // Only the chapter and daily views hold pages. They must be emptied first, because
        // buildLists appends.
        for (int i = 0; i < 2; ++i) _pageViews[i]->removeAllPages();
        buildLists();
        // Passing true starts the day's chain over as well, instead of only drawing the row again.
        initOnlineQuest(true);
        scheduleOnce([this](float) { _isResetting = false; }, kResetHoldSeconds, kResetAvailableKey);
    }
    // 4. The online tab's texts and unlocking.
    updateOnlineTexts();
}

// ---- the online tab

bool QuestLayer::isOnlineDue(const QuestInfo& quest) {
    // Due means unclaimed with a remaining time above -1 and up to 0: 0 and -0.4 are due, 0.5 is
    // still running, and -1 does not count as due.
    return !quest.isClaimed && quest.remainingTime > -1.0f && quest.remainingTime <= 0.0f;
}

float QuestLayer::milestoneX(int index) const {
    // Valid only after initOnlineQuest has set the bar's left end and the step. With the left end
    // at 104 and a step of 200, milestone 2 stands at 524.
    return _barLeftEnd + 20.0f + _milestoneStep * static_cast<float>(index);
}

float QuestLayer::fillShare(int index) const {
    // Milestones divide the bar evenly, the first at its empty end and the last at its full end:
    // of five quests, index 2 gives 0.5 and index 4 gives 1. The counts 0 and 1 are handled first
    // because the divisor would otherwise be 0 or wrap around.
    const std::vector<QuestInfo>& quests = QuestManager::getInstance()->onlineQuests;
    const std::size_t count = quests.size();
    // One quest has no step to take: the bar is full once it is claimed.
    if (count == 1) return quests[0].isClaimed ? 1.0f : 0.0f;
    if (count == 0) return 0.0f;
    return static_cast<float>(index) / static_cast<float>(count - 1);
}

void QuestLayer::showFill(float share) {
    if (!_barFill) return;
    // Cuts the image off instead of squeezing it: a share of 0.5 of a 1000 wide image shows its
    // left 500. The width comes from _fullBarWidth, stored at creation, because the sprite's own
    // width follows the cut.
    const float height = _barFill->getContentSize().height;
    _barFill->setTextureRect(engine::Rect(0.0f, 0.0f, _fullBarWidth * share, height));
}

// Builds the online row from the book, taking down any earlier one. With reset it first clears the
// stored countdown and the saved chain and has the quest book start a new one; without it,
// progress stays and only the widgets are replaced.
void QuestLayer::initOnlineQuest(bool reset) {
    QuestManager* quests = QuestManager::getInstance();
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // 1. A new day's chain.
    if (reset) {
        settings.setFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f);
        SaveManager::getInstance()->setString(SaveKey::ONLINE_TIME_QUEST, "");
        quests->resetOnlineQuest();
    }
    // 2, 3. The row, in place of any earlier one.
    _lastClaimedOnline = 0;
    // These pointers refer to children of the old row, so they are dropped together with it. The
    // two text pointers are overwritten further down.
    _onlineButtons.clear();
    if (_onlineNode) _onlineNode->removeFromParent();
    _barFill = nullptr;
    _pointer = nullptr;
    _onlineNode = engine::ui::Layout::create();
    _onlineNode->setContentSize(engine::Size(0.0f, 370.0f));
    _onlineNode->setPosition(engine::Vec2(185.0f, -560.0f));
    _onlineNode->setVisible(_currentTab == 2);
    _parentNode->addChild(_onlineNode);

    const engine::Vec2 barCentre(kBarCentreX, kBarY);
    engine::Sprite* bar = addImage(_onlineNode, "bar_online_toi.png", barCentre);
    const float barWidth = bar ? bar->getContentSize().width : 0.0f;
    // For a bar 842 wide this is 525 - 421 = 104. If the image is missing the width counts as 0
    // and the left end falls on the centre.
    _barLeftEnd = kBarCentreX - barWidth * 0.5f;
    if ((_barFill = engine::Sprite::create("bar_onl_sang.png"))) {
        _fullBarWidth = _barFill->getContentSize().width;
        // Anchored at its left edge, so that showFill, which shortens the image, makes it end
        // earlier without moving its start. The position centres the full image on the bar.
        _barFill->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        _barFill->setPosition(engine::Vec2(kBarCentreX - _fullBarWidth * 0.5f, kBarY));
        _onlineNode->addChild(_barFill);
    } else {
        _fullBarWidth = 0.0f;
    }
    const engine::Vec2 resetInPosition(kBarCentreX, kBarY - 100.0f);
    const engine::Vec2 clockPosition(kBarCentreX, kBarY + 230.0f);
    addImage(_onlineNode, "onl_btn_long_time.png", resetInPosition);
    addImage(_onlineNode, "onl_clock.png", clockPosition);
    _holdTimeText = makeText("00:00", 25.0f, Utils::stringToColor4B("ffed59"));
    _holdTimeText->setPosition(clockPosition);
    _onlineNode->addChild(_holdTimeText, 1);
    _resetInText = makeText("", 15.0f, Utils::stringToColor4B("a29d76"));
    _resetInText->setPosition(resetInPosition);
    _onlineNode->addChild(_resetInText, 1);
    _pointer =
        addImage(_onlineNode, "onl_pointer.png", engine::Vec2(_barLeftEnd + 20.0f, kBarY), "", kTopZOrder);

    // 4. The milestones along the bar.
    const std::vector<QuestInfo>& online = quests->onlineQuests;
    const int count = static_cast<int>(online.size());
    // The first milestone stands 20 in from the left end, and taking 42 off the width leaves 22 at
    // the right. A bar 842 wide with five quests gives 800 / 4 = 200. With fewer than two quests
    // the step is 0, which avoids dividing by zero.
    _milestoneStep = count > 1 ? (barWidth - 42.0f) / static_cast<float>(count - 1) : 0.0f;

    // 5. One milestone, time box and button per quest.
    bool anyClaimed = false;
    for (int i = 0; i < count; ++i) {
        const QuestInfo& quest = online[i];
        // The last claimed index wins. The flag is needed as well, because an index of 0 can mean
        // either that the first quest is claimed or that none is.
        if (quest.isClaimed) {
            _lastClaimedOnline = i;
            anyClaimed = true;
        }
        const float x = milestoneX(i);
        // Both the dark and the lit milestone are created, with one of them visible, so
        // markOnlineClaimed can swap them by name without building anything.
        if (engine::Sprite* dark = addImage(_onlineNode, "milestone_onl_toi.png", engine::Vec2(x, kBarY),
                                            numbered("milestoneDis_", i))) {
            dark->setVisible(!quest.isClaimed);
        }
        if (engine::Sprite* lit = addImage(_onlineNode, "milstone_onl_sang.png", engine::Vec2(x, kBarY),
                                           numbered("milestoneEna_", i))) {
            lit->setVisible(quest.isClaimed);
        }
        engine::Sprite* timeBox = addImage(_onlineNode, "onl_btn_time.png", engine::Vec2(x, 85.0f));
        engine::ui::Text* timeText =
            makeText(Utils::secondtoTime(quest.time), 18.0f, Utils::stringToColor4B("ffed59"));
        // The time is centred inside its box, or placed where the box would have been when the
        // image is missing.
        if (timeBox) {
            const engine::Size box = timeBox->getContentSize();
            timeText->setPosition(engine::Vec2(box.width * 0.5f, box.height * 0.5f));
            timeBox->addChild(timeText);
        } else {
            timeText->setPosition(engine::Vec2(x, 85.0f));
            _onlineNode->addChild(timeText);
        }
        addOnlineButton(quest, i);
    }

    // A day whose first quest takes time: nothing claimed yet means nothing counts down yet, so
    // the countdown starts here, or the chain would never fall due.
    if (!anyClaimed && count > 0 && settings.getFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f) == 0.0f &&
        online[0].remainingTime > 0.0f) {
        settings.setFloatForKey(DayRollover::kOnlineTimeSetting, online[0].remainingTime);
    }

    // 6. The fill and the pointer up to the last claimed quest.
    showFill(fillShare(_lastClaimedOnline));
    if (_pointer) _pointer->setPositionX(milestoneX(_lastClaimedOnline));
}

void QuestLayer::addOnlineButton(const QuestInfo& quest, int index) {
    const float x = milestoneX(index);
    const bool claimed = quest.isClaimed;
    BaseButton* button = BaseButton::create("btn_onl_square.png", "btn_onl_square_sang.png",
                                            claimed ? "btn_onl_square_toi.png" : "btn_onl_square.png");
    // Stored even when null, so that _onlineButtons[i] stays the button of online quest i.
    _onlineButtons.push_back(button);
    // 4. The button over the milestone.
    engine::Size size;
    if (button) {
        button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
        button->setPosition(engine::Vec2(x, 155.0f));
        button->setText("", kTabTitle, kFont, 17.0f);
        button->setZoomScale(0.0f);
        button->setPressedActionEnabled(false);
        button->setName(numbered("btnQuestOnl_", index));
        _onlineNode->addChild(button);
        size = button->getContentSize();
        // 5. Live only while due, with its border.
        const bool due = isOnlineDue(quest);
        engine::Sprite* border = addImage(button, "btn_onl_vien_sang.png",
                                          engine::Vec2(size.width * 0.5f, size.height * 0.5f), "btnBorder");
        button->setEnabled(due);
        setVisibleIfAny(border, due);
        // The handler keeps a copy from the time of building, when the quest may not have been due
        // yet. claimOnlineQuest therefore asks the live entry whether it is due, not this copy.
        button->addClickEventListener([this, quest](engine::Ref*) { claimOnlineQuest(quest); });
    }
    // 6. The tick of a claimed quest.
    if (engine::Sprite* tick = engine::Sprite::createWithSpriteFrameName("ic_tick")) {
        // The tick belongs to the row, not to the button, and is created hidden for an unclaimed
        // quest so that markOnlineClaimed only has to show it. Without a button the height counts
        // as 0 and the tick sits lower.
        tick->setScale(0.65f);
        tick->setRotation(20.0f);
        tick->setPosition(engine::Vec2(x + 17.5f, 155.0f + size.height * 0.5f + 15.0f));
        tick->setName(numbered("imgChose_", index));
        tick->setVisible(claimed);
        _onlineNode->addChild(tick, 1);
    }
    if (!button) return;
    // 7. The reward on the button: the first that applies.
    std::string openIcon, claimedIcon;
    int amount = 0;
    bool immortals = false;
    if (quest.gold >= 1) {
        openIcon = "ic_quest_gold.png", claimedIcon = "ic_quest_gold_dis.png", amount = quest.gold;
    } else if (quest.gem >= 1) {
        openIcon = "ic_quest_gem.png", claimedIcon = "ic_quest_gem_dis.png", amount = quest.gem;
    } else if (quest.checkPoint >= 1) {
        // Checkpoints and immortals have no claimed icon; once such a quest is claimed its icon is
        // just hidden.
        openIcon = "ic_quest_cp.png", amount = quest.checkPoint;
    } else if (quest.immortal >= 1) {
        openIcon = "ic_quest_immor.png", amount = quest.immortal, immortals = true;
    } else if (!quest.chests.empty()) {
        openIcon = "ic_quest_chest_ena.png", claimedIcon = "ic_quest_chest_dis.png";
    }
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    // The open and the claimed icon share the centre of the button, and only one of them is
    // visible at a time. The names are the ones markOnlineClaimed looks for.
    if (!openIcon.empty()) setVisibleIfAny(addImage(button, openIcon, centre, "icReward"), !claimed);
    if (!claimedIcon.empty())
        setVisibleIfAny(addImage(button, claimedIcon, centre, "icRewardClaimed"), claimed);
    // A chest has no fixed amount, so its button ends here, without a number or a background for
    // one.
    if (amount < 1) return;
    const engine::Vec2 textPosition = centre + engine::Vec2(0.0f, -45.0f);
    setVisibleIfAny(addImage(button, "bg_onl_text_toi.png", textPosition, "btnBgTxtDis"), claimed);
    setVisibleIfAny(addImage(button, "bg_onl_text_toi.png", textPosition, "btnBgTxtEna"), !claimed);
    engine::ui::Text* amountText =
        makeText(std::to_string(amount), 18.0f, Utils::stringToColor4B(claimed ? "b8aca0" : "ffed59"));
    amountText->setName("txtReward");
    amountText->setPosition(immortals ? centre + engine::Vec2(-5.0f, -45.0f) : textPosition);
    button->addChild(amountText, 1);
}

void QuestLayer::updateBtnOnlineQuest() {
    // Walks along the chain and unlocks at most one quest per call. It stops at the first quest
    // with time still to run, passes over claimed ones and opens the first that is due, moving the
    // pointer and the fill up to it. If the first is claimed, the second due and the third still
    // running, only the second is opened.
    const std::vector<QuestInfo>& online = QuestManager::getInstance()->onlineQuests;
    for (std::size_t i = 0; i < online.size(); ++i) {
        const QuestInfo& quest = online[i];
        if (quest.remainingTime > 0.0f) return;
        if (!isOnlineDue(quest)) continue;
        BaseButton* button = i < _onlineButtons.size() ? _onlineButtons[i] : nullptr;
        if (!button) continue;
        button->setEnabled(true);
        setVisibleIfAny(button->getChildByName("btnBorder"), true);
        if (_pointer) _pointer->setPositionX(button->getPositionX());
        showFill(fillShare(static_cast<int>(i)));
        return;
    }
}

std::string QuestLayer::formatResetIn(const std::string& format, int hours, int minutes, int seconds) {
    // Fills in hours, minutes and seconds, in that order, for each "%d" or "%02d" found, and
    // copies all other characters unchanged. "%02d:%02d:%02d" with 5, 7 and 9 gives "05:07:09".
    // The format is a translated text, so it is read here by hand: a stray percent sign or too
    // many placeholders can't make it read values that don't exist.
    const int values[] = {hours, minutes, seconds};
    std::size_t used = 0;
    std::string text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && used < 3) {
            if (format.compare(i, 2, "%d") == 0) {
                text += std::to_string(values[used++]);
                // Together with the loop's own step this passes over both characters of "%d"; the
                // 3 below does the same for the four of "%02d".
                i += 1;
                continue;
            }
            if (format.compare(i, 4, "%02d") == 0) {
                char padded[16];
                std::snprintf(padded, sizeof(padded), "%02d", values[used++]);
                text += padded;
                i += 3;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

void QuestLayer::updateOnlineTexts() {
    // 1. The countdown, and the unlocking it brings, once a whole second.
    float hold = engine::UserDefault::getInstance().getFloatForKey(DayRollover::kOnlineTimeSetting, 0.0f);
    // NaN would pass through the clamp below, differ from every stored second and have no defined
    // conversion to int.
    if (!std::isfinite(hold)) hold = 0.0f;
    // The limits keep the later conversion to int within range. The fraction is cut off towards
    // zero, so 12.9 shows as 12 seconds.
    const float second = std::trunc(std::clamp(hold, -1.0e6f, 1.0e6f));
    if (second != _lastHoldSecond) {
        _lastHoldSecond = second;
        updateBtnOnlineQuest();
        if (_holdTimeText) _holdTimeText->setString(Utils::secondtoTime(static_cast<int>(second)));
    }
    // 2. The time left to local midnight.
    if (_resetInText) {
        // Counts down to 23:59:59, where it reads 0, 0, 0. At 21:15:30 the values are 2, 44 and
        // 29.
        _resetInText->setString(formatResetIn(localised("reset_in"), 23 - Utils::getHourNow(),
                                              59 - Utils::getMinuteNow(), 59 - Utils::getSecondNow()));
    }
}

void QuestLayer::markOnlineClaimed(int index) {
    // Gives the existing widgets the claimed look in place, finding them by the names set in
    // initOnlineQuest and addOnlineButton. The row so looks right while the reward message is
    // open; it is built afresh only once that message is confirmed.
    if (!_onlineNode) return;
    setVisibleIfAny(_onlineNode->getChildByName(numbered("milestoneDis_", index)), false);
    setVisibleIfAny(_onlineNode->getChildByName(numbered("milestoneEna_", index)), true);
    setVisibleIfAny(_onlineNode->getChildByName(numbered("imgChose_", index)), true);
    BaseButton* button = index < static_cast<int>(_onlineButtons.size()) ? _onlineButtons[index] : nullptr;
    if (!button) return;
    // Only quests with a fixed amount have this text and its two backgrounds, so a chest's button
    // skips the block.
    if (auto* amount = button->getChildByName<engine::ui::Text>("txtReward")) {
        amount->setTextColor(Utils::stringToColor4B("b8aca0"));
        setVisibleIfAny(button->getChildByName("btnBgTxtDis"), true);
        setVisibleIfAny(button->getChildByName("btnBgTxtEna"), false);
    }
    button->setEnabled(false);
    setVisibleIfAny(button->getChildByName("btnBorder"), false);
    setVisibleIfAny(button->getChildByName("icReward"), false);
    setVisibleIfAny(button->getChildByName("icRewardClaimed"), true);
}

// Claims one quest of the chain, starts the next one's countdown and pays the reward, either
// directly or through a chest. The quest is taken by value, because rebuilding the row removes the
// button whose handler owns the captured copy.
void QuestLayer::claimOnlineQuest(QuestInfo quest) {
    QuestManager* quests = QuestManager::getInstance();
    const std::vector<QuestInfo>& online = quests->onlineQuests;
    // A button built before the chain changed (a new day) claims nothing; the row is rebuilt.
    const int index = quest.index;
    const int count = static_cast<int>(online.size());
    if (index < 0 || index >= count || !isSameQuest(online[index], quest) || !isOnlineDue(online[index])) {
        rebuildOnlineRow();
        return;
    }
    // 1, 2. Claimed; the next quest's time starts, or the chain is done.
    quests->claimQuest(QuestType::ONLINE, index);
    // The next quest's full time becomes the new countdown, for instance 300 for a quest of 300
    // seconds. After the last quest -1 is stored, which is outside the range isOnlineDue accepts
    // and differs from the 0 of a chain not yet started.
    const float next = index + 1 < count ? static_cast<float>(online[index + 1].time) : -1.0f;
    engine::UserDefault::getInstance().setFloatForKey(DayRollover::kOnlineTimeSetting, next);
    // 3, 4. The claimed look.
    markOnlineClaimed(index);

    // 5. The message, from the quest's rewards or from its chest's draw.
    const bool chest = !quest.chests.empty();
    // The fields are filled by position: rate, gold, gem, immortal, checkpoint. For a chest these
    // values are replaced by the entry drawn below.
    QuestChestItem reward{0.0f, quest.gold, quest.gem, quest.immortal, quest.checkPoint};
    if (chest) {
        // The first entry whose rate reaches the roll wins, so the rates act as rising limits and
        // not as separate chances. With rates 50, 80 and 100, rolls 1 to 50 take the first entry,
        // 51 to 80 the second and 81 to 100 the third. The entries must be in rising order, and a
        // final rate of 100 covers every roll.
        const int roll = engine::RandomEngine::getInstance().randomInt(1, 100);
        const QuestChestItem* drawn = nullptr;
        for (const QuestChestItem& entry : quest.chests) {
            if (entry.rate >= static_cast<float>(roll)) {
                drawn = &entry;
                break;
            }
        }
        if (!drawn) return;
        reward = *drawn;
    }
    std::string message = localised("you_recived") + " ";
    if (reward.gold >= 1) message += std::to_string(reward.gold) + " " + localised("gold") + ", ";
    if (reward.gem >= 1) message += std::to_string(reward.gem) + " " + localised("gem") + ", ";
    // Immortals and checkpoints are credited while the message is put together, with or without a
    // chest. Gold and gems follow below, by a different path for each case.
    if (reward.immortal >= 1) {
        message += std::to_string(reward.immortal) + " Immortal, ";
        Commons::addImmortal(reward.immortal);
    }
    if (reward.checkPoint >= 1) {
        message += std::to_string(reward.checkPoint) + " CheckPoint, ";
        Commons::addCheckPoint(reward.checkPoint);
    }
    dropFinalSeparator(message);

    engine::RefPtr<QuestLayer> self(this);
    // Runs once the player confirms the message, and holds its own reference to the layer so that
    // it can still run after the screen was closed.
    auto rebuild = [self] { self->rebuildOnlineRow(); };
    // 6. Without a chest: the message with its claim animations.
    if (!chest) {
        showRewardMessage(message, reward.gold, reward.gem, rebuild);
        return;
    }
    // 7. With a chest: credited now, since the chest may be covered or closed before it calls
    //    back; its message then only tells what was won.
    SoundUtils::playSound(kClaimSound);
    if (reward.gold >= 1) Commons::addGold(reward.gold);
    if (reward.gem >= 1) Commons::addGem(reward.gem);
    // The chest calls back with the message only; the two zeros keep the gold and gems credited
    // just above from being paid a second time.
    RewardGemGame* popup =
        RewardGemGame::create([self, message, rebuild] { self->showRewardMessage(message, 0, 0, rebuild); });
    // Without the chest screen the message is shown straight away, so the player still learns what
    // was won and the row is still rebuilt.
    if (!popup) {
        showRewardMessage(message, 0, 0, rebuild);
        return;
    }
    LayerManager::getInstance()->pushLayer(popup, true);
}

void QuestLayer::rebuildOnlineRow() {
    // Passing false keeps the stored countdown and the chain as they are; only the widgets are
    // made again.
    initOnlineQuest(false);
}
