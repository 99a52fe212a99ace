// The stage's item buttons, timed-item icons, pick-ups and counts, on the real scene over a real
// physics world, with the wallet, analytics and rewarded videos of the simulated device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/nodes/ProgressTimer.h"
#include "src/core/EventManager.h"
#include "src/objects/PlayerControl.h"
#include "src/progression/SkillManager.h"
#include "src/scene/GameLayer.h"
#include "src/shop/ShopItemInGame.h"
#include "src/world/ConfigComponent.h"
#include "src/world/StateComponent.h"
#include "tests/game/enemies/SupporterFixture.h"

namespace items_tests {
namespace {

using supporter_tests::MapBuilder;

// Counts the hero commands the HUD sends.
class CommandCounter : public EventHandler {
public:
    CommandCounter() {
        // The counter registers itself by raw pointer, so the destructor must detach exactly the
        // ids attached here. A counter local to a test then leaves no pointer to a dead object in
        // the event manager.
        for (EventId id : {EventId::TIME_STOP, EventId::THROW_BOMB}) EventManager::getInstance()->attachEvent(id, this);
    }
    ~CommandCounter() override {
        for (EventId id : {EventId::TIME_STOP, EventId::THROW_BOMB}) EventManager::getInstance()->detachEvent(id, this);
    }
    // Whatever is not TIME_STOP counts as a bomb, which holds only while the constructor attaches
    // just these two ids. Attaching a third id needs a branch of its own here.
    void handleEvent(crv::Event& event) override { (event.getId() == EventId::TIME_STOP ? timeStops : bombs) += 1; }
    int timeStops = 0;
    int bombs = 0;
};

// An aggregate whose field order matters twice: now() fills it by position, and the tests'
// designated initialisers must follow the declaration order. Fields left out stay 0, so {.gems =
// 30} also states that no items are owned.
struct Wallet {
    int gold = 0, gems = 0, immortals = 0, checkpoints = 0, timeStops = 0, boosters = 0, bombs = 0;
    static Wallet now() {
        return {Commons::getCurrentGold(), Commons::getCurrentGem(), Commons::getImmortal(), Commons::getCheckPoint(),
                Commons::getTimeStop(), Commons::getBoosterQuickly(), Commons::getBomb()};
    }
    // Compares every field, so checking Wallet::now() against an expected wallet also catches a
    // charge to the wrong currency or item.
    bool operator==(const Wallet&) const = default;
};

class GameLayerItemsTest : public supporter_tests::SupporterTest {
protected:
    // Videos watched are reported (a remote switch), so a test can see which button paid.
    GameLayerItemsTest() { Analytics::_remoteConfigs["watch_video_ev"] = true; }
    // The enemy delay is held by Commons, not by the stage, so a value set in one test would carry
    // over into the next without this reset.
    ~GameLayerItemsTest() override { Commons::setTimeDelayEnemy(0.0f); }

    // Sets the wallet before the stage is built, so the HUD's copies start from it.
    static void setWallet(const Wallet& wallet) {
        SupporterTest::setWallet(wallet.gold, wallet.gems);
        // The items are changed here through use and add calls, so each count is first drained by
        // using all that is owned, then raised to the wanted number. Adding alone would stack on
        // what an earlier case left.
        Commons::useImmortal(Commons::getImmortal());
        Commons::useCheckPoint(Commons::getCheckPoint());
        Commons::useTimeStop(Commons::getTimeStop());
        Commons::useBoosterQuickly(Commons::getBoosterQuickly());
        Commons::useBomb(Commons::getBomb());
        Commons::addImmortal(wallet.immortals);
        Commons::addCheckPoint(wallet.checkpoints);
        Commons::addTimeStop(wallet.timeStops);
        Commons::addBoosterQuickly(wallet.boosters);
        Commons::addBomb(wallet.bombs);
    }
    // The wallet has to be set before the map is loaded. Changing it afterwards leaves the HUD's
    // copies behind, which the counting tests further down do on purpose.
    void load(const Wallet& wallet = {}, float heroX = 200.0f) {
        setWallet(wallet);
        loadAndSettle(floorMap(heroX));
    }
    // In-stage ads on, as the remote configuration gives them, for the stage built next.
    void useAdButtons() {
        // Must run before load(), because the scene takes its ad mode when it is built. The file
        // is written first, then read by init, and settle lets that work finish.
        writeRemoteConfig(R"({"enable_in_game_ad_buttons": true, "watch_video_ev": 1})");
        FireUtils::init();
        settle();
        // Set again once the configuration has been read, so that videos are reported whatever
        // value the read left in the map.
        Analytics::_remoteConfigs["watch_video_ev"] = true;
    }
    GameLayer* scene() const { return stage().scene(); }
    static void post(const std::string& event, const engine::Value& value = engine::Value()) {
        BroadcastEvent::getInstance()->postEvent(event, value);
    }
    static std::vector<cloud::analytics::LoggedEvent> uses() { return logged("use_item_ev"); }
    // Returns -1 when nothing was reported, which cannot be mistaken for one of the item types the
    // tests expect (1, 2, 4 and 5).
    static std::int64_t lastUse(const char* parameter) {
        const auto all = uses();
        return all.empty() ? -1 : all.back().parameter(std::string("use_item_ev_") + parameter).int64Value();
    }
    static std::string lastVideoButton() {
        const auto videos = logged("watch_video_ev");
        return videos.empty() ? std::string() : videos.back().parameter("watch_video_ev_button").stringValue();
    }
    // Tells the two kinds of checkpoint apart by whether the create_by_player key exists, not by
    // its value. A checkpoint bought with an item or gems has the key; one earned with a video
    // does not.
    std::vector<engine::Node*> checkpoints(bool byPlayer) const {
        std::vector<engine::Node*> found;
        for (engine::Node* child : stage().mapNode()->getChildren()) {
            auto* config = child->getComponent<ConfigComponent>(ConfigComponent::kName);
            if (config && config->getType() == GameLayer::kCheckPointType &&
                config->keyExist("create_by_player") == byPlayer) {
                found.push_back(child);
            }
        }
        return found;
    }
    // Gives -1 when the top layer is not the item shop, so comparing the result with a tab number
    // also proves that the shop opened.
    int shopTab() const {
        auto* shop = dynamic_cast<ShopItemInGame*>(stack->getTopLayer());
        return shop ? shop->getSelectedTab() : -1;
    }
    // The expected length is the current character's own immortal time plus 5 seconds, read from
    // the skill data so that a change of balance does not break the tests.
    float immunitySeconds() const {
        return SkillManager::getInstance()->getCurrentSkillCharacterInfo().immortalTime + 5.0f;
    }
    static float iconX(const engine::Node* icon) { return icon->getPositionX(); }
    void setHeroState(int state) {
        stage().heroComponent<StateComponent>(StateComponent::kName)->setState(state);
    }
};

// ---- buying and using

TEST_F(GameLayerItemsTest, TheImmortalButtonUsesAnItemThenThirtyGemsElseOpensItsShop) {
    // One row is a starting wallet, the wallet expected after one press, and whether the press
    // should work. A refused press must leave the wallet as it was.
    struct Case {
        const char* what;
        Wallet wallet;
        Wallet after;
        bool immune;
    };
    const Case cases[] = {
        {"an item", {.gems = 100, .immortals = 1}, {.gems = 100}, true},
        {"30 gems", {.gems = 30}, {}, true},
        {"29 gems", {.gems = 29}, {.gems = 29}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        load(c.wallet);
        // The comparison is with the count before the press, because uses reported by the earlier
        // cases may still be in the log.
        const std::size_t usesBefore = uses().size();
        press(scene()->_btnImmortal);
        // The first case shows the order of payment: with 1 item and 100 gems, the item goes and
        // all 100 gems stay. In the second, 30 gems cover the price exactly and 0 remain.
        EXPECT_EQ(Wallet::now(), c.after);
        EXPECT_EQ(hero()->isImmortal(), c.immune);
        if (!c.immune) {
            EXPECT_EQ(shopTab(), 0) << "the immortal tab";
            EXPECT_EQ(uses().size(), usesBefore);
            backToStage();
            continue;
        }
        // The press takes some stage time itself, so the check accepts between 0.25 and 0.45 s
        // already gone from the full immunity.
        EXPECT_NEAR(scene()->_immortalTimeLeft, immunitySeconds() - 0.35f, 0.1f);
        EXPECT_EQ(lastUse("type"), 1);
        EXPECT_TRUE(scene()->_timeIcons[0]->isVisible());
        EXPECT_FLOAT_EQ(iconX(scene()->_timeIcons[0]), 189.0f);
        EXPECT_FALSE(scene()->_btnImmortal->isEnabled()) << "while the hero is immune";
        // Pressed again while the immunity runs: nothing more is spent.
        Commons::addGem(30);
        // The handler is called directly because the disabled button would swallow a press. The 30
        // gems just added would cover the price, so only the handler's own check can keep them
        // unspent.
        scene()->onImmortalClicked();
        EXPECT_EQ(Commons::getCurrentGem(), c.after.gems + 30);
    }
}

TEST_F(GameLayerItemsTest, TheCheckpointButtonPlacesAPaidCheckpointAtTheHeroUnlessTheLastOneIsNear) {
    struct Case {
        const char* what;
        Wallet wallet;
        Wallet after;
        bool placed;
    };
    const Case cases[] = {
        {"an item", {.gems = 25, .checkpoints = 1}, {.gems = 25}, true},
        {"25 gems", {.gems = 25}, {}, true},
        {"24 gems", {.gems = 24}, {.gems = 24}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStage();
        load(c.wallet);
        press(scene()->_btnCheckPoint);
        EXPECT_EQ(Wallet::now(), c.after);
        // An assertion rather than an expectation, since front() below would be undefined on an
        // empty list.
        ASSERT_EQ(checkpoints(true).size(), c.placed ? 1u : 0u);
        if (!c.placed) {
            EXPECT_EQ(shopTab(), 1);
            backToStage();
            continue;
        }
        EXPECT_NEAR(checkpoints(true).front()->getPositionX(), stage().hero()->getPositionX(), 1.0f);
        EXPECT_EQ(lastUse("type"), 2);
    }
    // Within 128 points of the map's last checkpoint, in both x and y, the button is off.
    const engine::Vec2 at = stage().hero()->getPosition();
    // The stage is the one left by the 24 gem case, with its shop closed. An offset of 127, 127 is
    // near on both axes and turns the button off; reaching 128 on a single axis, in either
    // direction, is enough to turn it on.
    for (const engine::Vec2& offset : {engine::Vec2(127, 127), engine::Vec2(128, 0), engine::Vec2(0, -128)}) {
        scene()->_lastCheckPointPoint = at + offset;
        stage().tick();
        EXPECT_EQ(scene()->_btnCheckPoint->isEnabled(), offset.x >= 128 || offset.y <= -128) << offset.x << "," << offset.y;
    }
}

TEST_F(GameLayerItemsTest, A3000GoldBoosterClearsTheCooldownsAndHalvesThemForTenSeconds) {
    load({.gold = 3000});
    // Starts a 4 s dash cooldown before the booster, so that there is one for the press to clear.
    ASSERT_TRUE(scene()->showCooldown(4.0f, scene()->_btnDash));
    press(scene()->_btnBoosterQuickly);
    EXPECT_EQ(Commons::getCurrentGold(), 0);
    EXPECT_EQ(lastUse("type"), 4);
    EXPECT_TRUE(scene()->_btnDash->isTouchEnabled()) << "its cooldown was cleared";
    EXPECT_FALSE(scene()->_btnBoosterQuickly->isEnabled());
    EXPECT_TRUE(scene()->_timeIcons[2]->isVisible());

    ASSERT_TRUE(scene()->showCooldown(4.0f, scene()->_btnDash));
    stage().advance(2.05f);
    EXPECT_TRUE(scene()->_btnDash->isTouchEnabled()) << "a 4 s cooldown lasts 2 s";
    // The two advances make 9.75 s, so the check below counts on the booster press having used up
    // the rest of the ten seconds.
    stage().advance(7.7f);
    EXPECT_TRUE(scene()->_btnBoosterQuickly->isEnabled()) << "10 s after the press";
    EXPECT_FALSE(scene()->_timeIcons[2]->isVisible());
    ASSERT_TRUE(scene()->showCooldown(4.0f, scene()->_btnDash));
    // 2.5 s lies between the halved length of 2 s and the full 4 s, so a dash still blocked here
    // shows that the halving has ended.
    stage().advance(2.5f);
    EXPECT_FALSE(scene()->_btnDash->isTouchEnabled()) << "full length again";
}

TEST_F(GameLayerItemsTest, ABombFor1500GoldIsThrownAnd1499OpensTheShop) {
    // Declared outside the loop, so its counts run on through both cases. The 1499 case comes
    // first and must leave 0, which makes the 1 expected after the 1500 case that case's own bomb.
    CommandCounter commands;
    for (int gold : {1499, 1500}) {
        SCOPED_TRACE(gold);
        freshStage();
        load({.gold = gold});
        EXPECT_EQ(scene()->_boomBrush->isVisible(), gold >= 1500) << "the price badge";
        press(scene()->_btnBoom);
        if (gold < 1500) {
            EXPECT_EQ(Commons::getCurrentGold(), 1499);
            EXPECT_EQ(shopTab(), 4);
            EXPECT_EQ(commands.bombs, 0);
            backToStage();
            continue;
        }
        EXPECT_EQ(Commons::getCurrentGold(), 0);
        EXPECT_EQ(commands.bombs, 1);
        EXPECT_EQ(lastUse("type"), 5);
    }
}

TEST_F(GameLayerItemsTest, ATimeStopOrBombIsPaidOnlyForAHeroThatTakesTheCommand) {
    // A way to make the hero refuse commands. It is a function because it must act on the hero of
    // the stage just loaded, and every round builds a new one.
    struct Refusal {
        const char* what;
        std::function<void()> apply;
    };
    const Refusal refusals[] = {
        {"dead", [this] { killHero(); }},
        {"hooked", [this] { setHeroState(State::Stun); }},
        {"controls off", [this] { stage().heroComponent<PlayerControl>(PlayerControl::kName)->setEnabled(false); }},
    };
    // The first wallet would pay with items and the second with gold or gems, so both ways of
    // paying are tried against each refusal.
    const Wallet wallets[] = {{.gold = 5000, .gems = 100, .timeStops = 1, .bombs = 1}, {.gold = 5000, .gems = 100}};
    CommandCounter commands;
    for (const Refusal& refusal : refusals) {
        for (const Wallet& wallet : wallets) {
            SCOPED_TRACE(std::string(refusal.what) + (wallet.bombs ? ", items" : ", currency"));
            freshStage();
            load(wallet);
            refusal.apply();
            // The handlers are called directly, so the refusal has to come from them and not from
            // a button that the hero's state has disabled.
            scene()->onTimeStopClicked();
            scene()->onBombClicked();
            EXPECT_EQ(Wallet::now(), wallet);
            // The counter lives across all six rounds, so one stray command would fail this round
            // and those after it.
            EXPECT_EQ(commands.timeStops + commands.bombs, 0);
            EXPECT_EQ(stack->getLayerCount(), 1u) << "no shop either";
        }
    }
    // A hero that takes commands is charged and commanded.
    freshStage();
    // The counterpart of the refusals: no time stop is owned, so the price of 30 gems is taken and
    // exactly one command is sent.
    load({.gems = 30});
    scene()->onTimeStopClicked();
    EXPECT_EQ(Commons::getCurrentGem(), 0);
    EXPECT_EQ(commands.timeStops, 1);
}

TEST_F(GameLayerItemsTest, EachUseIsReportedWithTheLevelAndTheHerosTileColumn) {
    load({.bombs = 3}, 80.0f);
    // The hero's node (not its body) at x 80.
    const float bodyOffset = hero()->getPosition().x - stage().hero()->getPositionX();
    placeHero({80.0f + bodyOffset, supporter_tests::kFloorTop});
    // The position must be exact, because 2.5 tiles is a rounding boundary. Cutting off the
    // fraction, or rounding halves to even, would give 2 instead of 3.
    ASSERT_FLOAT_EQ(stage().hero()->getPositionX(), 80.0f);
    press(scene()->_btnBoom);
    EXPECT_EQ(lastUse("location"), 3) << "80 / 32 = 2.5 rounds away from zero";
    EXPECT_EQ(lastUse("level"), Analytics::Property::getCurrentLevel());
    EXPECT_EQ(Commons::getBomb(), 2);
    EXPECT_EQ(WidgetText::getString(scene()->_textBomb), "2");
}

// ---- the per-frame rules

TEST_F(GameLayerItemsTest, TimedIconsLineUpInTheOrderTheirItemsStartedAndCloseUp) {
    load({.gold = 3000, .gems = 30});
    press(scene()->_btnBoosterQuickly);
    Commons::setTimeDelayEnemy(10.0f);  // a time stop has just begun
    // This frame lets the scene notice the time stop before the immortal is pressed, which fixes
    // the starting order as booster, time stop, immortal.
    stage().tick();
    press(scene()->_btnImmortal);
    const auto& icons = scene()->_timeIcons;
    // The icons are indexed by item (0 immortal, 1 time stop, 2 booster), not by place on screen.
    // Places start at x 189 and are 75 apart, so the third is 189 + 2 * 75 = 339.
    EXPECT_FLOAT_EQ(iconX(icons[2]), 189.0f);
    EXPECT_FLOAT_EQ(iconX(icons[1]), 264.0f);
    EXPECT_FLOAT_EQ(iconX(icons[0]), 339.0f);
    EXPECT_EQ(WidgetText::getString(icons[1]->getChildByName("textTime")), "10s");
    // The time stop ends first: the immortal moves up.
    Commons::setTimeDelayEnemy(0.001f);
    // A thousandth of a second is less than one frame, so this tick ends the time stop. The
    // remaining time must stop at exactly 0 and not go below it.
    stage().tick();
    EXPECT_FALSE(icons[1]->isVisible());
    EXPECT_FLOAT_EQ(iconX(icons[0]), 264.0f);
    EXPECT_FLOAT_EQ(iconX(icons[2]), 189.0f);
    EXPECT_FLOAT_EQ(Commons::getTimeDelayEnemy(), 0.0f);
}

TEST_F(GameLayerItemsTest, ATimedIconShowsTheWholeSecondsLeftPlusOne) {
    load();
    // The text is the whole part plus one, not a rounding up: 4.2 gives 4 + 1 = 5, and 10.0 gives
    // 11 where rounding up would give 10.
    for (const auto& [left, text] : {std::pair{4.2f, "5s"}, std::pair{0.3f, "1s"}, std::pair{10.0f, "11s"}}) {
        scene()->_boosterTimeLeft = left;
        // A step of zero seconds redraws the text without using up any of the time just set.
        scene()->updateTimeIcon(0.0f, false);
        EXPECT_EQ(WidgetText::getString(scene()->_timeIcons[2]->getChildByName("textTime")), text) << left;
    }
}

TEST_F(GameLayerItemsTest, ADeadHeroDisablesTheHeaderItemsAndEndsEveryTimedItem) {
    load({.gold = 3000, .gems = 30});
    press(scene()->_btnBoosterQuickly);
    press(scene()->_btnImmortal);
    Commons::setTimeDelayEnemy(5.0f);
    stage().tick();
    hero()->removeAllBuffs();  // the immunity would refuse the hit
    killHero();
    stage().tick();
    for (BaseButton* button : {scene()->_btnImmortal, scene()->_btnCheckPoint, scene()->_btnTimeStop,
                               scene()->_btnBoosterQuickly}) {
        EXPECT_FALSE(button->isEnabled()) << button->getName();
    }
    for (engine::Node* icon : scene()->_timeIcons) EXPECT_FALSE(icon->isVisible()) << icon->getName();
    // Hiding the icons is not enough: the list that gives them their places must be emptied too,
    // or ended items would still take up places.
    EXPECT_TRUE(scene()->_activeIcons.empty());
    EXPECT_EQ(scene()->_boosterTimeLeft, 0.0f);
    EXPECT_EQ(Commons::getTimeDelayEnemy(), 0.0f);
}

TEST_F(GameLayerItemsTest, UsingATimeStopTurnsTheBombOffAndLeavesItsBadgeAsItWas) {
    load({.gold = 1500});
    ASSERT_TRUE(scene()->_boomBrush->isVisible());
    setHeroState(State::UseTimeStop);
    // With the gold gone the badge would be hidden if it were worked out again. It stays visible
    // during the time stop, and the first frame back in Idle hides it.
    Commons::useGold(1500);
    stage().tick();
    EXPECT_FALSE(scene()->_btnBoom->isEnabled());
    EXPECT_TRUE(scene()->_boomBrush->isVisible()) << "the badge keeps its last state";
    setHeroState(State::Idle);
    stage().tick();
    // The button is on even with no gold and no bombs, since pressing it then leads to the shop.
    EXPECT_TRUE(scene()->_btnBoom->isEnabled());
    EXPECT_FALSE(scene()->_boomBrush->isVisible());
}

// ---- ad mode

TEST_F(GameLayerItemsTest, InAdModeAnEmptyWalletsImmortalAndCheckpointComeOnlyWithAPaidVideo) {
    useAdButtons();
    load();
    ASSERT_TRUE(scene()->_adButtons);
    EXPECT_TRUE(scene()->_immortalAdIcon->isVisible());
    EXPECT_FALSE(scene()->_immortalBrush->isVisible());

    // These videos end without a reward, so neither press may give an item, report a use or open a
    // shop.
    startVideos(false);
    press(scene()->_btnImmortal);
    press(scene()->_btnCheckPoint);
    EXPECT_FALSE(hero()->isImmortal());
    EXPECT_TRUE(checkpoints(false).empty());
    EXPECT_TRUE(uses().empty()) << "nothing reported for an unwatched video";
    EXPECT_EQ(stack->getLayerCount(), 1u);

    startVideos(true);
    press(scene()->_btnImmortal);
    EXPECT_TRUE(hero()->isImmortal());
    EXPECT_NEAR(scene()->_immortalTimeLeft, immunitySeconds(), 0.5f);
    EXPECT_EQ(lastUse("type"), 1);
    EXPECT_EQ(lastVideoButton(), "btn_immortal_ads");
    EXPECT_TRUE(scene()->_timeIcons[0]->isVisible());
    // The immortal's video has been used up, so another must be loaded before the checkpoint
    // button can show one.
    loadVideo();
    press(scene()->_btnCheckPoint);
    EXPECT_EQ(checkpoints(false).size(), 1u) << "the video's checkpoint is not the player's own";
    EXPECT_EQ(lastUse("type"), 2);
    EXPECT_EQ(lastVideoButton(), "btn_checkpoint_ads");
    EXPECT_EQ(Wallet::now(), Wallet{}) << "nothing was spent";
}

TEST_F(GameLayerItemsTest, InAdModeAPressWhileItsVideoIsOutDoesNothing) {
    useAdButtons();
    load();
    // The second argument keeps the video open until closeVideo, so the second press arrives while
    // the first one's video is still out. Two presses must give one checkpoint and one report.
    startVideos(true, false);
    press(scene()->_btnCheckPoint);
    press(scene()->_btnCheckPoint);
    closeVideo();
    stage().tick();
    EXPECT_EQ(checkpoints(false).size(), 1u);
    EXPECT_EQ(uses().size(), 1u);
}

// ---- pick-ups and purchases elsewhere

TEST_F(GameLayerItemsTest, PickUpsAndShopCreditsReachTheWalletTheRunAndTheHud) {
    load({.gold = 1000, .gems = 10});
    post("drop_gold", engine::Value(250));
    post("drop_gem", engine::Value(3));
    post("drop_gold_shop", engine::Value(1000));
    post("drop_gem_shop", engine::Value(7));
    post("drop_immortal", engine::Value(2));
    post("drop_checkpoint", engine::Value(1));
    // Both kinds of gold reach the wallet: 1000 + 250 + 1000 = 2250, and for gems 10 + 3 + 7 = 20.
    // The run's own totals take just the dropped 250 and 3.
    EXPECT_EQ(Commons::getCurrentGold(), 2250);
    EXPECT_EQ(Commons::getCurrentGem(), 20);
    EXPECT_EQ(scene()->_gold, 250) << "shop gold is not the run's";
    EXPECT_EQ(scene()->_gems, 3);
    EXPECT_EQ(scene()->_goldMirror, 2250);
    EXPECT_EQ(scene()->_gemMirror, 20);
    EXPECT_EQ(WidgetText::getString(scene()->_textGold), "2,250");
    EXPECT_EQ(WidgetText::getString(scene()->_textDiamond), "20");
    EXPECT_EQ(scene()->_immortals, 2);
    EXPECT_EQ(scene()->_immortalMirror, 2);
    EXPECT_EQ(scene()->_checkPoints, 1);
    // Unlike the gold and gem events, this one changes the run's count and the HUD's copy but not
    // the wallet. Whoever posts it must credit the wallet, or the two will disagree.
    EXPECT_EQ(Commons::getImmortal(), 0) << "the poster credits the wallet itself";
}

TEST_F(GameLayerItemsTest, NearTheWalletsLimitTheHudsCopiesTakeOnlyWhatTheWalletTakes) {
    const int limit = 2147483647;
    // Leaves room for 10 more gold and 3 more gems before the largest 32-bit int.
    load({.gold = limit - 10, .gems = limit - 3});
    struct Step {
        const char* event;
        int amount;
        int gold, gems;  // the wallet and the HUD's copies after it
    };
    const Step steps[] = {
        {"drop_gold", 50, limit - 10, limit - 3},      // refused: it would pass the limit
        {"drop_gold_shop", 11, limit - 10, limit - 3},  // refused
        {"drop_gold", 10, limit, limit - 3},            // exactly up to the limit
        {"drop_gold_shop", 1, limit, limit - 3},
        {"drop_gem", 4, limit, limit - 3},
        {"drop_gem_shop", 3, limit, limit},
        {"drop_gem", 1, limit, limit},
    };
    // The steps share one stage and build on each other, so their order matters. An amount that
    // does not fit is refused whole, not cut down: 50 gold with room for 10 adds nothing.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.event) + " " + std::to_string(step.amount));
        post(step.event, engine::Value(step.amount));
        EXPECT_EQ(Commons::getCurrentGold(), step.gold);
        EXPECT_EQ(Commons::getCurrentGem(), step.gems);
        // The HUD's copy is a separate number and has to refuse the same amounts, or it would
        // overflow or drift from the wallet.
        EXPECT_EQ(scene()->_goldMirror, step.gold);
        EXPECT_EQ(scene()->_gemMirror, step.gems);
    }
    // Level with the wallet: nothing left to count.
    scene()->geishaPack();
    for (int frame = 0; frame < 40; ++frame) stage().tick();
    EXPECT_EQ(WidgetText::getString(scene()->_textGold), "2,147,483,647");
    EXPECT_EQ(WidgetText::getString(scene()->_textDiamond), "2,147,483,647");
    EXPECT_EQ(scene()->_goldMirror, limit);
}

TEST_F(GameLayerItemsTest, ABigCountRunsAtMostOneStepAFrameAndEndsOnTheWallet) {
    load();
    // The gold goes straight into the wallet with no event posted, so the HUD still stands at 0
    // and has the full 100000 to count.
    Commons::addGold(100000);
    scene()->geishaPack();
    std::vector<std::string> shown;
    for (int frame = 0; frame < 45; ++frame) {
        stage().tick();
        const std::string text = WidgetText::getString(scene()->_textGold);
        // Records a text only when it changes, so the size of the list is the number of different
        // values shown.
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    }
    EXPECT_LE(shown.size(), 31u) << "one text a frame at most over half a second";
    EXPECT_GE(shown.size(), 20u) << "a count, not a jump";
    EXPECT_EQ(shown.back(), "100,000");
    EXPECT_EQ(scene()->_goldMirror, 100000);
}

TEST_F(GameLayerItemsTest, CountsStepTowardTheWalletAndTwoOnOneTextNeverPassIt) {
    load({.gold = 10, .bombs = 5});
    // Three down, in three steps of a sixth of a second.
    Commons::useGold(3);
    scene()->animTextGold({});
    std::vector<std::string> steps;
    for (int frame = 0; frame < 40; ++frame) {
        stage().tick();
        const std::string text = WidgetText::getString(scene()->_textGold);
        // Before the first change the text is compared with the starting 10, so the list holds
        // just the steps after it.
        if (text != (steps.empty() ? "10" : steps.back())) steps.push_back(text);
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"9", "8", "7"}));

    // Two counts at once, and the wallet moving under them.
    Commons::addBomb(10);
    int completions = 0;
    scene()->animTextBoom([&completions] { ++completions; });
    stage().tick();
    // The second count starts while the first is under way, from a copy that may already have
    // moved. If each added its full planned difference, the copy would go past 15.
    scene()->animTextBoom([&completions] { ++completions; });
    int highest = 0;
    for (int frame = 0; frame < 10; ++frame) {
        stage().tick();
        // Sampled after every frame, because a count that overshot and then came back would still
        // end on 15.
        highest = std::max(highest, scene()->_bombMirror);
    }
    EXPECT_LE(highest, 15);
    EXPECT_EQ(scene()->_bombMirror, 15);
    EXPECT_EQ(WidgetText::getString(scene()->_textBomb), "15");
    EXPECT_EQ(completions, 2) << "each count ends once";
}

TEST_F(GameLayerItemsTest, APurchaseElsewhereCountsEveryChangedTextAndPulsesBackToItsSize) {
    load();
    const float goldIconScale = scene()->_icGold->getScale();
    Commons::addGold(500);
    Commons::addGem(9);
    Commons::addImmortal(2);
    Commons::addCheckPoint(1);
    Commons::addTimeStop(3);
    Commons::addBoosterQuickly(1);
    Commons::addBomb(4);
    // The wallet was changed behind the HUD's back above; this event is what makes the scene
    // compare its copies with the wallet and start the counts.
    post("show_popup_geisha");
    // Checked early, while the pulse is still running. The further 0.6 s lets the counts and the
    // pulse finish, so the icon's scale must be back to the value read at the start.
    stage().advance(0.1f);
    EXPECT_GT(scene()->_icGold->getScale(), goldIconScale) << "the gold icon pulses";
    stage().advance(0.6f);
    EXPECT_EQ(WidgetText::getString(scene()->_textGold), "500");
    EXPECT_EQ(WidgetText::getString(scene()->_textDiamond), "9");
    EXPECT_EQ(WidgetText::getString(scene()->_textIMT), "2");
    EXPECT_EQ(WidgetText::getString(scene()->_textCP), "1");
    EXPECT_EQ(WidgetText::getString(scene()->_textTimeStop), "3");
    EXPECT_EQ(WidgetText::getString(scene()->_textBoosterQuickly), "1");
    EXPECT_EQ(WidgetText::getString(scene()->_textBomb), "4");
    EXPECT_FLOAT_EQ(scene()->_icGold->getScale(), goldIconScale);
    EXPECT_TRUE(scene()->_textTimeStop->isVisible());
}

}  // namespace
}  // namespace items_tests
