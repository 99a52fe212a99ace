#pragma once

#include <array>
#include <string>

#include "engine/nodes/Creation.h"
#include "src/progression/SkillManager.h"
#include "src/ui/BaseLayer.h"

namespace engine {
class Sprite;
}
namespace engine::ui {
class Text;
}
namespace spine {
class SkeletonAnimation;
}
class BaseButton;

// The skill upgrades popup over the main menu: the four skills of the skill manager, each with a
// picture, a description, its level on a tree of seven steps, what the next step adds and what it
// costs in gems and gold, and one button that buys that step. Levels, steps and costs belong to
// the skill manager and the wallet; the screen stores nothing.
//
// Its description provides, under "parentNode", the skill buttons "btnSkillCharacter",
// "btnSkillShuriken", "btnSkillBurrowed" and "btnSkillDash" (skill types 0 to 3), the buy button
// "btnUpgrade", "btnMaxed" (shown at the last step) and the close button "btnClose".
class UpgradeLayer : public BaseLayer {
public:
    static constexpr const char* kSceneName = "Upgrade";
    static constexpr const char* kTreeSkeleton = "upgrade_tree";
    static constexpr const char* kUpgradeSound = "sfx_upgrade.mp3";
    static constexpr const char* kNotEnoughMoney = "not_enough_money_upgrade";
    static constexpr int kTreeLevels = 7;
    static constexpr int kShownStats = 2;

    // A level text reached, one not reached, a cost the wallet covers, one it does not.
    static const engine::Color4B kLevelReachedColour;
    static const engine::Color4B kLevelGreyColour;
    static const engine::Color4B kCostColour;
    static const engine::Color4B kShortColour;

    static UpgradeLayer* create() { return engine::createAutoreleased<UpgradeLayer>(); }

    using BaseLayer::init;
    bool init() override;

    // Shows the skill: marker, description, tree, next step and its price, picture. A type with no
    // skill button does nothing.
    void selectSkill(SkillType type);

    // What one stat of a step adds, as the screen writes it: the localised name, " +" for a gain
    // (" " otherwise), the amount (whole amounts without decimals, others with one) and the
    // localised unit ("<stat>_value"; "life" has none).
    static std::string statText(const std::string& stat, double value);

    std::string getSceneName() const override { return kSceneName; }
    bool isPopup() const override { return true; }

    SkillType getSelectedSkill() const { return _purchase.skill; }
    spine::SkeletonAnimation* getTree() const { return _tree; }
    engine::ui::Text* getLevelText(int index) const { return _levelTexts.at(std::size_t(index)); }
    engine::ui::Text* getGoldCostText() const { return _goldCost; }
    engine::ui::Text* getGemCostText() const { return _gemCost; }
    engine::ui::Text* getStatText(int index) const { return _statTexts.at(std::size_t(index)); }
    engine::Sprite* getMarker() const { return _marker; }
    engine::Sprite* getPicture() const { return _picture; }
    engine::ui::Text* getDescription() const { return _description; }

    UpgradeLayer() = default;
    ~UpgradeLayer() override = default;

private:
    // What the buy button buys: the step shown when the skill was selected.
    struct Purchase {
        SkillType skill = SkillType::CHARACTER;
        int gems = 0;
        int gold = 0;
        int level = 0;
    };

    void decorateBuyButton();
    void addStatTexts();
    void initUpgradeTree();
    void showTree(int level);
    void showNextStep(const engine::Value& step);
    void showStats(const engine::ValueMap& stats);
    void buy();

    engine::Node* _parentNode = nullptr;  // every pointer below: nodes of this screen
    std::array<BaseButton*, SkillManager::kSkillCount> _skillButtons{};
    BaseButton* _btnUpgrade = nullptr;
    BaseButton* _btnMaxed = nullptr;
    engine::ui::Text* _goldCost = nullptr;
    engine::ui::Text* _gemCost = nullptr;
    engine::Sprite* _marker = nullptr;
    engine::Sprite* _picture = nullptr;
    engine::ui::Text* _description = nullptr;
    std::array<engine::ui::Text*, kShownStats> _statTexts{};
    spine::SkeletonAnimation* _tree = nullptr;
    std::array<engine::ui::Text*, kTreeLevels> _levelTexts{};
    Purchase _purchase;
};
