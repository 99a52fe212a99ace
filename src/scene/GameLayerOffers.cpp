// The offers a stage makes for a rewarded video: two lives at the life item, an immortal at an
// ad-marked immortal item, the weapon offer (or two lives when both offered weapons are owned),
// and the lives the lose screen's retry brings, flown to the HUD.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/nodes/Label.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Text.h"
#include "src/core/LanguageManager.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/ShopManager.h"
#include "src/progression/SkinManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/PopupGetLife.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/shop/WeaponLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"

using engine::Value;

namespace {

constexpr const char* kVideoDelayKey = "delay_call_back";
constexpr float kVideoDelay = 0.25f;
constexpr const char* kWeaponOfferSetting = "show_weapon_popup";
constexpr const char* kWeaponRetrySetting = "show_weapon_popup_retry";
const char* const kOfferedWeapons[] = {"skin_shuriken_4", "skin_shuriken_5"};
constexpr float kSecondLineDrop = 45.0f;
constexpr float kSecondLineGrowth = 5.0f;

std::string localised(const std::string& id) { return LanguageManager::getInstance()->getString(id); }

void popIfOnTop(const char* sceneName) {
    LayerManager* stack = LayerManager::getInstance();
    const BaseLayer* top = stack->getTopLayer();
    if (top && top->getName() == sceneName) stack->popLayer();
}

void countWatchedVideo() {
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::WATCH_AD, {{"quantity", Value(1)}});
}

}  // namespace

// ---- two lives

void GameLayer::queueX2Life(bool twoLivesOffer) {
    // Run on a later tick; by then the scene may have left the stack (or gone but for this hold).
    engine::RefPtr<GameLayer> self(this);
    engine::Director::runOnEngineThread([self, twoLivesOffer] {
        if (self->isOnStack()) self->x2Life(twoLivesOffer);
    });
}

void GameLayer::pushLifeOffer(bool twoLivesOffer, bool countsWatchedVideo) {
    LayerManager* stack = LayerManager::getInstance();
    if (stack->getLayerByName(PopupGetLife::kSceneName)) return;
    // A second press while the video is out does nothing; a video that did not pay re-arms OK.
    auto pending = std::make_shared<bool>(false);
    PopupGetLife* popup = PopupGetLife::create(
        [this, pending, twoLivesOffer, countsWatchedVideo] {
            if (*pending) return;
            *pending = true;
            engine::RefPtr<GameLayer> self(this);
            corvane::admob::showRewarded(0, [self, pending, twoLivesOffer, countsWatchedVideo](bool earned) {
                *pending = false;
                if (!earned || !self->isOnStack()) return;
                Analytics::Event::watchVideo(self->_lives, 2, "2_life");
                popIfOnTop(PopupGetLife::kSceneName);
                if (countsWatchedVideo) countWatchedVideo();
                self->queueX2Life(twoLivesOffer);
            });
        },
        {});
    if (popup) stack->pushLayer(popup, true);
}

void GameLayer::adsLife() {
    // Reached from the life item's contact, inside the physics step: the screens change after it.
    // A hero touching it with two of its shapes in one step still gets one offer.
    runWhenUnlocked([this] { pushLifeOffer(true, false); });
}

// ---- an immortal for a video

void GameLayer::adsImmortal() {
    // 1. Until the offer is settled; the frame's refresh enables it again if the video fails.
    if (_btnImmortal) {
        _btnImmortal->setEnabled(false);
        _btnImmortal->setBright(true);
    }
    // 2.
    runWhenUnlocked([this] {
        DialogLayer* box = DialogLayer::create(
            localised("ads_immortal"),
            [this] {
                // 3. The box has gone by now.
                scheduleOnce(
                    [this](float) {
                        engine::RefPtr<GameLayer> self(this);
                        corvane::admob::showRewarded(0, [self](bool earned) {
                            if (earned && self->isOnStack()) self->giveVideoImmortal();
                        });
                    },
                    kVideoDelay, kVideoDelayKey);
            },
            nullptr, false);
        if (box) LayerManager::getInstance()->pushLayer(box, true);
    });
}

// ---- the weapon offer

void GameLayer::adsShuriken() {
    // 1. The offered weapons the player does not own yet.
    const std::vector<std::string>& owned = ShopManager::getInstance()->ownedPacks;
    std::vector<std::string> candidates;
    for (const char* weapon : kOfferedWeapons) {
        if (std::find(owned.begin(), owned.end(), weapon) == owned.end()) candidates.emplace_back(weapon);
    }
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // 2. Both owned: two lives instead, except on a weapon stage that is not a retry.
    if (candidates.empty()) {
        if (settings.getBoolForKey(kWeaponOfferSetting, false) && !settings.getBoolForKey(kWeaponRetrySetting, false)) {
            return;
        }
        settings.setBoolForKey(kWeaponRetrySetting, false);
        pushLifeOffer(false, true);
        return;
    }
    // 3.
    settings.setBoolForKey(kWeaponRetrySetting, false);
    const int last = static_cast<int>(candidates.size()) - 1;
    const std::string weapon = candidates[static_cast<std::size_t>(engine::RandomEngine::getInstance().randomInt(0, last))];
    // 4. The offer runs the completion after it has left the stack.
    engine::RefPtr<GameLayer> self(this);
    WeaponLayer* offer = WeaponLayer::create(SkinManager::getInstance()->getSkinShurikenByName(weapon), [self, weapon] {
        if (self->isOnStack()) self->handOverWeapon(weapon);
    });
    if (offer) LayerManager::getInstance()->pushLayer(offer, true);
}

void GameLayer::handOverWeapon(const std::string& weaponName) {
    Analytics::Event::watchVideo(0, 0, "weapon");
    if (DialogLayer* box = DialogLayer::create(localised("ready_use"), nullptr, nullptr, false)) {
        // A second, larger line under the message.
        auto* message = box->findChildByName<engine::ui::Text>("textMessage");
        engine::Label* line = message ? engine::Label::createWithTTF(localised("lets_go") + "!", "arial-bold.ttf",
                                                                     message->getFontSize() + kSecondLineGrowth)
                                      : nullptr;
        if (line && message->getParent()) {
            line->setTextColor(message->getTextColor());
            line->setPosition(message->getPosition() - engine::Vec2(0.0f, kSecondLineDrop));
            message->getParent()->addChild(line);
        }
        LayerManager::getInstance()->pushLayer(box, true);
    }
    if (PlayerPhysics* hero = getHeroPhysics()) hero->setSkinInfo(weaponName);
}

// ---- lives granted by another screen

void GameLayer::showAnimLife(const Value& lives) {
    const engine::ValueMap values = lives.getType() == Value::Type::MAP ? lives.asValueMap() : engine::ValueMap();
    const auto index = values.find("index");
    const auto showAndAdd = values.find("show_and_add");
    const int count = index != values.end() ? index->second.asInt() : 0;
    const bool add = showAndAdd != values.end() && showAndAdd->second.asBool();
    flyText("+" + std::to_string(count), _textLife, [this, count, add] {
        if (count <= 0 || !add) return;
        _lives += count;
        WidgetText::setString(_textLife, "x" + std::to_string(_lives));
        Analytics::Event::watchVideo(_lives, count, "2_life");
        countWatchedVideo();
    });
}
