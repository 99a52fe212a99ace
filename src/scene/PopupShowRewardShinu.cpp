/*
 * Runs a highlight over a row of five prizes and pays out the one the caller chose beforehand; the
 * spin has no say in the result. create checks the number, init builds the row and queues the
 * whole spin as one action sequence, and the last step of that sequence enables OK. From there OK
 * credits, broadcasts, pops and calls back, while closing just pops. Prizes are numbered from 1,
 * and that number picks the table entry, the slot and the wallet call alike.
 */
#include "src/scene/PopupShowRewardShinu.h"

#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "src/core/BroadcastEvent.h"
#include "src/core/Utils.h"
#include "src/progression/Commons.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"

namespace {

constexpr const char* kFont = "arial-bold.ttf";
constexpr const char* kAmountOutline = "391b08";
constexpr const char* kOkTitleColour = "fff9d5";
constexpr float kAmountSize = 20.0f;
constexpr int kAmountOutlineWidth = 3;
const engine::Vec2 kAmountPosition(38.0f, -45.0f);
constexpr float kOkTitleDrop = 2.5f;
constexpr float kEaseRate = 1.25f;
constexpr float kShortPause = 0.05f;

struct Prize {
    const char* icon;
    int amount;
};
// In the order of the slots, left to right.
constexpr Prize kPrizes[PopupShowRewardShinu::kPrizeCount] = {
    {"ic_time_stop", 1}, {"ic_boom_shop", 3}, {"ic_immortal", 1}, {"ic_checkpoint", 1}, {"ic_diamond", 15},
};

bool isPrize(int prize) { return prize >= 1 && prize <= PopupShowRewardShinu::kPrizeCount; }

engine::ActionInterval* easedMove(engine::ActionInterval* move) {
    return engine::EaseInOut::create(move, kEaseRate);
}

}  // namespace

// Prize n is entry n - 1, so prize 2 reads kPrizes[1]. Outside 1 to 5 the lookups give an empty
// name and 0 instead of reading past the table.
const char* PopupShowRewardShinu::prizeIcon(int prize) { return isPrize(prize) ? kPrizes[prize - 1].icon : ""; }

int PopupShowRewardShinu::prizeAmount(int prize) { return isPrize(prize) ? kPrizes[prize - 1].amount : 0; }

// The cases follow the order of kPrizes and must change with it, or the popup would show one item
// and credit another: prize 5 shows 15 of "ic_diamond" and calls addGem(15).
void PopupShowRewardShinu::creditPrize(int prize) {
    const int amount = prizeAmount(prize);
    switch (prize) {
        case 1: Commons::addTimeStop(amount); break;
        case 2: Commons::addBomb(amount); break;
        case 3: Commons::addImmortal(amount); break;
        case 4: Commons::addCheckPoint(amount); break;
        case 5: Commons::addGem(amount); break;
        default: break;
    }
}

PopupShowRewardShinu* PopupShowRewardShinu::create(int prize, Completion completion) {
    // Later code relies on this range, as the slot and the number of final steps come straight
    // from the prize. A refused prize drops the completion without running it.
    if (!isPrize(prize)) return nullptr;
    return engine::createAutoreleasedWith<PopupShowRewardShinu>(
        [&](PopupShowRewardShinu* popup) { return popup->init(prize, std::move(completion)); });
}

bool PopupShowRewardShinu::init(int prize, Completion completion) {
    // 1. A dark popup; nothing to snap yet.
    if (!BaseLayer::init(200.0f)) return false;
    _prize = prize;
    _completion = std::move(completion);
    _snapRequest = false;
    _snapPosition = engine::Vec2::ZERO;

    _parentNode = getChildByName(kParentName);
    _bar = _parentNode ? _parentNode->getChildByName(kBarName) : nullptr;
    // A description without the bar still spins and pays, over an empty node.
    if (!_bar) {
        _bar = engine::Node::create();
        addChild(_bar);
    }

    // 2. OK waits for the stop.
    _okButton = _parentNode ? _parentNode->getChildByName<BaseButton>(kOkButtonName) : nullptr;
    if (_okButton) {
        _okButton->setEnabled(false);
        _okButton->addClickEventListener([this](engine::Ref*) { take(); });
        if (engine::Label* title = _okButton->getTitleRenderer()) {
            title->setPositionY(title->getPositionY() - kOkTitleDrop);
            title->setTextColor(Utils::stringToColor4B(kOkTitleColour));
        }
    }

    // 3. and 4. The prizes between the landing glow and the highlight.
    placePrizes();

    // 5. Closing keeps the prize.
    if (_closeButton) _closeButton->addClickEventListener([this](engine::Ref*) { closeWithoutPrize(); });

    // 6. The spin.
    runHighlight();
    return true;
}

engine::Vec2 PopupShowRewardShinu::slotPosition(int prize) const {
    // With a bar 900 wide the centre is 450, so prize 1 sits at 450 - 340 = 110 and prize 5 at
    // 790. Without a bar the centre is 0 and the row runs from -340 to 340.
    const float centre = _bar ? _bar->getContentSize().width * 0.5f : 0.0f;
    // Prize 3 sits in the middle.
    return engine::Vec2(centre + kSlotSpacing * static_cast<float>(prize - 3), kSlotY);
}

engine::Node* PopupShowRewardShinu::createItem(const std::string& iconFrame, int amount, float iconScale) {
    engine::Node* item = engine::Node::create();
    if (engine::Sprite* square = engine::Sprite::create(kSlotImage)) item->addChild(square);
    if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFrame)) {
        icon->setScale(iconScale);
        item->addChild(icon);
    }
    if (engine::Label* text = engine::Label::createWithTTF("X" + std::to_string(amount), kFont, kAmountSize)) {
        text->enableOutline(Utils::stringToColor4B(kAmountOutline), kAmountOutlineWidth);
        text->setPosition(kAmountPosition);
        item->addChild(text);
    }
    return item;
}

void PopupShowRewardShinu::placePrizes() {
    _glow = engine::Sprite::create(kGlowImage);
    // An empty sprite replaces a missing picture, because the spin and its last step use the glow
    // and the highlight without testing them for null.
    if (!_glow) _glow = engine::Sprite::create();
    _glow->setName(kGlowName);
    _glow->setPosition(slotPosition(1));
    _glow->setVisible(false);
    _bar->addChild(_glow);

    for (int prize = 1; prize <= kPrizeCount; ++prize) {
        engine::Node* item = createItem(prizeIcon(prize), prizeAmount(prize), 1.0f);
        item->setPosition(slotPosition(prize));
        _bar->addChild(item);
    }

    _highlight = engine::Sprite::create(kHighlightImage);
    if (!_highlight) _highlight = engine::Sprite::create();
    _highlight->setName(kHighlightName);
    _highlight->setPosition(slotPosition(1));
    _bar->addChild(_highlight);
}

// A pass visits slots 2 to 5 in 0.1 s each, with three pauses of 0.05 s and a last one of 0.15 s,
// 0.7 s in all, then jumps back to slot 1. After three passes, prize - 1 further steps of 0.15 s
// lead to the drawn slot: prize 4 stops after 2.1 + 0.45 = 2.55 s, prize 1 right after the passes.
void PopupShowRewardShinu::runHighlight() {
    std::vector<engine::FiniteTimeAction*> steps;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int prize = 2; prize <= kPrizeCount; ++prize) {
            steps.push_back(easedMove(engine::MoveTo::create(kStepSeconds, slotPosition(prize))));
            steps.push_back(engine::DelayTime::create(prize < kPrizeCount ? kShortPause : kLastStepSeconds));
        }
        steps.push_back(engine::Place::create(slotPosition(1)));
    }
    for (int step = 1; step < _prize; ++step) {
        // These moves are relative, so they count on the Place above having put the highlight
        // exactly on slot 1.
        steps.push_back(easedMove(engine::MoveBy::create(kStepSeconds, engine::Vec2(kSlotSpacing, 0.0f))));
        steps.push_back(engine::DelayTime::create(kShortPause));
    }
    steps.push_back(engine::CallFunc::create([this] { stopHighlight(); }));
    _highlight->runAction(engine::Sequence::create(steps));
}

void PopupShowRewardShinu::stopHighlight() {
    if (_okButton) _okButton->setEnabled(true);
    _glow->setVisible(true);
    _glow->setPosition(_highlight->getPosition());
    // The next update puts the highlight on this spot once, keeping it aligned with the glow.
    _snapPosition = _glow->getPosition();
    // This is the spin's last step: the spin ends by itself once it returns. Stopping it from here
    // would take the running sequence away from under its own step.
    _snapRequest = true;
    _stopped = true;
}

void PopupShowRewardShinu::update(float dt) {
    BaseLayer::update(dt);
    if (!_snapRequest) return;
    if (engine::Node* highlight = findChildByName(kHighlightName)) highlight->setPosition(_snapPosition);
    _snapRequest = false;
}

// popLayer takes no target, so without this test a late press would remove whichever screen had
// come on top. An empty stack counts as not on top.
bool PopupShowRewardShinu::isOnTop() const {
    const BaseLayer* top = LayerManager::getInstance()->getTopLayer();
    return top && top->getName() == kSceneName;
}

void PopupShowRewardShinu::take() {
    // The pop releases the popup; what runs after it is held here.
    engine::RefPtr<PopupShowRewardShinu> self(this);
    if (isOnTop()) {
        // The credit comes before the event, so that a listener reading the wallet finds the new
        // amount.
        creditPrize(_prize);
        BroadcastEvent::getInstance()->postEvent(kRefreshEvent, engine::Value());
        LayerManager::getInstance()->popLayer();
    }
    // Moved out and cleared before it runs, so a second click finds no completion left to call.
    Completion completion = std::move(_completion);
    _completion = nullptr;
    if (completion) completion();
}

void PopupShowRewardShinu::closeWithoutPrize() {
    engine::RefPtr<PopupShowRewardShinu> self(this);
    if (isOnTop()) LayerManager::getInstance()->popLayer();
}

bool PopupShowRewardShinu::onBackPressed() {
    BaseLayer::onBackPressed();
    return true;
}
