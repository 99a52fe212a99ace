// How a run ends or goes on: the hero's death and revival, the checkpoints, the supporters a death
// brings in, the last chance and the lose screen, the end gate, the win and its screen, and the
// end-of-run report every end sends.

#include <cmath>
#include <utility>

#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/objects/PlayerPhysics.h"
#include "src/objects/PlayerState.h"
#include "src/progression/Commons.h"
#include "src/progression/QuestManager.h"
#include "src/progression/SkillManager.h"
#include "src/progression/SkinManager.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/scene/LastChanceLayerNew.h"
#include "src/scene/LoseLayer.h"
#include "src/scene/LuckyChestLayer.h"
#include "src/scene/WinLayer.h"
#include "src/services/Admob.h"
#include "src/services/Analytics.h"
#include "src/services/FireUtils.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/ui/WidgetText.h"
#include "src/world/ConfigComponent.h"
#include "src/world/EnemyManager.h"
#include "src/world/TestMapManager.h"

using engine::Value;
using engine::ValueMap;

namespace {

constexpr const char* kIndexPass = "index_pass";
constexpr const char* kRevivalGhostKey = "show_ads_ghost";
constexpr const char* kCheckPointGhostKey = "show_ads_life";
constexpr const char* kCheckPointGhostName = "ghost_2life_1";
constexpr const char* kRevivalGhostName = "ghost_2life_2";
constexpr const char* kSalvationGeishaName = "geisha_sal";
constexpr float kSupporterDelay = 1.0f;
constexpr float kTileSize = 32.0f;
constexpr float kLateDeathShare = 0.75f;   // of the way to the end gate: late deaths
constexpr float kNearEndShare = 0.7f;
constexpr int kImmortalGhostChance = 70;  // in 100
constexpr int kMaxImmortalsForGhost = 5;
constexpr int kMaxImmortalGhostsADay = 2;
constexpr int kGeishaGone = -99;
constexpr int kGoldPerReportUnit = 500;
// The lucky chest: sure after three wins in a row, one chance in two after two.
constexpr int kWinsBeforeSureChest = 3;
constexpr int kWinsBeforeCoinChest = 2;
constexpr int kChestGemsLeast = 10;
constexpr int kChestGemsMost = 30;
// Boss drops after a last chance paid with gems (immortals) or a video (gems), in percent.
constexpr int kRaisedBossItemChance = 10;
constexpr int kRaisedBossGemChance = 40;

engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }

std::string grouped(int amount) {
    std::string digits = std::to_string(amount);
    return Commons::convertString(digits);
}

// Every node of that name below the parent goes.
void removeAllNamed(engine::Node* parent, const char* name) {
    if (!parent) return;
    while (engine::Node* node = parent->findChildByName(name)) node->removeFromParent();
}

}  // namespace

// ---- death

void GameLayer::onPlayerDie() {
    // One death at a time: a second report of the same death takes nothing more.
    if (_heroDown) return;
    _heroDown = true;
    _deathAnswered = false;
    // 1. Where the hero fell, in tiles of 32 px.
    const float x = _heroNode ? _heroNode->getPositionX() : 0.0f;
    _deathTile = x > 0.0f ? static_cast<int>(std::lround(x / kTileSize)) : 0;
    Analytics::Event::playerDied(_deathTile);
    // 2. Until the controls come back with the revival.
    _boosterTimeLeft = 0.0f;
    if (PlayerPhysics* hero = getHeroPhysics()) hero->setEnabled(false);
    // 3. Deaths late in the stage call the ghost; one earlier starts the count again.
    const bool late = _hasEndPoint && x >= kLateDeathShare * _endPoint.x;
    if (late) {
        if (_ghostDeathCount == -1) {
            if (engine::Node* ghost = _mapNode ? _mapNode->getChildByName(kGhostImmortalName) : nullptr) {
                runWhenUnlocked([ghost = engine::RefPtr<engine::Node>(ghost)] { ghost->removeFromParent(); });
            }
        } else if (_ghostDeathCount <= 1) {
            ++_ghostDeathCount;
        }
    } else if (_ghostDeathCount != -1) {
        _ghostDeathCount = 0;
    }
    // 4. Deaths near the end, or with two tokens, call the geisha.
    const bool nearEnd = _hasEndPoint && x >= kNearEndShare * _endPoint.x;
    if ((nearEnd || _tokens == 2) && _lives >= 1 && _geishaCount != kGeishaGone) ++_geishaCount;
    // 5.
    --_lives;
    WidgetText::setString(_textLife, "x" + std::to_string(_lives));
    // 6.
    showControlButtons(false);
    if (_bossHpBackground) _bossHpBackground->setVisible(false);
    if (_bossHpBar) _bossHpBar->setVisible(false);
    // 7.-8.
    ++_deaths;
    QuestManager::getInstance()->addQuestProgress(QuestTargetType::DIE, {{"quantity", Value(1)}});
}

void GameLayer::onPlayerEndAnimDie() {
    // Once per death, and only for a death the scene took.
    if (!_heroDown || _deathAnswered) return;
    _deathAnswered = true;
    if (_lives < 1) {
        // Shown or not, the interstitial leads on to what the lost lives bring.
        engine::RefPtr<GameLayer> self(this);
        corvane::admob::showInterstitial(
            0,
            [self](bool) {
                if (!self->hearsBroadcasts()) return;
                self->loseStage();
            },
            false);
        return;
    }
    playerRevive();
    // The weapon offer for a player hit for the first time, once ever.
    if (settings().getBoolForKey("is_first_weapon", true) && settings().getBoolForKey("attack_by_enemy", false) &&
        !corvane::admob::isWeakDevice()) {
        settings().setBoolForKey("is_first_weapon", false);
        adsShuriken();
    }
}

// ---- revival

void GameLayer::playerRevive() {
    _heroDown = false;
    _deathAnswered = false;
    // 1. At the revival point, facing right.
    if (engine::Node* hero = getHero()) {
        if (auto* state = hero->getComponent<PlayerState>(StateComponent::kName)) state->playerRevive(_revivePoint);
    }
    if (PlayerPhysics* physics = getHeroPhysics()) {
        physics->setFaceDirection(true);
        physics->revived = true;
    }
    // 2. A ghost after two late deaths, for a hero that revives at a checkpoint.
    if (_ghostDeathCount == 2 && !_ghostBroughtIn && _spawnPoint.x < _revivePoint.x) {
        int draw = -1;
        if (Commons::getImmortal() <= kMaxImmortalsForGhost &&
            settings().getIntegerForKey("immortal_receive_day", 0) <= kMaxImmortalGhostsADay) {
            draw = engine::RandomEngine::getInstance().randomInt(1, 100);
        }
        ValueMap properties{{"x", Value(_revivePoint.x)}, {"y", Value(_revivePoint.y)}};
        if (draw >= 1 && draw <= kImmortalGhostChance) {
            properties["immortal"] = Value(true);
            scheduleOnce([this, properties](float) { bringInRevivalGhost(properties); }, kSupporterDelay,
                         kRevivalGhostKey);
        } else if (!_twoLivesOfferTaken) {
            scheduleOnce([this, properties](float) { bringInRevivalGhost(properties); }, kSupporterDelay,
                         kRevivalGhostKey);
        }
        if (_geishaCount != kGeishaGone) _geishaCount = 2;
        return;
    }
    // 3. Otherwise the geisha after repeated late deaths.
    if (_geishaCount != 3) return;
    _geishaCount = kGeishaGone;
    const ValueMap properties{{"x", Value(_revivePoint.x + 10.0f)}, {"y", Value(_revivePoint.y)}, {"inspirit", Value(false)}};
    runWhenUnlocked([this, properties] {
        if (!_mapNode) return;
        if (engine::Node* geisha = EnemyManager::getInstance()->newEnemy(properties, kGeishaType)) {
            geisha->setName(kSalvationGeishaName);
            _mapNode->addChild(geisha, kEnemyZOrder);
        }
        removeAllNamed(_mapNode, kRevivalGhostName);
        removeAllNamed(_mapNode, kCheckPointGhostName);
    });
}

void GameLayer::bringInRevivalGhost(const ValueMap& properties) {
    runWhenUnlocked([this, properties] {
        if (!_mapNode) return;
        removeAllNamed(_mapNode, kCheckPointGhostName);
        removeAllNamed(_mapNode, kSalvationGeishaName);
        if (engine::Node* ghost = EnemyManager::getInstance()->newEnemy(properties, kGhostType)) {
            _mapNode->addChild(ghost, kEnemyZOrder);
            ghost->setName(kRevivalGhostName);
        }
        _ghostBroughtIn = true;
    });
}

// ---- checkpoints

void GameLayer::onCheckPoint(const Value& point) {
    // 1.
    _revivePoint = ConfigComponent::pointFromValue(point);
    // 2. The two-lives ghost at the last checkpoint of the map, for a hero short of lives.
    if (!_hasCheckPoint || _revivePoint.x < _lastCheckPointPoint.x || _lives > 2 || corvane::admob::isWeakDevice() ||
        _twoLivesOfferTaken || _ghostBroughtIn) {
        return;
    }
    scheduleOnce(
        [this](float) {
            runWhenUnlocked([this] {
                // Touching the last checkpoint again brings no second ghost.
                if (!_mapNode || _mapNode->findChildByName(kCheckPointGhostName)) return;
                removeAllNamed(_mapNode, kRevivalGhostName);
                removeAllNamed(_mapNode, kSalvationGeishaName);
                const ValueMap properties{{"x", Value(_lastCheckPointPoint.x)}, {"y", Value(_lastCheckPointPoint.y)}};
                if (engine::Node* ghost = EnemyManager::getInstance()->newEnemy(properties, kGhostType)) {
                    _mapNode->addChild(ghost, kEnemyZOrder);
                    ghost->setName(kCheckPointGhostName);
                }
            });
        },
        kSupporterDelay, kCheckPointGhostKey);
}

// ---- lives gone

void GameLayer::loseStage() {
    if (_runEnded) return;
    // 1. The last chance while the run has one.
    if (_lastChanceCount > 0) {
        const int index = _lastChanceCount;
        runWhenUnlocked([index] {
            if (LastChanceLayerNew* offer = LastChanceLayerNew::create(index, 0)) {
                LayerManager::getInstance()->pushLayer(offer, true);
            }
        });
        return;
    }
    // 2.
    showLoseScreen();
}

void GameLayer::showLoseScreen() {
    if (_runEnded) return;
    _runEnded = true;
    settings().setIntegerForKey(kIndexPass, 0);
    sendEndGameAnalytics(false);
    const int kills = _kills, gold = _gold, deaths = _deaths, gems = _gems;
    runWhenUnlocked([kills, gold, deaths, gems] {
        if (LoseLayer* lose = LoseLayer::create(kills, gold, deaths, gems)) {
            LayerManager::getInstance()->pushLayer(lose, true);
        }
    });
}

void GameLayer::onPlayerLastChance(const Value& choice) {
    // An answer only to the offer of a hero that is down.
    if (!_heroDown || _runEnded) return;
    const ValueMap values = choice.getType() == Value::Type::MAP ? choice.asValueMap() : ValueMap();
    auto number = [&values](const char* key) {
        auto found = values.find(key);
        return found != values.end() ? found->second.asInt() : 0;
    };
    // 1.
    const int lives = number("lives");
    _lastChanceType = number("type");
    // 2. Refused, or no last chance left.
    if (lives < 1 || _lastChanceCount < 1) {
        showLoseScreen();
        return;
    }
    // 3. The run goes on: it is reported as an attempt that ended.
    sendEndGameAnalytics(false);
    showControlButtons(false);
    _lives = lives;
    WidgetText::setString(_textLife, "x" + std::to_string(_lives));
    playerRevive();
    geishaPack();
    --_lastChanceCount;
    WidgetText::setString(_textGold, grouped(Commons::getCurrentGold()));
    WidgetText::setString(_textDiamond, grouped(Commons::getCurrentGem()));
    // Paid with gems or a video: better boss drops for the rest of the stage.
    if (PlayerPhysics* hero = _heroPhysics) {
        if (_lastChanceType == LastChanceLayerNew::GEMS) hero->bossItemChance = kRaisedBossItemChance;
        if (_lastChanceType == LastChanceLayerNew::VIDEO) hero->bossGemChance = kRaisedBossGemChance;
    }
}

// ---- the end gate, tokens and the restart report

void GameLayer::onPlayerEndGame(const Value& halfWidth) {
    showControlButtons(false);
    const float half = halfWidth.asFloat();
    // Posted from inside a contact: the hero's end waits for the end of the physics step.
    runWhenUnlocked([this, half] {
        if (PlayerPhysics* hero = getHeroPhysics()) hero->hitEndGame(half);
    });
}

void GameLayer::onReciveToken() {
    ++_tokens;
    settings().setIntegerForKey("amount_token", _tokens);
    WidgetText::setString(_textToken, std::to_string(_tokens));
}

void GameLayer::sendResetGameAnalytics() { Analytics::Event::restartLevel(_lives); }

// ---- the win

void GameLayer::winStage() {
    // 1. Cleared even for a win that does not count, or the frame would ask again.
    _bossGoldReceived = _bossGemReceived = _bossWeaponReceived = _bossImmortalReceived = _bossCheckPointReceived =
        false;
    // One end per scene: a second victory, or one after the lose screen, changes nothing.
    if (_runEnded) return;
    _runEnded = true;
    // 2.-5.
    sendEndGameAnalytics(true);
    showControlButtons(false);
    const int wins = settings().getIntegerForKey(kIndexPass, 0);
    settings().setIntegerForKey(kIndexPass, wins + 1);
    // A boss stage that is won owes nothing to the next launch.
    settings().setIntegerForKey("map_kill_boss", -1);
    // 6.-7. From the third win in a row, a chest for a video before the win screen.
    const int coin = engine::RandomEngine::getInstance().randomInt(0, 1);
    const bool chestDue = wins >= kWinsBeforeSureChest || (wins == kWinsBeforeCoinChest && coin == 1);
    if (chestDue && corvane::admob::hasRewarded(0) && !corvane::admob::isWeakDevice()) {
        offerLuckyChest();
        return;
    }
    // 8.
    showWinScreen();
}

void GameLayer::offerLuckyChest() {
    pause();
    if (_btnBoosterQuickly) _btnBoosterQuickly->setVisible(false);
    if (_textBoosterQuickly) _textBoosterQuickly->setVisible(false);
    settings().setIntegerForKey(kIndexPass, 0);
    if (_btnPause) _btnPause->setEnabled(false);
    const int gems = engine::RandomEngine::getInstance().randomInt(kChestGemsLeast, kChestGemsMost);
    engine::RefPtr<GameLayer> self(this);
    // Opened or not, the chest hands over to the win screen with the wallet's gems shown.
    auto toWinScreen = [self] {
        WidgetText::setString(self->_textDiamond, grouped(Commons::getCurrentGem()));
        self->showWinScreen();
    };
    runWhenUnlocked([self, gems, toWinScreen] {
        LuckyChestLayer* chest = LuckyChestLayer::create(
            [self, gems] {
                self->_gems += gems;
                Commons::addGem(gems);
            },
            toWinScreen, toWinScreen, gems);
        if (chest) {
            LayerManager::getInstance()->pushLayer(chest, true);
        } else {
            self->showWinScreen();
        }
    });
}

void GameLayer::showWinScreen() {
    const int tokens = _tokens, kills = _kills, gold = _gold, deaths = _deaths, gems = _gems,
              immortals = _immortals, checkPoints = _checkPoints;
    const bool hard = _hardMode;
    runWhenUnlocked([=] {
        if (WinLayer* win = WinLayer::create(tokens, kills, gold, deaths, gems, immortals, checkPoints, hard)) {
            LayerManager::getInstance()->pushLayer(win, true);
        }
    });
}

// ---- the end-of-run report

void GameLayer::sendEndGameAnalytics(bool win) {
    // 1.
    const SkillManager* skills = SkillManager::getInstance();
    const int invisibleLevel = skills->getSkillLevel(SkillType::INVISIBLE);
    const int dashLevel = skills->getSkillLevel(SkillType::DASH);
    const int weaponLevel = skills->getSkillLevel(SkillType::WEAPON);
    const int characterLevel = skills->getSkillLevel(SkillType::CHARACTER);
    // 2. A stage played again after its win counts one replay, once per scene.
    StageManager* stages = StageManager::getInstance();
    StageData record = stages->getCurrentStageData();
    if (!_replayCounted) {
        bool changed = false;
        if (_hardMode && record.isFinishedHardCore) {
            ++record.countRePlayHardCore;
            changed = true;
        } else if (!_hardMode && record.isFinished) {
            ++record.countRePlay;
            changed = true;
        }
        if (changed) {
            _replayCounted = true;
            stages->setCurrentStageData(record, false);
        }
    }
    // 3.
    SkinManager* skins = SkinManager::getInstance();
    FireUtils::ParameterList parameters{
        {"level", Analytics::Property::getCurrentLevel()},
        {"level_up_new_save", record.countRePlay},
        {"level_up_new_save_hardcore", record.countRePlayHardCore},
        {"level_up_highest_level", Analytics::Property::getHighestLevel()},
        {"level_up_value", win ? 1 : 0},
        {"level_up_play_time", static_cast<int>(_playTime)},
        {"level_up_character_name", skins->getCurrentSkinCharacter()},
        {"level_up_shuriken_name", skins->getCurrentSkinShuriken().name},
        {"level_up_action", _lastChanceType},
        {"level_up_kills", _kills},
        {"level_up_scrolls", _tokens},
        {"level_up_slashes", _dashUses},
        {"level_up_invisible", _invisibleUses},
        {"level_up_golds_before_level", _goldMirror / kGoldPerReportUnit},
        {"level_up_golds", _gold / kGoldPerReportUnit},
        {"level_up_all_golds", Commons::getCurrentGold() / kGoldPerReportUnit},
        {"level_up_dies", _deaths},
        {"level_up_finished_location", _deathTile},
        {"level_up_invisible_skill_level", invisibleLevel},
        {"level_up_slash_skill_level", dashLevel},
        {"level_up_shuriken_skill_level", weaponLevel},
        {"level_up_character_skill_level", characterLevel},
    };
    // 4.-5.
    const char* name = "level_up";
    if (stages->_isTestMap) {
        parameters.emplace_back("level_up_test_map_version", TestMapManager::getInstance()->getVersion());
        name = "level_up_test";
    }
    FireUtils::Analytics::logEvent(name, parameters);
}
