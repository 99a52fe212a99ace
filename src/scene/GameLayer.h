#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class LayerColor;
class Node;
class ProgressTimer;
class Sprite;
namespace ui {
class Button;
class Widget;
}  // namespace ui
}  // namespace engine

class BaseButton;
class FollowNodeLayer;
class GamePhysicsWorld;
class PlayerConfig;
class PlayerPhysics;
class TiledLayer;
class TiledMapInfo;

// The scene of one stage (scene name "Game"). A stage is always played in a freshly built scene:
// a start, a retry and a next stage each build a new one, which the caller makes the only screen.
//
// The build: the camera layer with the map node, the physics world, the HUD and its controls,
// the tile layers with the two boundary walls, every map object through the level-object and
// enemy factories, the hero on the spawn point and the stage's effects (snow, the lightning of
// hard mode, the last boss's dust). Each frame it steps the physics world, which only it steps,
// and runs the stage's own rules. The hero's and the level's objects talk to it only through the
// string-keyed event bus; its controls talk to the hero only through the id-keyed bus.
//
// Once the scene has left the screen stack it ignores every broadcast: it outlives its
// replacement by a frame, and the new scene may be told things right after it is built.
class GameLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Game";

    // ---- map objects
    static constexpr int kLastObjectType = 99;
    static constexpr int kFirstEnemyType = 100;
    static constexpr int kLastEnemyType = 299;
    static constexpr int kEndGateType = 3;
    static constexpr int kCheckPointType = 2;
    static constexpr int kGroundType = 0;
    static constexpr int kSpawnType = 10000;
    static constexpr int kTutorialType = 20000;
    static constexpr int kGeishaType = 111;
    static constexpr int kGhostType = 112;
    static constexpr int kEnemyZOrder = 1000;
    static constexpr int kHeroZOrder = 10001;
    // The boundary walls are measured in 32 px tiles whatever the map's own tile size.
    static constexpr float kWallTile = 32.0f;

    // ---- stage rules
    static constexpr int kStartLastChanceCount = 5;
    static constexpr float kGeishaShare = 0.75f;   // of the way to the end gate
    static constexpr float kGeishaOffsetX = 225.0f;  // the geisha waits this far before the gate
    static constexpr float kHeroLookAhead = 15.0f;   // percent of the window width

    // ---- timers and node names
    static constexpr const char* kWeaponOfferKey = "showPopup";
    static constexpr const char* kSnowKey = "update_snow";
    static constexpr const char* kBossDustKey = "update_pos";
    static constexpr const char* kSnowFrame = "img_snow";
    static constexpr const char* kLightningSkeleton = "lightning";
    static constexpr const char* kBossDustFile = "particles/bg_boss04.plist";
    static constexpr const char* kGeishaInspiritName = "geisha_inspirit";
    static constexpr const char* kGhostImmortalName = "ghost_immortal";
    static constexpr int kShakeTag = 1001;
    // Named by nothing in this game: the back key's step for it stays, and never fires.
    static constexpr const char* kRewardLayerName = "reward_layer";
    static constexpr const char* kWinDelayKey = "delay_win";
    static constexpr float kWinDelaySeconds = 0.5f;

    // The stage as the scene's callers make it: constructed, then built; null when the build fails.
    static GameLayer* create();

    GameLayer();
    ~GameLayer() override;

    // ---- the screen
    bool init() override;
    using BaseLayer::init;
    void update(float dt) override;
    void onEnter() override;
    bool onBackPressed() override;
    std::string getSceneName() const override { return kSceneName; }
    bool isBannerEnabled() const override { return false; }

    // ---- steps of the build
    virtual void initPhysicsWorld();
    virtual void initTouchListener();
    virtual void initMap();
    virtual void initUI();
    // One map object: by its "type" to the level-object factory, the enemy factory, the hero's
    // spawn point or a tutorial trigger. The offset moves it when it is not (0, 0).
    virtual void newTileMapObject(const engine::ValueMap& properties, int zOrder, const engine::Vec2& offset);

    // ---- handlers of the broadcast events (slot order)
    virtual void onCheckPoint(const engine::Value& point);
    virtual void onPlayerEndAnimDie();
    virtual void onPlayerDie();
    virtual void onEnemyDie();
    virtual void onShowControlButtons(const engine::Value& visible);
    virtual void onPlayerEndGame(const engine::Value& halfWidth);
    virtual void onReciveGold(const engine::Value& amount);
    virtual void onReciveGoldShop(const engine::Value& amount);
    virtual void onReciveDiamond(const engine::Value& amount);
    virtual void onReciveDiamondShop(const engine::Value& amount);
    virtual void onReciveImmortal(const engine::Value& amount);
    virtual void onReciveCheckPoint(const engine::Value& amount);
    virtual void onUpdateButtonInvisible(const engine::Value& value);
    virtual void onUpdateButtonUseTimeStop(const engine::Value& value);
    virtual void onReciveToken();
    virtual void onPlayerLastChance(const engine::Value& choice);
    virtual void onShowBossHpBar(const engine::Value& visible);
    virtual void onUpdateBossHp(const engine::Value& fraction);
    virtual void onRemoveDashButtonCooldown();
    virtual void onRemoveInvisibleButtonCooldown();

    void winStage();
    void sendResetGameAnalytics();
    void adsGhost(const std::string& name, const engine::Value& offer);
    void adsLife();
    void showAnimLife(const engine::Value& lives);
    void geishaPack();
    void disableBtnCheckPoint(const engine::Value& blocked);
    void disableBtnTimeStop(const engine::Value& blocked);
    void vibrateScreen(const engine::Value& stop);
    void receiGold();
    void receiGem();
    void receiWeapon();
    void receiImmortal();
    void receiCheckPoint();
    void disableBtnPause();
    void adsImmortal();

    // ---- the run (filled in by the death, win and offer rules)
    void initPlayer();
    void playerRevive();
    void loseStage();
    void sendEndGameAnalytics(bool win);
    void adsShuriken();
    // "+2" flies to the lives text, then two lives are added (and, for the ghost's or the life
    // item's offer, no more two-lives ghosts come).
    void x2Life(bool twoLivesOffer);
    // x2Life on a later engine tick, and only while this scene is still on the stack.
    void queueX2Life(bool twoLivesOffer);

    // ---- HUD and controls
    // A hidden reverse radial overlay named "cooldown" from the button's "_cd.png" image; null
    // without a button or any cooldown image.
    engine::ProgressTimer* newCooldown(engine::ui::Button* button);
    // Starts the button's cooldown; false while it still cools, while the hero is removed or
    // stunned, or without a button. A cooldown of 0 s or less shows nothing and is always ready.
    bool showCooldown(float seconds, engine::ui::Button* button);
    void removeCooldown(engine::ui::Button* button);
    void showControlButtons(bool visible);
    // The pause button's action: the pause popup over the stopped stage.
    void pauseGame();
    // The timed-item icons and the item buttons of every frame.
    void updateTimeIcon(float dt, bool reset);
    void refreshItemButtons(int gold, int gem);
    void updatePosIcon(int index);
    // The clicks of the item buttons and of the bomb button.
    void onImmortalClicked();
    void onCheckPointClicked();
    void onTimeStopClicked();
    void onBoosterClicked();
    void onBombClicked();
    // One use of an item (1 immortal, 2 checkpoint, 3 time stop, 4 booster, 5 bomb) at a tile column.
    void sendUseItemSupport(int type, int location);
    // The HUD's counts brought level with the wallet after it changed elsewhere: each counts its
    // text from the scene's copy to the wallet's value, then runs the completion (may be empty).
    void animTextGold(std::function<void()> completion);
    void animTextGem(std::function<void()> completion);
    void animTextCheckPoint(std::function<void()> completion);
    void animTextImmortal(std::function<void()> completion);
    void animTextTimeStop(std::function<void()> completion);
    void animTextBooster(std::function<void()> completion);
    void animTextBoom(std::function<void()> completion);
    // A pick-up or shop credit of gold or gems: the wallet takes it by its own rule (nothing of an
    // amount that would pass 2147483647) and the scene's copy grows by what the wallet took.
    void creditGold(int amount);
    void creditGems(int amount);

    // ---- reading the stage
    // Zone × 100 + stage, both counted from 0.
    static int getStageCode();
    // The hero while it is on the map; null before the spawn point is met and once it has left.
    engine::Node* getHero() const;
    PlayerPhysics* getHeroPhysics() const;
    GamePhysicsWorld* getPhysicsWorld() const { return _physicsWorld.get(); }
    // Runs a change of the world or of the screens now, or after the physics step that is running
    // (a handler reached from a contact callback), holding the scene until then.
    void runWhenUnlocked(std::function<void()> change);
    // False once the scene has left the screen stack (after having been on it).
    bool hearsBroadcasts() const;

    // ---- the scene (the scene graph owns the nodes; the scene owns the world)
    std::unique_ptr<GamePhysicsWorld> _physicsWorld;
    FollowNodeLayer* _followLayer = nullptr;
    engine::Node* _mapNode = nullptr;
    engine::RefPtr<engine::Node> _heroNode;
    PlayerPhysics* _heroPhysics = nullptr;
    PlayerConfig* _heroConfig = nullptr;
    engine::Size _winSize;
    // The built tile layers, handed to the stage manager as the current stage's. Held: a broken
    // wall takes its layer off the map.
    std::vector<engine::RefPtr<TiledLayer>> _tileLayers;

    // ---- points of the map, in the map node's space
    engine::Vec2 _spawnPoint;
    engine::Vec2 _revivePoint;
    engine::Vec2 _lastCheckPointPoint;
    engine::Vec2 _endPoint;
    bool _hasEndPoint = false;
    bool _hasCheckPoint = false;

    // ---- run counters
    int _lives = 0;
    int _lastChanceCount = kStartLastChanceCount;
    int _lastChanceType = 0;
    int _tokens = 0;
    int _kills = 0;
    int _gold = 0;
    int _gems = 0;
    int _immortals = 0;
    int _checkPoints = 0;
    int _deaths = 0;
    int _dashUses = 0;
    int _invisibleUses = 0;
    int _deathTile = -1;
    float _playTime = 0.0f;
    int _ghostDeathCount = 0;
    int _geishaCount = 0;

    // ---- flow flags
    bool _hardMode = false;
    bool _adButtons = false;
    bool _enemiesDisabled = false;
    bool _bossGoldReceived = false;
    bool _bossGemReceived = false;
    bool _bossWeaponReceived = false;
    bool _bossImmortalReceived = false;
    bool _bossCheckPointReceived = false;
    bool _twoLivesOfferTaken = false;
    bool _ghostBroughtIn = false;
    // ---- the run's end
    // From a death the scene took until the revival: a repeated report of the death is ignored.
    bool _heroDown = false;
    // The death's end has been answered (a revival, or the way to the last chance).
    bool _deathAnswered = false;
    // Won, or the lose screen shown: the scene has nothing more to end.
    bool _runEnded = false;
    // This scene has counted its replay of a stage won before.
    bool _replayCounted = false;

    // Stages whose (zone + 1) × 100 + (stage + 1) offers a weapon.
    std::vector<int> _weaponOfferStages;
    std::vector<engine::Sprite*> _snowFlakes;  // children of the map node

    // ---- HUD (children of the scene)
    engine::Node* _footerNode = nullptr;
    engine::Node* _headerNode = nullptr;
    engine::Node* _skillNode = nullptr;
    BaseButton* _btnMove = nullptr;
    BaseButton* _btnMoveRight = nullptr;
    BaseButton* _btnJump = nullptr;
    BaseButton* _btnShuriken = nullptr;
    BaseButton* _btnBurrowed = nullptr;
    BaseButton* _btnDash = nullptr;
    BaseButton* _btnBoom = nullptr;
    engine::Node* _boomBrush = nullptr;
    BaseButton* _btnPause = nullptr;
    BaseButton* _btnImmortal = nullptr;
    BaseButton* _btnCheckPoint = nullptr;
    BaseButton* _btnTimeStop = nullptr;
    BaseButton* _btnBoosterQuickly = nullptr;
    engine::Node* _immortalBrush = nullptr;
    engine::Node* _checkPointBrush = nullptr;
    engine::Node* _timeStopBrush = nullptr;
    engine::Node* _boosterBrush = nullptr;
    engine::ui::Button* _immortalAdIcon = nullptr;
    engine::ui::Button* _checkPointAdIcon = nullptr;
    engine::Node* _textGold = nullptr;
    engine::Node* _textDiamond = nullptr;
    engine::Node* _textToken = nullptr;
    engine::Node* _textLife = nullptr;
    engine::Node* _textIMT = nullptr;
    engine::Node* _textCP = nullptr;
    engine::Node* _textTimeStop = nullptr;
    engine::Node* _textBoosterQuickly = nullptr;
    engine::Node* _textBomb = nullptr;
    engine::Node* _icGold = nullptr;
    engine::Node* _icDiamond = nullptr;
    std::vector<engine::Node*> _timeIcons;  // "ic_immortal", "ic_time_stop", "ic_booster_quickly" as found
    engine::Sprite* _avatar = nullptr;
    engine::Sprite* _bossHpBackground = nullptr;
    engine::Sprite* _bossHpBar = nullptr;
    float _bossHpFullWidth = 0.0f;

    // ---- HUD state
    bool _checkPointButtonBlocked = false;
    bool _timeStopButtonBlocked = false;
    bool _bossDefeated = false;
    bool _bossMusicStarted = false;
    float _dashCooldown = 0.0f;
    float _invisibleCooldown = 0.0f;
    // Where a shake started, so stopping it mid-cycle puts the screen back.
    engine::Vec2 _shakeOrigin;

    // ---- items (the scene's copies of the wallet, and the timed items)
    int _goldMirror = 0;
    int _gemMirror = 0;
    int _immortalMirror = 0;
    int _checkPointMirror = 0;
    int _timeStopMirror = 0;
    int _boosterMirror = 0;
    int _bombMirror = 0;
    float _immortalTimeLeft = 0.0f;
    float _boosterTimeLeft = 0.0f;
    float _timeStopTimeLeft = 0.0f;
    std::vector<int> _activeIcons;
    // A video asked for by an item button in ad mode has not answered yet: presses wait for it.
    bool _itemVideoPending = false;

protected:
    // The scene's answer to one broadcast event, unless it no longer hears them.
    void listen(const char* event, std::function<void(const engine::Value&)> handler);
    void subscribe();

    // Pieces of the map build.
    void buildTileLayers(TiledMapInfo* map);
    void buildWalls(TiledMapInfo* map);
    void buildObjects(TiledMapInfo* map);
    void setCameraContent(TiledMapInfo* map);
    void addBackground();
    void startSnow();
    void updateSnow();
    void addLightning();
    void addBossDust();
    void hideItemButtonsOnBossStage();

    // Pieces of the frame.
    void forgetHeroOffTheMap();
    bool allBossDropsReceived() const;
    void recordBossFirstKill();
    void bringInGeisha();

    // Pieces of the run's end.
    void bringInRevivalGhost(const engine::ValueMap& properties);
    void showLoseScreen();
    void showWinScreen();
    void offerLuckyChest();

    // A big "+n" flies from the middle of the screen to a HUD text in a second, then the completion
    // runs (at once without the text).
    void flyText(const std::string& text, engine::Node* target, std::function<void()> completion);

    // Pieces of the items.
    // The hero's tile column (32 px, halves away from zero); 0 without a hero.
    int heroTileColumn() const;
    bool heroTakesCommands() const;
    // Less than 128 points from the last checkpoint of the map in both x and y.
    bool isNearLastCheckPoint(const engine::Vec2& point) const;
    // A checkpoint object at the point (z 50); "create_by_player" for one the player paid for.
    void placeCheckPoint(const engine::Vec2& point, bool byPlayer);
    // The immunity of the immortal button: the character's immortal time plus 5 s.
    void startImmunity();
    void startBooster();
    void appendTimeIcon(int index);
    void layOutTimeIcons();
    void openItemShop(int tab);
    // Rewarded video 0 for an item button in ad mode; `paid` runs only when it paid, and only while
    // this scene is still on the stack. Presses while one is pending do nothing.
    void showItemVideo(std::function<void()> paid);
    // One immortal for a video: the wallet, today's count, no more late-death ghosts, and its "+1".
    void giveVideoImmortal();
    // The get-life popup, unless one is already stacked: its OK shows a video that, when it pays,
    // closes the popup and grants two lives (the weapon stage's also counts a watched video).
    void pushLifeOffer(bool twoLivesOffer, bool countsWatchedVideo);
    // The weapon is the hero's for the rest of the stage; a message box says so.
    void handOverWeapon(const std::string& weaponName);
    bool isOnStack() const;

    // Pieces of the HUD.
    void findHud();
    void shiftHeader();
    void completeSkillButtons();
    void completeTexts();
    void addAvatar();
    void addBossBar();
    void playStageMusic();
    void addItemBadges();
    void findTimeIcons();
    void bindMovePad(BaseButton* pad, bool directionOnly);
    void bindSkillButtons();
    void bindItemButtons();
    void startShake();
    void stopShake();

    bool _mapInitPending = false;
    bool _enteredOnce = false;
};
