/*
 * Runs the watch-videos popup: offers come from the configuration file, the day's progress from
 * the save, and each offer becomes a row with a button. A single-video button starts a rewarded
 * ad, whose completion records the use, counts a video towards the milestones and pays out; a full
 * milestone is collected directly. Progress lives in the item list and is saved after each change,
 * while rows and click handlers work on copies, so rows are rebuilt to show new state. The
 * per-frame update ticks the cool-downs and starts afresh on a new day.
 */
#include "src/shop/PopupShowAds.h"

#include <algorithm>
#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/ImageView.h"
#include "src/core/JSONParser.h"
#include "src/core/LanguageManager.h"
#include "src/core/SaveManager.h"
#include "src/core/SoundUtils.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DayRollover.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"

namespace {

constexpr const char* kFont = "arial-bold.ttf";

std::string localised(const char* id) {
    return LanguageManager::getInstance()->getString(id);
}

// Returns null when the label cannot be created, so callers test it before placing it.
engine::ui::Text* makeText(const std::string& text, float size, const char* hexColour) {
    engine::ui::Text* label = engine::ui::Text::create(text, kFont, size);
    if (label) label->setTextColor(Utils::stringToColor4B(hexColour));
    return label;
}

// An image file on the row at a point; null when the file is missing.
engine::Sprite* addImage(engine::Node* parent, const std::string& file, const engine::Vec2& position) {
    engine::Sprite* image = engine::Sprite::create(file);
    if (!image) return nullptr;
    image->setPosition(position);
    parent->addChild(image);
    return image;
}

}  // namespace

PopupShowAds* PopupShowAds::create() {
    return engine::createAutoreleasedWith<PopupShowAds>([](PopupShowAds* popup) { return popup->init(); });
}

bool PopupShowAds::init() {
    // 1. A dark popup with its description.
    if (!BaseLayer::init(200.0f)) return false;
    // 2. The offers and the day's progress.
    initData();
    // 3. The day this progress belongs to.
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // Baseline that update compares with the current day to notice a change while the popup is
    // open.
    _day = settings.getIntegerForKey(DayRollover::kDaySetting, 0);
    _year = settings.getIntegerForKey(DayRollover::kYearSetting, 0);
    // 4. The rows (the per-frame update runs from the screen base).
    createListView();
    // 5. The native ad's frame only when there is an ad to show in it.
    if (!corvane::admob::hasNative(kNativeAdSlot)) {
        // Both lookups are guarded, so a layout without the frame still opens.
        if (engine::Node* parent = getChildByName("parentNode")) {
            if (engine::Node* frame = parent->getChildByName("bg_native_ad")) frame->setVisible(false);
        }
    }
    return true;
}

// ---- data

void PopupShowAds::initData() {
    // 1. The groups of offers, flattened in file order; anything that is not an offer is skipped.
    _items.clear();
    // Expects a list of groups, each a list of offer objects. Another shape at the top level
    // leaves the popup without offers.
    const engine::Value config = JSONParser::valueFromFile(kConfigFile, engine::Value::Type::VECTOR);
    if (config.getType() == engine::Value::Type::VECTOR) {
        for (const engine::Value& group : config.asValueVector()) {
            if (group.getType() != engine::Value::Type::VECTOR) continue;
            for (const engine::Value& offer : group.asValueVector()) {
                if (offer.getType() == engine::Value::Type::MAP) _items.push_back(AdsItem::fromConfig(offer));
            }
        }
    }
    // 2. The day's progress, record by record; a shorter record list leaves the rest fresh.
    const std::string savedText = SaveManager::getInstance()->getString(SaveKey::WATCH_ADS_REWARDS, "");
    // With nothing saved, the fresh offers are written out at once, so the save holds a record for
    // each.
    if (savedText.empty()) {
        _saved = engine::Value();
        saveProgress();
        return;
    }
    _saved = JSONParser::valueFromString(savedText);
    if (_saved.getType() != engine::Value::Type::VECTOR) return;
    const engine::ValueVector& records = _saved.asValueVector();
    // Records match offers by position, not by name, so reordering the configuration would hand an
    // offer another one's progress.
    for (std::size_t i = 0; i < _items.size() && i < records.size(); ++i) {
        // A malformed record is passed over, and its offer keeps the fresh values from the
        // configuration.
        if (records[i].getType() != engine::Value::Type::MAP) continue;
        _items[i].applySaved(records[i].asValueMap());
        _latestCoolDownEnd = std::max(_latestCoolDownEnd, _items[i].coolDownEnd);
    }
}

void PopupShowAds::saveProgress() const {
    engine::ValueVector records;
    records.reserve(_items.size());
    // Writes one record per offer in list order, the order in which initData reads them back.
    for (const AdsItem& item : _items) records.emplace_back(item.savedProgress());
    SaveManager::getInstance()->setString(SaveKey::WATCH_ADS_REWARDS,
                                          JSONParser::toString(engine::Value(std::move(records))));
}

void PopupShowAds::resetData() {
    _latestCoolDownEnd = 0;
    // The old progress must go before initData runs, or it would be read back into the new day.
    SaveManager::getInstance()->setString(SaveKey::WATCH_ADS_REWARDS, "");
    initData();
    // Rows hold copies of the offers, so they are rebuilt after the list has been replaced.
    initAds();
}

// Applies one event to the whole list and saves it. A watch updates the matching single-video
// offer and every milestone; a collection empties the named milestone.
void PopupShowAds::setData(const AdsItem& offer, bool collect) {
    const int now = Utils::getSecondOnDay();
    for (AdsItem& item : _items) {
        if (!item.isMilestone()) {
            // 1. The watched offer itself; 2. other single-video offers are left alone.
            if (item.name != offer.name || item.quantity > 1) continue;
            item.recordUse(now);
            if (item.time >= 1) _latestCoolDownEnd = item.coolDownEnd;
            continue;
        }
        // 3. Every milestone counts a watch; a collection empties the one collected.
        if (!collect) {
            // Stops at the goal: with quantity 3 the count goes from 2 to 3, and a fourth video
            // leaves it at 3.
            if (item.value < item.quantity) item.value += 1;
        } else if (item.name == offer.name) {
            if (item.value >= item.quantity) item.value = 0;
            // The collected milestone has been found, so the rest of the list stays as it is.
            break;
        }
    }
    saveProgress();
}

// ---- rows

void PopupShowAds::createListView() {
    engine::Node* parent = getChildByName("parentNode");
    if (!parent) parent = this;
    _listView = engine::ui::ListView::create();
    // Without a list, initAds and getCountdownText return early, and the popup works without rows.
    if (!_listView) return;
    _listView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    _listView->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _listView->setContentSize(engine::Size(950.0f, 480.0f));
    _listView->setPosition(engine::Vec2(645.0f, -330.0f));
    _listView->setItemsMargin(5.0f);
    _listView->setLeftPadding(0.0f);
    _listView->setBounceEnabled(true);
    _listView->setScrollBarEnabled(false);
    parent->addChild(_listView);
    initAds();
}

// Rebuilds the rows from the current items; run it after a change that the rows should show.
void PopupShowAds::initAds() {
    if (!_listView) return;
    // These entries point at labels inside the rows, so they are dropped before the rows are
    // removed.
    _countdowns.clear();
    _listView->removeAllItems();
    for (const AdsItem& item : _items) {
        if (engine::ui::Widget* row = creatItemAds(item)) _listView->pushBackCustomItem(row);
    }
}

// Builds one row: the button first, then content that depends on the offer's kind, then the icon.
// Returns null without the background image; without a button, the row still shows its content.
engine::ui::Widget* PopupShowAds::creatItemAds(const AdsItem& item) {
    engine::ui::ImageView* row = engine::ui::ImageView::create("bar_ads_new.png");
    if (!row) return nullptr;
    const engine::Size size = row->getContentSize();

    // 1. The row's button.
    BaseButton* button = BaseButton::create("btn_watch_enable.png", "", "btn_watch_disable.png");
    if (button) {
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(engine::Size(158.0f, 63.0f));
        button->setName(kWatchButtonName);
        button->delayTime = kClickDelay;
        button->setPosition(engine::Vec2(size.width * 0.875f, size.height * 0.5f - 2.5f));
        row->addChild(button);
    }
    // 2, 3. Its kind's content.
    if (item.isMilestone()) {
        addMilestoneContent(row, button, item);
    } else {
        addSingleVideoContent(row, button, item);
    }
    // 4. The icon its name picks.
    const std::string icon = item.iconFile();
    if (!icon.empty()) {
        const float x = icon == "checkpoint-Immortal.png" ? 0.115f : 0.11f;
        addImage(row, icon, engine::Vec2(size.width * x, size.height * 0.5f));
    }
    return row;
}

void PopupShowAds::addMilestoneContent(engine::ui::Widget* row, BaseButton* button, const AdsItem& item) {
    const engine::Size size = row->getContentSize();
    if (button) {
        // Replaces the watch images that creatItemAds gave the button with the collect ones.
        button->loadTextures("btn_ads_enable.png", "", "btn_ads_disable.png");
        button->setText(localised("collect"), engine::Color3B::WHITE, kFont, 20.0f);
        if (engine::Label* title = button->getTitleRenderer())
            title->setPositionY(title->getPositionY() + 2.5f);
        // Lit only when the goal is reached, such as 3 of 3; collect checks the live count again
        // on a click.
        button->setEnabled(item.value == item.quantity);
        // The offer is captured by value, so the handler does not depend on the item list, which a
        // reset refills.
        button->addClickEventListener([this, item, button](engine::Ref*) { collect(item, button); });
    }
    if (engine::ui::Text* description = makeText(localised(item.text.c_str()), 20.0f, "513c33")) {
        description->setPosition(engine::Vec2(size.width * 0.475f, size.height * 0.7f));
        row->addChild(description);
    }
    // The bar, its fill cut to the share of videos counted, and its two end pieces.
    const engine::Vec2 barCentre(size.width * 0.475f, size.height * 0.35f);
    // Stays 0 when the bar image is missing, which puts the end pieces 17.5 either side of the
    // centre.
    float barHalfWidth = 0.0f;
    if (engine::Sprite* bar = addImage(row, "decor_bar_popup_ads.png", barCentre)) {
        barHalfWidth = bar->getContentSize().width * 0.5f;
    }
    if (engine::Sprite* fill = engine::Sprite::create("cash_full.png")) {
        const engine::Size fillSize = fill->getContentSize();
        // A milestone's quantity is at least 2, so the division is sound; 2 of 5 videos gives 0.4.
        // The clamp keeps the cut inside the image.
        const float share =
            std::clamp(static_cast<float>(item.value) / static_cast<float>(item.quantity), 0.0f, 1.0f);
        fill->setName(kFillName);
        // Anchored at its left edge, so cutting the width empties the bar from the right.
        fill->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        fill->setPosition(engine::Vec2(barCentre.x - fillSize.width * 0.5f, barCentre.y));
        fill->setTextureRect(engine::Rect(0.0f, 0.0f, fillSize.width * share, fillSize.height));
        row->addChild(fill);
    }
    addImage(row, "decor_popup_ads.png", engine::Vec2(barCentre.x - barHalfWidth - 17.5f, barCentre.y));
    if (engine::Sprite* right = addImage(row, "decor_popup_ads.png",
                                         engine::Vec2(barCentre.x + barHalfWidth + 17.5f, barCentre.y))) {
        right->setScaleX(-1.0f);
    }
    const std::string count = std::to_string(item.value) + "/" + std::to_string(item.quantity);
    if (engine::ui::Text* counter = makeText(count, 17.0f, "ffffff")) {
        counter->setPosition(barCentre);
        // Drawn above the bar and its fill, which use the default order.
        row->addChild(counter, 1);
    }
}

void PopupShowAds::addSingleVideoContent(engine::ui::Widget* row, BaseButton* button, const AdsItem& item) {
    const engine::Size size = row->getContentSize();
    bool paysGold = false;
    const int reward = item.watchReward(paysGold);
    // Shows the reward of the next watch, by the same rule that names the amount in the message
    // afterwards.
    if (engine::ui::Text* amount = makeText("X   " + std::to_string(reward), 40.0f, "fcf559")) {
        amount->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        amount->setPosition(engine::Vec2(size.width * 0.4f, size.height * 0.5f));
        row->addChild(amount);
    }
    if (!button) return;
    const int now = Utils::getSecondOnDay();
    button->setEnabled(item.canWatch(now));
    engine::ui::Text* countdown = nullptr;
    if (item.time > 0) {
        // A row opened during its cool-down shows what is left of it, not the whole length.
        const bool cooling = item.coolDownEnd > now;
        // With an end at 1000 and now at 940 it shows 60 seconds; a row that is not cooling holds
        // the full length, ready for its next use.
        countdown =
            makeText(Utils::secondtoTime(cooling ? item.coolDownEnd - now : item.time), 30.0f, "ffed59");
        if (countdown) {
            countdown->setName(kCountdownName);
            countdown->enableOutline(Utils::stringToColor4B("6c544c"), 3);
            countdown->setPosition(button->getPosition() + engine::Vec2(0.0f, 5.0f));
            // Label and button swap places: the time shows only while the button is disabled.
            countdown->setVisible(!button->isEnabled());
            row->addChild(countdown, 1);
            // Listed even when not cooling, because onAdWatched looks the row up here to start its
            // clock.
            _countdowns.push_back({countdown, item.coolDownEnd, cooling});
        }
    }
    // The handler itself holds plain pointers; the references are taken on the click. Holding the
    // popup from a handler inside its own row would form a cycle that keeps both alive.
    button->addClickEventListener([this, item, button, countdown](engine::Ref*) {
        // The ad's completion comes later; what it touches is held until then.
        engine::RefPtr<PopupShowAds> self(this);
        engine::RefPtr<BaseButton> heldButton(button);
        engine::RefPtr<engine::ui::Text> heldCountdown(countdown);
        // The offer travels as a copy from when the row was built, so the payment matches the
        // amount the row showed.
        corvane::admob::showRewarded(kRewardedAd, [self, item, heldButton, heldCountdown](bool paid) {
            self->onAdWatched(paid, item, heldButton.get(), heldCountdown.get());
        });
    });
}

// ---- rewards

bool PopupShowAds::isStacked() const {
    // An ad or message can outlast the popup's time on screen, so callers ask this before touching
    // rows.
    return LayerManager::getInstance()->contains(this);
}

void PopupShowAds::onAdWatched(bool paid, const AdsItem& offer, BaseButton* button,
                               engine::ui::Text* countdown) {
    // An unpaid ad leaves the use, the cool-down and the milestones untouched.
    if (!paid) return;
    // 1, 2. Sound and analytics.
    SoundUtils::playSound(kClaimSound);
    if (offer.gem > 0) pushEvent(0, "ads_gem");
    if (offer.gold > 0) pushEvent(0, "ads_gold");
    // The watch counts at once: a game closed before the message is dismissed keeps the reward, so
    // it must also keep the use, its cool-down and the milestones' video.
    bool paysGold = false;
    // Read from the copy taken before this use. With 50 current gold and 10 added per use, a
    // limited offer pays 50 now and 60 next time.
    const int amount = offer.watchReward(paysGold);
    // Same choice of gold as watchReward, with negative values cut to 0. Gems are worked out
    // separately, so an offer with both pays both.
    const int gold = offer.currentGold > 0 ? offer.currentGold : std::max(offer.gold, 0);
    const int gem = std::max(offer.gem, 0);
    setData(offer, false);

    // The popup was closed while the ad ran: the reward is added directly, without a message or
    // row changes.
    if (!isStacked()) {
        Commons::addGold(gold);
        Commons::addGem(gem);
        return;
    }
    // 3, 4. The row goes dark for its cool-down, or for the day once the uses are spent.
    const auto recorded = std::find_if(_items.begin(), _items.end(),
                                       [&offer](const AdsItem& item) { return item.name == offer.name; });
    // The offer passed in predates this watch, so the new end and use count are read from the
    // recorded item instead.
    if (offer.time > 0) {
        if (button) button->setEnabled(false);
        if (countdown) countdown->setVisible(true);
        // The row's own clock starts now, also while the message is still up.
        const auto shown = std::find_if(_countdowns.begin(), _countdowns.end(),
                                        [countdown](const Countdown& row) { return row.text == countdown; });
        if (shown != _countdowns.end() && recorded != _items.end()) {
            // Once end and flag are set, update counts this label down without a rebuild.
            shown->end = recorded->coolDownEnd;
            shown->cooling = true;
        }
    }
    // With a limit of 3 and 2 earlier uses, the recorded count is now 3 and the button goes dark,
    // cool-down or not.
    if (button && offer.limited >= 1 && recorded != _items.end() && recorded->uses >= offer.limited) {
        button->setEnabled(false);
    }
    // 5, 6. The message and the claim.
    showReward(std::to_string(amount) + " " + localised(paysGold ? "gold" : "gem"), gold, gem);
}

void PopupShowAds::collect(const AdsItem& offer, BaseButton* button) {
    // Only a milestone that is full now pays; a button left from an earlier state just refreshes.
    const auto current = std::find_if(_items.begin(), _items.end(), [&offer](const AdsItem& item) {
        return item.name == offer.name && item.isMilestone();
    });
    // The button's copy may be out of date, so the decision rests on the item in the list.
    if (current == _items.end() || current->value < current->quantity) {
        initAds();
        return;
    }
    if (button) button->setEnabled(false);
    // 1. Sound; the milestone starts again.
    SoundUtils::playSound(kClaimSound);
    // Emptied and saved before the payout, so a repeated call finds the count below its goal and
    // pays nothing.
    setData(offer, true);
    // 2. Items straight to the wallet.
    if (offer.checkpoint >= 1) Commons::addCheckPoint(offer.checkpoint);
    if (offer.immortal >= 1) Commons::addImmortal(offer.immortal);
    // 3. Analytics.
    switch (offer.quantity) {
        // Goals of 3, 5 and 8 videos have their own event; other quantities are collected without
        // one.
        case 3:
            pushEvent(0, "watch_3_video");
            break;
        case 5:
            pushEvent(0, "watch_5_video");
            break;
        case 8:
            pushEvent(0, "watch_8_video");
            break;
        default:
            break;
    }
    // 4, 5. The message and the claim.
    std::string amountText;
    // Names the first reward present, in the order current gold, gold, gems; without those it
    // lists the two item counts.
    if (offer.currentGold >= 1) {
        amountText = std::to_string(offer.currentGold) + " " + localised("gold");
    } else if (offer.gold >= 1) {
        amountText = std::to_string(offer.gold) + " " + localised("gold");
    } else if (offer.gem >= 1) {
        amountText = std::to_string(offer.gem) + " " + localised("gem");
    } else {
        amountText =
            std::to_string(offer.immortal) + " Immortal " + std::to_string(offer.checkpoint) + " CheckPoint";
    }
    // The items were added above, so only gold and gems go on to the message.
    showReward(amountText, std::max(offer.gold, 0), std::max(offer.gem, 0));
}

// Shows the reward message and passes gold and gems to its claim animations. The callback holds
// the popup, so it still exists when the message calls back.
void PopupShowAds::showReward(const std::string& amountText, int gold, int gem) {
    engine::RefPtr<PopupShowAds> self(this);
    DialogLayer* box = DialogLayer::create(
        localised("you_recived") + " " + amountText,
        [self] {
            // Brings the rows up to date with the recorded progress, unless the popup has left the
            // stack by then.
            if (self->isStacked()) self->initAds();
        },
        {}, false, false, true);
    // Without a message box the reward must still arrive, so it is added here directly.
    if (!box) {
        Commons::addGold(gold);
        Commons::addGem(gem);
        return;
    }
    LayerManager::getInstance()->pushLayer(box, true);
    if (gold >= 1) box->showAnimClaimGold(gold);
    if (gem >= 1) box->showAnimClaimGem(gem);
}

void PopupShowAds::pushEvent(int /*unused*/, const std::string& buttonName) {
    // Each event carries the button name and the player's current level; the first argument is
    // ignored.
    FireUtils::Analytics::logEvent(kRewardEvent,
                                   {{"watch_video_reward_ev_button", buttonName},
                                    {"watch_video_reward_ev_level", Analytics::Property::getCurrentLevel()}});
}

// ---- frame and back key

void PopupShowAds::update(float dt) {
    // 1. The screen base: the whole game's new day, the online play time.
    BaseLayer::update(dt);
    // 2. A new day for this popup's progress.
    const int today = Utils::getDayPlay();
    const int year = Utils::getYearPlay();
    // A higher day number is a new day. A lower one counts only when the year has grown too, as
    // when day 365 is followed by day 1, so a day number that merely drops resets nothing.
    if (today > _day) {
        _day = today;
        resetData();
    } else if (today < _day && year > _year) {
        _day = today;
        _year = year;
        resetData();
    }
    // 3. Every cooling row counts down its own time; a row whose time is up is offered again.
    const int now = Utils::getSecondOnDay();
    bool cooledDown = false;
    for (Countdown& row : _countdowns) {
        // Rows outside a cool-down keep their text until onAdWatched marks them as cooling.
        if (!row.cooling) continue;
        // Same boundary as canWatch: at the end second itself the offer is open again.
        if (now >= row.end) {
            row.cooling = false;
            cooledDown = true;
        } else {
            row.text->setString(Utils::secondtoTime(row.end - now));
        }
    }
    // Rebuilding waits until the loop is over, because initAds clears the very list being walked.
    // One rebuild serves several rows that finish in the same frame.
    if (cooledDown) initAds();
}

// Null when there is no list, no such row, or no countdown on it, as with milestones and offers
// without a cool-down.
engine::ui::Text* PopupShowAds::getCountdownText(int row) const {
    engine::ui::Widget* item = _listView ? _listView->getItem(row) : nullptr;
    return item ? item->getChildByName<engine::ui::Text>(kCountdownName) : nullptr;
}

bool PopupShowAds::onBackPressed() {
    // While buttons are switched off, the key is reported as not handled.
    if (!Commons::getEnableButton()) return false;
    // Popping the layer may drop the last other reference, so the popup is held until the method
    // returns.
    engine::RefPtr<PopupShowAds> self(this);
    SoundUtils::playSound(kBackSound);
    const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    // Pops only when the top layer bears this popup's name, so a message lying above it is not
    // closed from here. The key counts as handled either way.
    if (top && top->getName() == kSceneName) LayerManager::getInstance()->popLayer();
    return true;
}
