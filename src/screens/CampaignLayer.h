#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/progression/StageManager.h"
#include "src/ui/BaseLayer.h"

class BaseButton;
class ButtonStage;

// The stage select of the campaign: the seven zones as seven pages, one at a time, each with eight
// stage buttons or, for the two single-boss zones (pages 3 and 5), one boss button with its entry
// requirement in tokens, shown as scrolls. Zone 1 switches between normal and hard mode. A stage
// starts at once when ads are off, the device is online or the stage was finished (and the very
// first stage of normal mode always); otherwise the offline notice comes first, and both of its
// buttons start the stage.
//
// Starting replaces the whole screen stack with the loading screen, whose completion builds the
// stage scene from the stage manager's current stage. Nothing of this screen is held by the start:
// the notice's callbacks may run after it is gone, and a start that comes once the stack no longer
// holds a stage select (the notice's other callback, a late tap) does nothing.
//
// Pages are numbered 0 to 6 and show zones 1 to 7; the stage manager is addressed with the page.
class CampaignLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Campaign";
    static constexpr const char* kFont = "arial-bold.ttf";
    static constexpr const char* kClickSound = "btn_click.mp3";
    static constexpr const char* kStartSound = "sfx_start.mp3";
    static constexpr const char* kSnowSetting = "show_snow";
    static constexpr const char* kBoss3KilledSetting = "boss3_first_killed";
    static constexpr const char* kBoss4KilledSetting = "boss4_first_killed";
    static constexpr const char* kMarkerName = "ic_disconnect";
    static constexpr int kPageCount = 7;
    static constexpr int kButtonCount = 8;
    static constexpr int kZone4BossPage = 3;
    static constexpr int kZone6BossPage = 5;
    static constexpr int kSnowPage = 2;
    // Tokens of zones 1 to 4 that open the zone-4 boss, and of zones 1 to 5 for the zone-6 boss.
    static constexpr int kZone4BossTokens = 66;
    static constexpr int kZone6BossTokens = 90;
    // The page bars: eight stages of three tokens, or seven where the last stage is a boss.
    static constexpr int kBossZoneTokens = 21;
    static constexpr int kFullZoneTokens = 24;
    static constexpr float kStageButtonY = -590.0f;
    static constexpr int kPulseTag = 8121;
    static constexpr int kMarkerBlinkTag = 8122;
    static constexpr int kMarkerBehindZ = -1;
    static constexpr int kMarkerInFrontZ = 10;

    static const engine::Color4B kTokenTextColor;

    // Constructs and initialises the screen; null when that fails. The main menu pushes it with
    // the pause flag.
    static CampaignLayer* create();

    using BaseLayer::init;
    bool init() override;
    void update(float dt) override;

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    // One page's widget (page 0 with its hard-mode pictures).
    engine::ui::Widget* initZonePage(int page, bool hardMode);
    // The boss panels of zones 4 and 6 on their pages.
    void initZonePage4(engine::ui::Widget* page);
    void initZonePage7(engine::ui::Widget* page);
    void initStageButton();
    // Shows a page with its normal-mode progress; a page outside 0 to 6 is ignored.
    void selectPage(int page);
    // Page 0 with its hard-mode progress while hard mode is on; otherwise the current page.
    void btnStageInHardMode();
    // The offline markers of a page's stage buttons.
    void showIcDisConnect(int page);
    // Starts the stage, or the offline notice first.
    void callBackButton(bool fromBossButton, int stage);
    // The start: a sound, then the loading screen as the only screen, whose completion builds the
    // stage scene of the stage manager's current stage. False, and nothing happens, once no stage
    // select is on the stack.
    static bool startSelectedStage();

    // The mode buttons' clicks.
    void selectHardMode();
    void selectNormalMode();
    // "btnNext" and "btnPrevious".
    void showNextPage();
    void showPreviousPage();

    // The page to open on for a highest level index: its zone, the last zone from 56 on, and the
    // nearest page for a stored value outside the campaign.
    static int startPageFor(int highestLevel);

    int getCurrentPage() const { return _currentPage; }
    bool isHardMode() const { return _hardMode; }
    int getTokensToZone4() const { return _tokensToZone4; }
    int getTokensToZone5() const { return _tokensToZone5; }
    // Entries are null where a button could not be made.
    const std::array<ButtonStage*, kButtonCount>& getStageButtons() const { return _stageButtons; }
    ButtonStage* getSelectedButton() const { return _selectedButton; }
    engine::ui::Button* getBossButton() const { return _bossButton; }
    BaseButton* getNormalButton() const { return _normalButton; }
    BaseButton* getHardButton() const { return _hardButton; }
    engine::ui::PageView* getPageView() const { return _pageView; }
    engine::ui::Widget* getPage(int page) const;
    engine::ui::Text* getZone6RequirementText() const { return _zone6Text; }
    engine::Sprite* getZone6RequirementIcon() const { return _zone6Icon; }
    engine::Node* getHardLockPicture() const { return _hardLockPicture; }
    engine::Node* getHardLockText() const { return _hardLockText; }
    // The offline marker on a stage button; null when there is no such button.
    engine::Node* getMarker(int stage) const;

    CampaignLayer() = default;
    ~CampaignLayer() override = default;

private:
    void findWidgets();
    void countTokens();
    void addZone6Requirement();
    void addPageView();
    void addHardModeLock();
    void addModeButtons();
    void clickStage(int index);
    void clickBoss();
    // Steps of a page show.
    void labelStageButtons(int page, bool hardMode);
    void showPageTokens(int page, int sum, int maximum);
    void showZone4Requirement(int page);
    void showBossButton(int page);
    void showZone6Requirement();
    void showHardModePictures(bool hardMode);
    void setMarker(ButtonStage* button, bool inFront);
    static void pulse(engine::Node* node, bool on);

    int _currentPage = 0;
    int _tokensToZone4 = 0;
    int _tokensToZone5 = 0;
    bool _hardMode = false;
    // The records of the page shown, read when it is shown: the offline markers look at them every
    // frame, and reading a finished stage repeats its quest reports.
    std::array<StageData, kButtonCount> _shownRecords{};

    // Children of "bodyNode" (or of the page view), kept by the scene graph.
    engine::Node* _bodyNode = nullptr;
    engine::Node* _btnNext = nullptr;
    engine::Node* _btnPrevious = nullptr;
    engine::Node* _textZone = nullptr;
    engine::ui::PageView* _pageView = nullptr;
    std::vector<engine::ui::Widget*> _pages;
    std::array<ButtonStage*, kButtonCount> _stageButtons{};
    ButtonStage* _selectedButton = nullptr;
    engine::ui::Button* _bossButton = nullptr;
    BaseButton* _normalButton = nullptr;
    BaseButton* _hardButton = nullptr;
    engine::Sprite* _zone6Icon = nullptr;
    engine::ui::Text* _zone6Text = nullptr;
    engine::Node* _hardLockPicture = nullptr;
    engine::Node* _hardLockText = nullptr;
};
