#pragma once

#include <string>

#include "scene/TutorialNode.h"

class TutorialShadowLayer;

// A tutorial that points at a place of the stage: the screen goes dark except a soft circle of
// light near its trigger, with a text scroll and an arrow bouncing towards the light; any touch
// closes it (a tap at its release, a swipe at its first move).
//
// The trigger's map properties place it: "textTutorial" (the scroll, in a 1280 x 720 frame
// centred in the window; the window's centre without it), "spotLightRadius" (design units, 100
// without it or when not above 0) and "spotLightPosition" (the light's offset from the trigger,
// (100, 100) without it); points as [x, y] or {"x", "y"}, also as JSON text.
//
// Only the spotlight tutorial made or shown last closes on a touch.
class SpotLightTutorial : public TutorialNode {
public:
    static constexpr const char* kShadowName = "shadowLayer";
    static constexpr const char* kTextName = "tutorialText";
    static constexpr const char* kArrowName = "arrow";
    static constexpr float kFrameWidth = 1280.0f;
    static constexpr float kFrameHeight = 720.0f;
    static constexpr float kDefaultOffset = 100.0f;

    ~SpotLightTutorial() override;

    bool init() override;
    void initWithOwner(engine::Node* owner, const engine::ValueMap& properties) override;
    void show() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // As the button tutorials' scroll and arrow, named.
    engine::Sprite* newTutorialText(const std::string& textId, const engine::Vec2& position);
    engine::Sprite* newArrow(const engine::Vec2& from, const engine::Vec2& to);

    TutorialShadowLayer* getShadowLayer() const { return _shadowLayer; }
    const std::string& getTextId() const { return _textId; }
    static SpotLightTutorial* getCurrent() { return s_current; }

protected:
    explicit SpotLightTutorial(std::string textId);

    // Where the light is by default, from the trigger; its default radius; where the arrow starts,
    // from the light.
    engine::Vec2 _lightOffset{kDefaultOffset, kDefaultOffset};
    float _lightRadius;
    std::string _textId;
    engine::Vec2 _arrowOffset{kDefaultOffset, kDefaultOffset};
    TutorialShadowLayer* _shadowLayer = nullptr;  // a child

private:
    static SpotLightTutorial* s_current;
};
