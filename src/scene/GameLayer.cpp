#include "src/scene/GameLayer.h"

#include <algorithm>
#include <utility>

#include "engine/nodes/Creation.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/objects/PlayerPhysics.h"
#include "src/progression/Commons.h"
#include "src/progression/StageManager.h"
#include "src/progression/ValueFields.h"
#include "src/scene/PauseLayer.h"
#include "src/scene/TutorialNode.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/world/BaseComponent.h"
#include "src/world/EnemyManager.h"
#include "src/world/GamePhysicsWorld.h"
#include "src/world/TiledLayer.h"

using engine::Value;

GameLayer* GameLayer::create() {
    return engine::createAutoreleasedWith<GameLayer>([](GameLayer* scene) { return scene->init(); });
}

GameLayer::GameLayer() {
    // 1. The stages whose (zone + 1) × 100 + (stage + 1) offers a weapon.
    _weaponOfferStages = {106, 205, 206, 306, 307, 502, 504, 507};
    // 2. No hero is the enemies' target until this stage's hero exists.
    EnemyManager::getInstance()->setTarget(nullptr);
    // 3.
    subscribe();
    // 4. The tokens of the run.
    engine::UserDefault::getInstance().setIntegerForKey("amount_token", 0);
    // 5. No time stop is running.
    Commons::setTimeDelayEnemy(0.0f);
}

GameLayer::~GameLayer() {
    // Nothing may reach the scene while it goes.
    BroadcastEvent::getInstance()->removeListener(this);
    // The next stage is built before this one goes: its hero stays the enemies' target.
    EnemyManager* enemies = EnemyManager::getInstance();
    if (_heroNode && enemies->_target == _heroNode.get()) enemies->setTarget(nullptr);
    // The stage manager's list of this stage's layers (less those a wall took) goes with the stage.
    auto& layers = StageManager::getInstance()->_tileLayers;
    const auto ours = [this](const engine::RefPtr<TiledLayer>& layer) {
        return std::find(_tileLayers.begin(), _tileLayers.end(), layer) != _tileLayers.end();
    };
    if (!_tileLayers.empty() && std::all_of(layers.begin(), layers.end(), ours)) layers.clear();
    // Every component lets go of the world before the world goes.
    removeAllChildren();
    _heroNode = nullptr;
    _physicsWorld.reset();
}

void GameLayer::subscribe() {
    listen("check_point", [this](const Value& value) { onCheckPoint(value); });
    listen("player_die", [this](const Value&) { onPlayerDie(); });
    listen("enemy_die", [this](const Value&) { onEnemyDie(); });
    listen("player_end_anim_die", [this](const Value&) { onPlayerEndAnimDie(); });
    listen("show_control", [this](const Value& value) { onShowControlButtons(value); });
    listen("end_point", [this](const Value& value) { onPlayerEndGame(value); });
    listen("victory", [this](const Value&) { winStage(); });
    listen("drop_gold", [this](const Value& value) { onReciveGold(value); });
    listen("drop_gem", [this](const Value& value) { onReciveDiamond(value); });
    listen("drop_gold_shop", [this](const Value& value) { onReciveGoldShop(value); });
    listen("drop_gem_shop", [this](const Value& value) { onReciveDiamondShop(value); });
    listen("drop_immortal", [this](const Value& value) { onReciveImmortal(value); });
    listen("drop_checkpoint", [this](const Value& value) { onReciveCheckPoint(value); });
    listen("recive_token", [this](const Value&) { onReciveToken(); });
    listen("last_chance", [this](const Value& value) { onPlayerLastChance(value); });
    listen("update_btn_invisible", [this](const Value& value) { onUpdateButtonInvisible(value); });
    listen("update_btn_use_time_stop", [this](const Value& value) { onUpdateButtonUseTimeStop(value); });
    listen("show_boss_hp", [this](const Value& value) { onShowBossHpBar(value); });
    listen("update_boss_hp", [this](const Value& value) { onUpdateBossHp(value); });
    listen("reset_game", [this](const Value&) { sendResetGameAnalytics(); });
    listen("remove_dash_cd", [this](const Value&) { onRemoveDashButtonCooldown(); });
    listen("remove_invisible_cd", [this](const Value&) { onRemoveInvisibleButtonCooldown(); });
    listen("show_popup_immortal", [this](const Value& value) { adsGhost("", value); });
    listen("show_icon_life", [this](const Value&) { adsLife(); });
    listen("show_anim_life", [this](const Value& value) { showAnimLife(value); });
    listen("show_popup_geisha", [this](const Value&) { geishaPack(); });
    listen("disable_button_checkpoint", [this](const Value& value) { disableBtnCheckPoint(value); });
    listen("disable_button_timestop", [this](const Value& value) { disableBtnTimeStop(value); });
    listen("skill_vibrate", [this](const Value& value) { vibrateScreen(value); });
    listen("recei_gold", [this](const Value&) { receiGold(); });
    listen("recei_gem", [this](const Value&) { receiGem(); });
    listen("recei_weapon", [this](const Value&) { receiWeapon(); });
    listen("recei_immortal", [this](const Value&) { receiImmortal(); });
    listen("recei_check_point", [this](const Value&) { receiCheckPoint(); });
    listen("diable_btn_pause", [this](const Value&) { disableBtnPause(); });
    listen("ads_immortal", [this](const Value&) { adsImmortal(); });
}

void GameLayer::listen(const char* event, std::function<void(const Value&)> handler) {
    BroadcastEvent::getInstance()->addListener(
        event,
        [this, handler = std::move(handler)](const std::string&, const Value& payload) {
            if (hearsBroadcasts()) handler(payload);
        },
        this);
}

bool GameLayer::hearsBroadcasts() const {
    return !_enteredOnce || LayerManager::getInstance()->contains(this);
}

void GameLayer::runWhenUnlocked(std::function<void()> change) {
    if (!change) return;
    if (_physicsWorld) {
        _physicsWorld->runWhenUnlocked(this, std::move(change));
    } else {
        change();
    }
}

void GameLayer::onEnter() {
    BaseLayer::onEnter();
    _enteredOnce = true;
    // The one-time initialisation of everything the build made, once the whole stage exists.
    // Coming back from a popup enters the scene again: that must not end another build's wait.
    if (_mapInitPending) {
        _mapInitPending = false;
        BaseComponent::endMapInit();
    }
}

// ---- reading the stage

int GameLayer::getStageCode() {
    const StageManager* stages = StageManager::getInstance();
    return static_cast<int>(stages->_zone * 100 + stages->_stage);
}

engine::Node* GameLayer::getHero() const {
    if (!_heroNode || !_mapNode || _heroNode->getParent() != _mapNode) return nullptr;
    return _heroNode.get();
}

PlayerPhysics* GameLayer::getHeroPhysics() const { return getHero() ? _heroPhysics : nullptr; }

// ---- the frame

void GameLayer::update(float dt) {
    forgetHeroOffTheMap();
    // 1. The boss's rewards are all in: the stage is won and nothing else happens this frame.
    if (allBossDropsReceived()) {
        recordBossFirstKill();
        winStage();
        return;
    }
    // 2.
    BaseLayer::update(dt);
    // 3.
    if (_physicsWorld) _physicsWorld->update(dt);
    // 4. The wallet as it stands after the step.
    const int gold = Commons::getCurrentGold();
    const int gem = Commons::getCurrentGem();
    // 5.
    PlayerPhysics* hero = getHeroPhysics();
    updateTimeIcon(dt, hero && hero->isPlayerDie());
    // 6.
    bringInGeisha();
    // 7.
    _playTime += dt;
    // 8.
    refreshItemButtons(gold, gem);
}

void GameLayer::forgetHeroOffTheMap() {
    if (!_heroNode || _heroNode->getParent() == _mapNode) return;
    // A hero taken off the map is gone: nothing of the stage may go on holding or aiming at it.
    EnemyManager* enemies = EnemyManager::getInstance();
    if (enemies->_target == _heroNode.get()) enemies->setTarget(nullptr);
    _heroPhysics = nullptr;
    _heroConfig = nullptr;
    _heroNode = nullptr;
}

bool GameLayer::allBossDropsReceived() const {
    return _bossGoldReceived && _bossGemReceived && _bossWeaponReceived && _bossImmortalReceived &&
           _bossCheckPointReceived;
}

void GameLayer::recordBossFirstKill() {
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    const std::string flag = settings.getStringForKey("name_boss_killed", "");
    if (!flag.empty() && !settings.getBoolForKey(flag, false)) settings.setBoolForKey(flag, true);
}

void GameLayer::bringInGeisha() {
    engine::Node* hero = getHero();
    // Without a hero or an end gate there is no way to the end to measure.
    if (!hero || !_hasEndPoint || !_mapNode) return;
    if (hero->getPositionX() < kGeishaShare * _endPoint.x || _geishaCount == -99 || _lives != 2 || _tokens != 3) {
        return;
    }
    _geishaCount = -99;
    const engine::ValueMap properties{{"x", Value(_endPoint.x - kGeishaOffsetX)},
                                      {"y", Value(_endPoint.y)},
                                      {"inspirit", Value(true)}};
    if (engine::Node* geisha = EnemyManager::getInstance()->newEnemy(properties, kGeishaType)) {
        geisha->setName(kGeishaInspiritName);
        _mapNode->addChild(geisha, kEnemyZOrder);
    }
    // An offer the ghost made earlier in the stage goes away.
    if (engine::Node* ghost = _mapNode->findChildByName(kGhostImmortalName)) ghost->removeFromParent();
}

// ---- the back key

bool GameLayer::onBackPressed() {
    // A tutorial over the stage waits for its own touch: a pause popup under it would resume the
    // stage beneath the tutorial when it closes.
    if (TutorialNode::findOn(this)) return true;
    // 1. A button was pressed a moment ago.
    if (!Commons::getEnableButton()) return true;
    // 2. No pause in this fight any more.
    if (!_btnPause || !_btnPause->isVisible()) return true;
    // 3. A reward shown over the won stage gives way to the win screen.
    if (engine::Node* reward = findChildByName(kRewardLayerName)) {
        reward->removeFromParent();
        scheduleOnce([this](float) { showWinScreen(); }, kWinDelaySeconds, kWinDelayKey);
        return true;
    }
    // 4. The stage stops while the pause popup is on top.
    if (PauseLayer* pause = PauseLayer::create()) LayerManager::getInstance()->pushLayer(pause, true);
    return true;
}
