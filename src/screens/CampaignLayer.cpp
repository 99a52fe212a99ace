/*
 * Builds the campaign's stage-select popup, follows page and mode changes, and starts the chosen
 * stage. Building goes in a fixed order: the body node first, then the token totals, the pages and
 * the stage buttons, since selecting a page draws on all of them. One row of stage buttons serves
 * each page; selecting a page or mode relabels it from the stage manager's records and keeps a
 * copy of those records, from which the token sums and the offline markers are worked out. A tap
 * writes the stage into the stage manager, may pass through an offline notice, and ends in a
 * loading layer that replaces the layer stack.
 */
#include "src/screens/CampaignLayer.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"
#include "spine/SkeletonAnimation.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/SpineManager.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/scene/GameLayer.h"
#include "src/scene/RetryPopup.h"
#include "src/screens/ButtonStage.h"
#include "src/screens/LoadingLayer.h"
#include "src/services/Admob.h"
#include "src/services/Common.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/UIManager.h"
#include "src/ui/WidgetText.h"

namespace {

using engine::ui::TextureResType;

const engine::Color3B kModeTitleColor(255, 249, 207);  // "fff9cf"
const engine::Color4B kRansuColor(255, 208, 76, 255);   // "ffd04c"
const engine::Color4B kPlayOutlineColor(3, 98, 141, 255);  // "03628d"

// The page view and each page in it.
constexpr float kPageWidth = 1025.0f;
constexpr float kPageHeight = 390.0f;
// Measured in the body node, whose children lie below its origin, hence the negative y. With a
// middle anchor the view covers x 127.5 to 1152.5 and y -520 to -130.
const engine::Vec2 kPageViewPosition(640.0f, -325.0f);
const engine::Vec2 kPageCentre(kPageWidth / 2.0f, kPageHeight / 2.0f);
const engine::Vec2 kMiddleLeft(0.0f, 0.5f);
const engine::Vec2 kMiddleRight(1.0f, 0.5f);
const engine::Vec2 kMiddle(0.5f, 0.5f);
// The requirement's centre line and the gap between its count and its scroll icon;
// showZone6Requirement works out both positions from these two values.
constexpr float kZone6RequirementX = 640.0f;
constexpr float kZone6RequirementGap = 27.0f;

std::string localised(const std::string& id) {
    return LanguageManager::getInstance()->getString(id);
}

// The format must hold exactly one %d. The longest one used here, the hard-mode animation name,
// has 32 characters before the number, so 64 bytes leave ample room; snprintf would cut a longer
// text rather than overrun the buffer.
std::string numbered(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

// Gives the "have/need" form of the token displays: 7 and 15 become "7/15". It does not cap the
// count; a caller that wants a cap applies it first.
std::string fraction(int count, int maximum) {
    return std::to_string(count) + "/" + std::to_string(maximum);
}

// The label becomes a child of parent, and the returned pointer is for further layout only. Null
// means that creation failed and nothing was added, so callers test it or measure it through
// widthOf.
engine::ui::Text* addText(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour,
                          const engine::Vec2& anchor, const engine::Vec2& position, const std::string& name = {}) {
    engine::ui::Text* label = engine::ui::Text::create(text, CampaignLayer::kFont, size);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    if (!name.empty()) label->setName(name);
    parent->addChild(label);
    return label;
}

// The frame is looked up by name, so its atlas has to be loaded already. Like addText, it returns
// null and adds nothing when creation fails.
engine::Sprite* addFrame(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                         const std::string& name = {}) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    if (!name.empty()) sprite->setName(name);
    parent->addChild(sprite);
    return sprite;
}

// A missing label counts as zero width, so whatever is laid out beside it moves left instead of
// the layout failing.
float widthOf(const engine::Node* node) {
    return node ? node->getContentSize().width : 0.0f;
}

void showIf(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

// Accepts a null parent, so the result of getPage can go straight in. Together with showIf it lets
// callers address parts that exist on some pages only, without checking which page they are on.
engine::Node* childOf(engine::Node* parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// Page indexes, not zone numbers: zones 3, 5 and 7. In normal mode the last stage of these pages
// is an ordinary one, which is why selectPage also measures them against a different token
// maximum.
bool isFullZonePage(int page) {
    return page == 2 || page == 4 || page == 6;
}

// On these pages the single boss button takes the place of the stage row, and a boss panel takes
// the place of the token bar.
bool isBossZonePage(int page) {
    return page == CampaignLayer::kZone4BossPage || page == CampaignLayer::kZone6BossPage;
}

// A looping skeleton on a node, or nothing when the skeleton cannot be read.
spine::SkeletonAnimation* addLoopingSkeleton(engine::Node* parent, const char* skeleton, const char* animation,
                                             const engine::Vec2& position, const std::string& name) {
    spine::SkeletonAnimation* node = SpineManager::getInstance()->newAnim(skeleton, 1.0f);
    if (!node) return nullptr;
    // Runs on track 0 with looping on, so it plays for as long as the node lives; callers only
    // show or hide the node.
    node->setAnimation(0, animation, true);
    node->setPosition(position);
    node->setName(name);
    parent->addChild(node, 0);
    return node;
}

}  // namespace

const engine::Color4B CampaignLayer::kTokenTextColor(254, 236, 162, 255);

CampaignLayer* CampaignLayer::create() {
    return engine::createAutoreleasedWith<CampaignLayer>([](CampaignLayer* layer) { return layer->init(); });
}

// Integer division turns a level into a page: a level of 2 * kStageCount + 1 gives page 2. The
// clamp keeps a negative level on page 0 and a level past the last zone on the last page, so the
// result is a valid page index.
int CampaignLayer::startPageFor(int highestLevel) {
    return std::clamp(highestLevel / StageManager::kStageCount, 0, kPageCount - 1);
}

// ---- building the screen

bool CampaignLayer::init() {
    // 1. A dark popup, and the widgets of its description.
    if (!BaseLayer::init(200.0f)) return false;
    // Has to come first: the steps after it add their nodes to _bodyNode.
    findWidgets();
    // 2.-4. The zone-6 requirement, the page view and the token totals.
    addZone6Requirement();
    addPageView();
    // The totals must be known before the pages are built, because initZonePage greys the boss
    // pictures by them.
    countTokens();
    // 5. The seven pages; only the first has a hard mode.
    for (int page = 0; page < kPageCount; ++page) {
        engine::ui::Widget* widget = initZonePage(page, page == 0);
        // The list and the page view are filled in step, so one index serves both getPage and
        // scrollToPage.
        _pages.push_back(widget);
        _pageView->addPage(widget);
    }
    // 6. The stage buttons.
    initStageButton();
    // 7. The zone of the highest level reached.
    _currentPage = startPageFor(SaveManager::getInstance()->getInt(SaveKey::HIGHEST_LEVEL, 0));
    // Needs the pages and the stage buttons in place, as it fills in both. It also sets _zone in
    // the stage manager, so a stage can be started without turning a page first.
    selectPage(_currentPage);
    // 8. Page changes.
    if (auto* next = dynamic_cast<engine::ui::Widget*>(_btnNext))
        next->addClickEventListener([this](engine::Ref*) { showNextPage(); });
    // The arrows are kept as plain nodes, while click listeners belong to widgets. The cast gives
    // null for a missing or different node, and that arrow then gets no listener.
    if (auto* previous = dynamic_cast<engine::ui::Widget*>(_btnPrevious))
        previous->addClickEventListener([this](engine::Ref*) { showPreviousPage(); });
    // 9.-12. The hard-mode lock, normal mode, and the mode buttons (on the first page only).
    addHardModeLock();
    // Clears a hard-mode choice left in the settings, so the saved value agrees with the normal
    // mode in which the screen opens.
    engine::UserDefault::getInstance().setBoolForKey(Commons::kHardModeSetting, false);
    addModeButtons();
    // When the screen opens past the first zone the mode buttons start hidden; showPreviousPage
    // brings them back on reaching page 0.
    if (_currentPage > 0) {
        showIf(_normalButton, false);
        showIf(_hardButton, false);
    }
    return true;
}

void CampaignLayer::findWidgets() {
    _bodyNode = getChildByName("bodyNode");
    if (!_bodyNode) {
        // A description without it still gets one, where the builder would have put it.
        _bodyNode = engine::Node::create();
        _bodyNode->setPosition(0.0f, UIManager::kContainerY);
        addChild(_bodyNode, 0, "bodyNode");
    }
    // Lookups by name that can give null, and do so for all three when the body node was only just
    // created. The arrows' users go through showIf or test the pointer.
    _btnNext = _bodyNode->getChildByName("btnNext");
    _btnPrevious = _bodyNode->getChildByName("btnPrevious");
    _textZone = _bodyNode->getChildByName("textZone");
}

// Creates the count and icon hidden, at provisional x positions. showZone6Requirement sets the
// text, centres the pair and decides whether it shows; the z-order of 1000 keeps it above the
// stage and boss buttons at 100.
void CampaignLayer::addZone6Requirement() {
    _zone6Icon = engine::Sprite::createWithSpriteFrameName("ic_scroll");
    if (_zone6Icon) {
        _zone6Icon->setName("imgToken");
        _zone6Icon->setPosition(700.0f, kStageButtonY);
        _zone6Icon->setVisible(false);
        _bodyNode->addChild(_zone6Icon, 1000);
    }
    _zone6Text = engine::ui::Text::create("", kFont, 32.0f);
    if (_zone6Text) {
        _zone6Text->setName("txtToken");
        _zone6Text->setAnchorPoint(kMiddleLeft);
        _zone6Text->setTextColor(kTokenTextColor);
        _zone6Text->setPosition(engine::Vec2(kZone6RequirementX, kStageButtonY));
        _zone6Text->setVisible(false);
        _bodyNode->addChild(_zone6Text, 1000);
    }
}

void CampaignLayer::addPageView() {
    _pageView = engine::ui::PageView::create();
    _pageView->setContentSize(engine::Size(kPageWidth, kPageHeight));
    _pageView->setAnchorPoint(kMiddle);
    _pageView->setPosition(kPageViewPosition);
    // Pages change only through the arrows.
    _pageView->setTouchEnabled(false);
    // With touch off as well, the view moves only when selectPage calls scrollToPage, so the page
    // on view and _currentPage do not drift apart.
    _pageView->setBounceEnabled(false);
    _bodyNode->addChild(_pageView);
}

// Sums normal-mode tokens only; hard-mode tokens do not count towards either boss. The zone-4
// total covers the pages from 0 through the zone-4 boss page, and the second total is that sum
// plus page 4. If the first sum is 40 and page 4 holds 9, the totals are 40 and 49.
void CampaignLayer::countTokens() {
    StageManager* stages = StageManager::getInstance();
    _tokensToZone4 = 0;
    for (int page = 0; page <= kZone4BossPage; ++page) {
        for (int stage = 0; stage < kButtonCount; ++stage) _tokensToZone4 += stages->getStageData(page, stage).token;
    }
    _tokensToZone5 = _tokensToZone4;
    for (int stage = 0; stage < kButtonCount; ++stage) _tokensToZone5 += stages->getStageData(4, stage).token;
}

engine::ui::Widget* CampaignLayer::initZonePage(int page, bool hardMode) {
    // 1. The page.
    engine::ui::Widget* widget = engine::ui::Widget::create();
    widget->setContentSize(engine::Size(kPageWidth, kPageHeight));
    const int zone = page + 1;
    // 2. The zone's picture, grey while its boss is out of reach.
    const std::string pictureName = numbered("campaign_zone_%d", zone);
    // A zone without a picture in the loaded atlases still gets its page, only without the
    // picture.
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(pictureName)) {
        if (engine::ui::Button* picture = engine::ui::Button::create(pictureName, "", "", TextureResType::PLIST)) {
            picture->setAnchorPoint(kMiddle);
            picture->setPosition(kPageCentre);
            picture->setName(pictureName);
            // A button is used for its bright and grey states, not for input, so its touch is
            // switched off.
            picture->setTouchEnabled(false);
            // Each boss is measured against its own total: the zone-4 boss against _tokensToZone4,
            // the zone-6 boss against _tokensToZone5. The grey state is decided here, once, when
            // the page is built.
            const bool outOfReach = (page == kZone4BossPage && _tokensToZone4 < kZone4BossTokens) ||
                                    (page == kZone6BossPage && _tokensToZone5 < kZone6BossTokens);
            if (outOfReach) picture->setBright(false);
            widget->addChild(picture);
        }
    }
    // 3. Hard mode's pictures: animated once zone 1's boss has fallen, grey before.
    if (hardMode) {
        // Named so that showHardModePictures can find it later. The screen opens in normal mode,
        // so both hard-mode pictures are hidden right after they are made.
        addLoopingSkeleton(widget, "hard_level_zone", "animation", kPageCentre,
                           numbered("campaign_zone_harcore_animation_%d", zone));
        if (engine::Node* animation = widget->getChildByName(numbered("campaign_zone_harcore_animation_%d", zone)))
            animation->setVisible(false);
        if (engine::ui::Button* picture = engine::ui::Button::create(numbered("campaign_zone_harcore_%d.png", zone))) {
            picture->setAnchorPoint(kMiddle);
            picture->setPosition(kPageCentre);
            picture->setBright(false);
            // The node name is spelled differently from the image file's name.
            // showHardModePictures looks the node up by this spelling, so the two places have to
            // change together.
            picture->setName(numbered("campaign_zone_hardcore_%d", zone));
            picture->setTouchEnabled(false);
            picture->setVisible(false);
            widget->addChild(picture);
        }
    }
    // 4. The boss panels, or the page's token bar.
    if (page == kZone6BossPage) {
        // Boss pages get no "txtToken" child. showPageTokens relies on that: it finds no text
        // there and returns without drawing a bar.
        initZonePage7(widget);
    } else if (page == kZone4BossPage) {
        initZonePage4(widget);
    } else {
        addFrame(widget, "bar_token", engine::Vec2(155.0f, 355.0f), "img");
        addFrame(widget, "ic_scroll", engine::Vec2(50.0f, 355.0f), "img2");
        // Left empty here; showPageTokens writes the count each time the page is selected.
        addText(widget, "", 32.0f, kTokenTextColor, kMiddleLeft, engine::Vec2(80.0f, 358.0f), "txtToken");
    }
    return widget;
}

// Lays out the panel for a standing boss first and rearranges it at the end if the boss has
// already fallen. The count stays empty until showZone4Requirement fills it.
void CampaignLayer::initZonePage4(engine::ui::Widget* page) {
    if (!page) return;
    // 1.-4. What the boss asks for, and its name.
    engine::ui::Text* requiredLabel = addText(page, localised("required") + ": ", 32.0f, kTokenTextColor, kMiddleLeft,
                                              engine::Vec2(25.0f, 50.0f), "txtRequired1");
    // The label starts at 25, so adding 30 to its width leaves a gap of 5: a label 150 wide puts
    // the count at 180, and the scroll icon, 110 further on, at 290.
    engine::ui::Text* required = addText(page, "", 32.0f, kTokenTextColor, kMiddleLeft,
                                         engine::Vec2(widthOf(requiredLabel) + 30.0f, 50.0f), "txtRequired");
    addText(page, "KITSUNE", 32.0f, kTokenTextColor, kMiddleLeft, engine::Vec2(25.0f, 110.0f));
    const float requiredX = required ? required->getPositionX() : widthOf(requiredLabel) + 30.0f;
    addFrame(page, "ic_scroll", engine::Vec2(requiredX + 110.0f, 50.0f), "img2_boss3");
    // 5.-6. What its first fall pays.
    engine::ui::Text* reward = addText(page, localised("first_time_reward"), 32.0f, kTokenTextColor, kMiddleRight,
                                       engine::Vec2(kPageWidth - 30.0f, 90.0f), "txtReward");
    engine::Node* row = engine::Node::create();
    row->setAnchorPoint(kMiddleRight);
    // The row's origin is at 1025 - 200 = 825. The weapon sits on that origin and the three icons
    // follow at 50, 100 and 150 from it.
    row->setPosition(kPageWidth - 200.0f, 50.0f);
    page->addChild(row);
    engine::Sprite* weapon = addFrame(row, "skin_shuriken_3", engine::Vec2(0.0f, 0.0f));
    if (weapon) weapon->setScale(0.3f);
    const std::pair<const char*, float> icons[] = {{"ic_gold", 0.6f}, {"ic_diamond", 0.4f}, {"ic_immortal", 0.4f}};
    float x = 50.0f;
    for (const auto& [frame, scale] : icons) {
        if (engine::Sprite* icon = addFrame(row, frame, engine::Vec2(x, 0.0f))) icon->setScale(scale);
        x += 50.0f;
    }
    // 7. Once it has fallen the weapon is no longer offered.
    const bool fallen = StageManager::getInstance()->getStageData(kZone4BossPage, 0).isFinished ||
                        engine::UserDefault::getInstance().getBoolForKey(kBoss3KilledSetting, false);
    // Either the stage record or the saved setting is enough to count the boss as fallen. While it
    // stands, the layout above is final.
    if (!fallen) return;
    if (reward) {
        // The new text takes the requirement line's spot at (25, 50). showZone4Requirement hides
        // that line once the tokens suffice and the stage record is finished.
        reward->setString(localised("reward"));
        reward->setAnchorPoint(kMiddleLeft);
        reward->setPosition(engine::Vec2(25.0f, 50.0f));
    }
    showIf(weapon, false);
    row->setAnchorPoint(kMiddleLeft);
    // Measured after the text has changed, because the width is that of the new string. With a
    // width of 120 the text ends at 145 and the row starts at 135; the first slot is hidden with
    // the weapon, so the gold icon is centred at 185.
    row->setPosition(widthOf(reward) + 15.0f, 50.0f);
}

// Everything after the reward label is placed from one running width, so a longer translation
// pushes the mask and the tiles to the right together.
void CampaignLayer::initZonePage7(engine::ui::Widget* page) {
    if (!page) return;
    // 1.-2. The boss's banner.
    if (engine::Sprite* banner = engine::Sprite::create("bg_text_boss4.png")) {
        banner->setAnchorPoint(kMiddleLeft);
        banner->setPosition(0.0f, 130.0f);
        page->addChild(banner);
    }
    addText(page, "RANSU - SHADOWS DIE", 26.0f, kRansuColor, kMiddleLeft, engine::Vec2(30.0f, 130.0f));
    // 3.-4. What its first fall pays: its mask, until it has fallen.
    engine::ui::Text* reward = addText(page, localised("first_time_reward") + ":", 25.0f, kRansuColor, kMiddleLeft,
                                       engine::Vec2(30.0f, 50.0f), "txtReward");
    float width = widthOf(reward);
    if (engine::UserDefault::getInstance().getBoolForKey(kBoss4KilledSetting, false)) {
        if (reward) {
            reward->setString(localised("reward"));
            reward->setPosition(engine::Vec2(30.0f, 50.0f));
        }
        // Takes the width of the new string and pulls the tiles in, as no mask stands between. A
        // label 100 wide gives 63, and the tiles then start at 143, just past the text's end at
        // 130. Before the fall, a width of 200 puts the mask at 245 and the tiles at 280, 360 and
        // 440.
        width = widthOf(reward) - 37.0f;
    } else if (engine::Sprite* mask = addFrame(page, "ransu", engine::Vec2(width + 45.0f, 50.0f))) {
        mask->setAnchorPoint(kMiddleLeft);
    }
    // 5. Gold, gems and a checkpoint, each on its own tile.
    const std::pair<const char*, float> items[] = {{"ic_gold", 0.75f}, {"ic_diamond", 0.5f}, {"ic_checkpoint", 0.5f}};
    float x = width + 80.0f;
    for (const auto& [frame, scale] : items) {
        if (engine::Sprite* tile = engine::Sprite::create("bg_item_collect.png")) {
            tile->setAnchorPoint(kMiddleLeft);
            tile->setPosition(x, 50.0f);
            page->addChild(tile);
            const engine::Size size = tile->getContentSize();
            // The icon is a child of its tile, so its position is the tile's own centre and it
            // moves with the tile.
            if (engine::Sprite* icon = addFrame(tile, frame, engine::Vec2(size.width / 2.0f, size.height / 2.0f)))
                icon->setScale(scale);
        }
        x += 80.0f;
    }
}

// Creates the row once; labelStageButtons then refits it for each page and mode. A button that
// cannot be created leaves a null slot, which the other methods check for.
void CampaignLayer::initStageButton() {
    for (int i = 0; i < kButtonCount; ++i) {
        // 1. The button of stage i.
        ButtonStage* button = ButtonStage::create("btn_stage", "", "", TextureResType::PLIST);
        _stageButtons[i] = button;
        if (!button) continue;
        // The buttons stand 132 apart: stage 0 at 176, stage 1 at 308, stage 2 at 440.
        button->setPosition(engine::Vec2(176.0f + 132.0f * static_cast<float>(i), kStageButtonY));
        button->setIndex(i);
        // A starting value only: labelStageButtons decides again for each page whether the last
        // button is a boss stage.
        if (i == kButtonCount - 1) button->setIsBossStage(true);
        // 2. The offline marker in its top-right corner, shown by the per-frame check.
        if (engine::Sprite* marker = engine::Sprite::create("ic_disconected.png")) {
            marker->setScale(0.4f);
            marker->setVisible(false);
            marker->setName(kMarkerName);
            marker->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
            const engine::Size size = button->getContentSize();
            marker->setPosition(size.width, size.height);
            button->addChild(marker, kMarkerBehindZ);
        }
        // 3. Into the body, above the pages.
        _bodyNode->addChild(button, 100);
        // The index is captured by value, so each listener keeps its own stage number after the
        // loop has moved on.
        button->addClickEventListener([this, i](engine::Ref*) { clickStage(i); });
    }
}

// The lock banner and its text share the next arrow's height, or the page view's when there is no
// arrow. Both stay hidden until showHardModePictures finds hard mode chosen but not yet open.
void CampaignLayer::addHardModeLock() {
    const float y = _btnNext ? _btnNext->getPositionY() : kPageViewPosition.y;
    if (engine::Sprite* picture = engine::Sprite::create("label_text_campaign.png")) {
        picture->setPosition(640.0f, y);
        picture->setVisible(false);
        _bodyNode->addChild(picture);
        _hardLockPicture = picture;
    }
    if (engine::ui::Text* text = engine::ui::Text::create(localised("dk_zone_hard_1"), kFont, 25.0f)) {
        text->setPosition(engine::Vec2(640.0f, y));
        text->setVisible(false);
        _bodyNode->addChild(text);
        _hardLockText = text;
    }
}

void CampaignLayer::addModeButtons() {
    // One builder for both buttons; the handler comes in as a member pointer and is called on this
    // layer. A button that fails to load returns null, and the code that swaps the images tests
    // for that.
    auto makeButton = [this](const char* title, float y, void (CampaignLayer::*click)()) -> BaseButton* {
        BaseButton* button = BaseButton::create("btn_select_core.png", "", "", TextureResType::LOCAL);
        if (!button) return nullptr;
        button->setZoomScale(0.0f);
        button->setPosition(engine::Vec2(1040.0f, y));
        button->setText(localised(title), kModeTitleColor, kFont, 25.0f);
        button->addClickEventListener([this, click](engine::Ref*) { (this->*click)(); });
        _bodyNode->addChild(button);
        return button;
    };
    _normalButton = makeButton("normal", -480.0f, &CampaignLayer::selectNormalMode);
    _hardButton = makeButton("hard", -420.0f, &CampaignLayer::selectHardMode);
    // The active mode's button shows the active image.
    if (_normalButton) _normalButton->loadTextureNormal("btn_select_core_active.png");
}

// Gives null for an index outside the pages built so far, which childOf passes on as a missing
// child.
engine::ui::Widget* CampaignLayer::getPage(int page) const {
    return page >= 0 && page < static_cast<int>(_pages.size()) ? _pages[page] : nullptr;
}

engine::Node* CampaignLayer::getMarker(int stage) const {
    if (stage < 0 || stage >= kButtonCount || !_stageButtons[stage]) return nullptr;
    return _stageButtons[stage]->getChildByName(kMarkerName);
}

// ---- showing a page

void CampaignLayer::selectPage(int page) {
    // 1. Only the campaign's pages.
    if (page < 0 || page >= kPageCount) return;
    // The index is valid but its page has not been built: _currentPage stays as it was, and only
    // the arrows and the requirement are refreshed for it.
    if (page >= static_cast<int>(_pages.size())) {
        showZone6Requirement();
        return;
    }
    // 2. The page and its zone.
    _currentPage = page;
    _pageView->scrollToPage(page);
    WidgetText::setString(_textZone, localised("zone") + " " + std::to_string(page + 1));
    // The stage manager's current stage is a zone and a stage together. The zone is set here, the
    // stage in callBackButton just before the record is read.
    StageManager::getInstance()->_zone = page;
    // 3.-4. The buttons with the zone's progress, the next stage to play highlighted.
    labelStageButtons(page, false);
    // Reads the records that labelStageButtons has just stored; summing before that call would
    // give the previous page's total.
    int sum = 0;
    for (const StageData& record : _shownRecords) sum += record.token;
    // 5.-6. The page's token bar, and what the zone-4 boss asks for.
    showPageTokens(page, sum, isFullZonePage(page) ? kFullZoneTokens : kBossZoneTokens);
    // Can be called for any page, since it returns at once where there is no "txtRequired" child.
    showZone4Requirement(page);
    // 7.-8. Stage buttons, or the boss button.
    showBossButton(page);
    // 9. Arrows, the zone-6 requirement and the snow of the third zone.
    showZone6Requirement();
}

// Fills the row from one mode's half of each record and stores the whole record in _shownRecords,
// which the token sums and showIcDisConnect read later. While looping it remembers the last
// unlocked stage, the one to highlight.
void CampaignLayer::labelStageButtons(int page, bool hardMode) {
    StageManager* stages = StageManager::getInstance();
    int lastUnlocked = -1;
    bool lastFinished = false;
    for (int i = 0; i < kButtonCount; ++i) {
        const StageData record = stages->getStageData(page, i);
        _shownRecords[i] = record;
        const bool unlocked = hardMode ? record.isUnlockedHardCore : record.isUnlocked;
        const bool finished = hardMode ? record.isFinishedHardCore : record.isFinished;
        if (ButtonStage* button = _stageButtons[i]) {
            if (i == kButtonCount - 1) {
                // The last stage of the zones without a boss at their end is a normal one.
                const bool boss = hardMode || !isFullZonePage(page);
                button->setIsBossStage(boss);
                if (!boss) button->setImage(ButtonStage::kLockFrame);
            }
            button->setUnlocked(unlocked, hardMode ? record.tokenHardCore : record.token);
            button->setBossStagePassed(finished);
        }
        if (unlocked) {
            lastUnlocked = i;
            lastFinished = finished;
        }
    }
    // The same buttons serve every page, so the old highlight has to be cleared before a new one
    // is chosen.
    if (_selectedButton) _selectedButton->setSelected(false);
    _selectedButton = _stageButtons[std::max(lastUnlocked, 0)];
    // With stages 0 to 2 unlocked and 0 and 1 finished, button 2 is highlighted. If the last
    // unlocked stage is finished it is remembered but not highlighted. With nothing unlocked, the
    // index -1 is raised to 0 and the first button is highlighted.
    if (_selectedButton) _selectedButton->setSelected(!lastFinished);
}

void CampaignLayer::pulse(engine::Node* node, bool on) {
    if (!node) return;
    // Stopping by tag first keeps repeated calls from stacking several fades on one node.
    node->stopActionByTag(kPulseTag);
    if (!on) {
        // A fade can be cut off at any opacity, so full opacity is restored by hand.
        node->setOpacity(255);
        return;
    }
    engine::Action* pulsing = engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(0.5f, 100), engine::FadeTo::create(0.5f, 255)));
    pulsing->setTag(kPulseTag);
    node->runAction(pulsing);
}

// The bar's icon pulses while tokens are still missing: 10 of 15 shows "10/15" and pulses, 15 of
// 15 holds still. Both modes use it, each passing its own sum.
void CampaignLayer::showPageTokens(int page, int sum, int maximum) {
    engine::ui::Widget* widget = getPage(page);
    engine::Node* text = childOf(widget, "txtToken");
    if (!text) return;
    WidgetText::setString(text, fraction(sum, maximum));
    pulse(childOf(widget, "img2"), sum < maximum);
}

void CampaignLayer::showZone4Requirement(int page) {
    engine::ui::Widget* widget = getPage(page);
    engine::Node* required = childOf(widget, "txtRequired");
    if (!required) return;
    // Capped at the requirement, so surplus tokens still read as an exactly met goal.
    WidgetText::setString(required, fraction(std::min(_tokensToZone4, kZone4BossTokens), kZone4BossTokens));
    engine::Node* icon = childOf(widget, "img2_boss3");
    if (_tokensToZone4 < kZone4BossTokens) {
        pulse(icon, true);
        return;
    }
    pulse(icon, false);
    // Reached only with enough tokens. The line stays up at its full count until the boss has been
    // beaten, and then all three parts of it go.
    if (!StageManager::getInstance()->getStageData(page, 0).isFinished) return;
    showIf(icon, false);
    showIf(required, false);
    showIf(childOf(widget, "txtRequired1"), false);
}

// A single button serves both boss pages. It is created on the first visit to one of them and
// afterwards only changes its image, size and skeleton.
void CampaignLayer::showBossButton(int page) {
    const bool bossPage = isBossZonePage(page);
    for (ButtonStage* button : _stageButtons) showIf(button, !bossPage);
    if (!bossPage) {
        showIf(_bossButton, false);
        return;
    }
    if (!_bossButton) {
        _bossButton = engine::ui::Button::create("btn_zone_boss.png");
        if (!_bossButton) return;
        // Makes the button keep the size set by hand below instead of taking that of its image.
        _bossButton->ignoreContentAdaptWithSize(false);
        _bossButton->setAnchorPoint(kMiddle);
        _bossButton->setPosition(engine::Vec2(640.0f, kStageButtonY));
        _bossButton->addClickEventListener([this](engine::Ref*) { clickBoss(); });
        _bodyNode->addChild(_bossButton, 100);
    }
    _bossButton->setVisible(true);
    // Image and size are set on each visit, because the button may still carry the other boss's
    // look; the other boss's skeleton is hidden for the same reason.
    if (page == kZone6BossPage) {
        _bossButton->loadTextureNormal("btn_lock_boss4.png");
        _bossButton->setContentSize(engine::Size(306.0f, 122.0f));
        showIf(_bossButton->getChildByName("anim_boss3"), false);
    } else {
        _bossButton->loadTextureNormal("btn_zone_boss.png");
        _bossButton->setContentSize(engine::Size(541.0f, 104.0f));
        showIf(_bossButton->getChildByName("anim_boss4"), false);
    }
    // Off by default on each visit; only the branches below, which check the tokens, turn it on
    // again.
    _bossButton->setTouchEnabled(false);

    // Read after the resize, since the skeletons are placed by it: (270.5, 52) on the zone-4
    // button, (151.5, -7.5) on the zone-6 one.
    const engine::Size size = _bossButton->getContentSize();
    if (page == kZone4BossPage && _tokensToZone4 >= kZone4BossTokens) {
        // The skeleton is found by name and shown again on a later visit, so coming back does not
        // add a second one.
        if (engine::Node* animation = _bossButton->getChildByName("anim_boss3")) {
            animation->setVisible(true);
        } else {
            addLoopingSkeleton(_bossButton, "button_zone4", "animation",
                               engine::Vec2(size.width / 2.0f, size.height / 2.0f), "anim_boss3");
        }
        _bossButton->setTouchEnabled(true);
    } else if (page == kZone6BossPage && _tokensToZone5 >= kZone6BossTokens) {
        if (engine::Node* animation = _bossButton->getChildByName("anim_boss4")) {
            animation->setVisible(true);
        } else if (spine::SkeletonAnimation* animation =
                       addLoopingSkeleton(_bossButton, "button_campage", "button_campage",
                                          engine::Vec2(size.width * 0.5f - 1.5f, -7.5f), "anim_boss4")) {
            animation->setScale(1.1f);
        }
        _bossButton->loadTextureNormal("btn_unlock_boss4.png");
        _bossButton->setContentSize(engine::Size(306.0f, 122.0f));
        _bossButton->setTouchEnabled(true);
        _bossButton->setTitleText("PLAY");
        _bossButton->setTitleFontName(kFont);
        _bossButton->setTitleFontSize(40.0f);
        if (engine::Label* title = _bossButton->getTitleRenderer()) title->enableOutline(kPlayOutlineColor, 3);
    }
}

// Works from _currentPage, so it has to run after that has changed. Besides the requirement it
// sets both arrows, hiding the previous one on the first page and the next one on the last.
void CampaignLayer::showZone6Requirement() {
    const int page = _currentPage;
    showIf(_btnPrevious, page != 0);
    showIf(_btnNext, page != kPageCount - 1);
    const bool shown = page == kZone6BossPage && _tokensToZone5 < kZone6BossTokens;
    if (_zone6Text) {
        _zone6Text->setString(fraction(_tokensToZone5, kZone6BossTokens));
        const float width = widthOf(_zone6Text);
        // Centres text, gap and icon around x 640. For a count 100 wide the text runs from 563 to
        // 663 and the icon is centred at 690. The width is measured after the new string is set.
        const float x = kZone6RequirementX - width / 2.0f - kZone6RequirementGap;
        _zone6Text->setPositionX(x);
        if (_zone6Icon) _zone6Icon->setPositionX(x + width + kZone6RequirementGap);
        _zone6Text->setVisible(shown);
    }
    showIf(_zone6Icon, shown);
    pulse(_zone6Icon, shown);
    // Written on every call, so leaving the snow page also turns the setting off.
    engine::UserDefault::getInstance().setBoolForKey(kSnowSetting, page == kSnowPage);
}

// ---- modes and pages

void CampaignLayer::btnStageInHardMode() {
    // Normal mode, or any page past the first, goes through the full selectPage. Hard mode on the
    // first page needs only new labels and a new token count, since the page and its arrows stay
    // as they are.
    if (!_hardMode || _currentPage > 0) {
        selectPage(_currentPage);
        return;
    }
    StageManager::getInstance()->_zone = 0;
    labelStageButtons(0, true);
    int sum = 0;
    for (const StageData& record : _shownRecords) sum += record.tokenHardCore;
    showPageTokens(0, sum, kBossZoneTokens);
}

// Shows one of three states: the normal picture, the grey hard-mode picture with the lock banner,
// or the animation. Only the first page has hard-mode children; elsewhere the lookups give null
// and showIf ignores them.
void CampaignLayer::showHardModePictures(bool hardMode) {
    engine::ui::Widget* page = getPage(_currentPage);
    const int zone = _currentPage + 1;
    showIf(childOf(page, numbered("campaign_zone_%d", zone)), !hardMode);
    // Hard mode opens with zone 1's boss: until then its pictures are grey and say so.
    const bool open = hardMode && StageManager::getInstance()->getStageData(0, kButtonCount - 1).isFinished;
    showIf(childOf(page, numbered("campaign_zone_hardcore_%d", zone)), hardMode && !open);
    showIf(childOf(page, numbered("campaign_zone_harcore_animation_%d", zone)), open);
    showIf(_hardLockPicture, hardMode && !open);
    showIf(_hardLockText, hardMode && !open);
}

void CampaignLayer::selectHardMode() {
    // Set before btnStageInHardMode, which chooses its branch by this flag.
    _hardMode = true;
    engine::UserDefault::getInstance().setBoolForKey(Commons::kHardModeSetting, true);
    btnStageInHardMode();
    showHardModePictures(true);
    // Hard mode keeps to the first zone.
    showIf(_btnNext, false);
    if (_normalButton) _normalButton->loadTextureNormal("btn_select_core.png");
    if (_hardButton) _hardButton->loadTextureNormal("btn_select_core_active.png");
}

void CampaignLayer::selectNormalMode() {
    // With the flag cleared first, btnStageInHardMode takes the selectPage branch, which brings
    // back the normal labels, token count and highlight.
    _hardMode = false;
    btnStageInHardMode();
    engine::UserDefault::getInstance().setBoolForKey(Commons::kHardModeSetting, false);
    showHardModePictures(false);
    showIf(_btnNext, true);
    if (_hardButton) _hardButton->loadTextureNormal("btn_select_core.png");
    if (_normalButton) _normalButton->loadTextureNormal("btn_select_core_active.png");
}

// On the last page selectPage refuses the index and the page stays. The mode buttons go as soon as
// the first page is left, because hard mode exists only there.
void CampaignLayer::showNextPage() {
    selectPage(_currentPage + 1);
    if (_currentPage > 0) {
        showIf(_normalButton, false);
        showIf(_hardButton, false);
    }
    showZone6Requirement();
}

void CampaignLayer::showPreviousPage() {
    showIf(_zone6Text, false);
    showIf(_zone6Icon, false);
    selectPage(_currentPage - 1);
    // The mode buttons return on the first page only.
    if (_currentPage == 0) {
        showIf(_normalButton, true);
        showIf(_hardButton, true);
    }
}

// ---- starting a stage

void CampaignLayer::clickStage(int index) {
    SoundUtils::playSound(kClickSound);
    ButtonStage* button = _stageButtons[index];
    // Tapping the button that is already selected leaves its highlight alone but still starts the
    // stage.
    if (button && button != _selectedButton) {
        if (_selectedButton) _selectedButton->setSelected(false);
        button->setSelected(true);
        _selectedButton = button;
    }
    callBackButton(false, index);
}

void CampaignLayer::clickBoss() {
    SoundUtils::playSound(kClickSound);
    // The boss stage is stage 0 of its page. The flag tells it apart from an ordinary first stage,
    // which may count as played without having been finished.
    callBackButton(true, 0);
}

void CampaignLayer::callBackButton(bool fromBossButton, int stage) {
    // A late tap on a stage select that a start has already replaced.
    if (!LayerManager::getInstance()->contains(this)) return;
    // 1. The stage chosen.
    StageManager* stages = StageManager::getInstance();
    // Set before the record is read, because getCurrentStageData looks up the stage manager's
    // current stage.
    stages->_stage = stage;
    const StageData record = stages->getCurrentStageData();
    // 2. Whether it was played; the very first stage of normal mode counts as played.
    const bool played = _hardMode ? record.isFinishedHardCore
                                  : record.isFinished || (!fromBossButton && stage == 0 && _currentPage == 0);
    // 3. At once, when nothing needs the network.
    if (corvane::admob::isNoAds() || corvane::common::isNetworkConnected() || played) {
        startSelectedStage();
        return;
    }
    // 4. Otherwise after the offline notice, whichever way it ends.
    const RetryPopup::Callback start = [] { CampaignLayer::startSelectedStage(); };
    // Both outcomes of the notice get the same callback. It captures nothing and calls a static
    // method, so it does not depend on this layer still existing when the notice ends.
    RetryPopup* notice = RetryPopup::create(1, 5000, RetryPopup::kStageForm, start, start);
    if (!notice) {
        // Without the notice the stage still starts: the notice only informs.
        startSelectedStage();
        return;
    }
    LayerManager::getInstance()->pushLayer(notice, true);
}

// Static, with the choice read from the stage manager rather than from a layer. Returns true only
// when the loading layer has taken over the stack.
bool CampaignLayer::startSelectedStage() {
    LayerManager* stack = LayerManager::getInstance();
    // Once a start has replaced the stack, any later start is a stale one.
    if (!stack->getLayerByName(kSceneName)) return false;
    // By the end of loading the stage select is gone: the scene is built from the stage manager's
    // current stage, which the start has set.
    LoadingLayer* loading = LoadingLayer::create(LoadingType::STAGE, [] {
        if (GameLayer* stage = GameLayer::create()) LayerManager::getInstance()->setLayer(stage);
    });
    // Nothing has been replaced yet, so a failure here leaves the stage select on screen, ready
    // for another tap.
    if (!loading) return false;
    SoundUtils::playSound(kStartSound);
    stack->setLayer(loading);
    return true;
}

// ---- the offline markers

void CampaignLayer::update(float dt) {
    BaseLayer::update(dt);
    // Checked on each update, so the marker follows the connection as it drops or returns, without
    // a page change.
    showIcDisConnect(_currentPage);
}

// Called for each button on every update, so both directions leave a marker that is already in the
// right state alone.
void CampaignLayer::setMarker(ButtonStage* button, bool inFront) {
    engine::Node* marker = button ? button->getChildByName(kMarkerName) : nullptr;
    if (!marker) return;
    // The marker lies behind the button's image while it does not apply; the button draws its image
    // below every child, so behind means hidden as well.
    if (!inFront) {
        // Both conditions are needed: a blinking marker is invisible part of the time, and only
        // its z-order then shows that it is still in use.
        if (marker->getLocalZOrder() == kMarkerBehindZ && !marker->isVisible()) return;
        marker->setLocalZOrder(kMarkerBehindZ);
        marker->stopActionByTag(kMarkerBlinkTag);
        marker->setVisible(false);
        return;
    }
    marker->setLocalZOrder(kMarkerInFrontZ);
    // Without this check the blink would start afresh on every update and never get through its
    // cycle.
    if (marker->getActionByTag(kMarkerBlinkTag)) return;
    marker->setVisible(true);
    // Five blinks in two seconds, 0.4 seconds each, repeated until the marker is put back.
    engine::Action* blinking = engine::RepeatForever::create(engine::Blink::create(2.0f, 5));
    blinking->setTag(kMarkerBlinkTag);
    marker->runAction(blinking);
}

// Marks at most one stage button. The test mirrors the one in callBackButton: ads on, no network,
// and a stage not yet finished in the current mode.
void CampaignLayer::showIcDisConnect(int page) {
    if (page < 0) return;
    const bool offlineWithAds = !corvane::admob::isNoAds() && !corvane::common::isNetworkConnected();
    // The first stage of the view that is open and not yet won: the one whose start would ask.
    int asking = -1;
    if (offlineWithAds) {
        for (int s = 0; s < kButtonCount; ++s) {
            // Uses the records stored when the page was labelled, so no stage lookups are made on
            // each update.
            const StageData& record = _shownRecords[s];
            const bool unlocked = _hardMode ? record.isUnlockedHardCore : record.isUnlocked;
            const bool finished = _hardMode ? record.isFinishedHardCore : record.isFinished;
            // With stages 0 to 2 finished and stage 3 unlocked, the search stops at 3. Locked
            // stages are passed over.
            if (unlocked && !finished) {
                asking = s;
                break;
            }
        }
        // The very first stage of normal mode always starts at once.
        if (asking == 0 && page == 0 && !_hardMode) asking = -1;
    }
    // Runs over all the buttons, so the marker of an earlier choice is put away in the same pass;
    // with asking at -1 every marker is.
    for (int s = 0; s < kButtonCount; ++s) setMarker(_stageButtons[s], s == asking);
}
