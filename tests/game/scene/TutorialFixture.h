#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/platform/UserDefault.h"
#include "src/core/EventManager.h"
#include "src/objects/PlayerPhysics.h"
#include "src/scene/GameLayer.h"
#include "src/scene/TutorialManager.h"
#include "src/scene/TutorialNode.h"
#include "src/ui/BaseButton.h"
#include "tests/support/StageHarness.h"
#include "tests/support/TestEngine.h"

namespace scene_tests {

using testing_support::MapBuilder;

// Every command the controls and the tutorials send on the id-keyed bus, in order.
class CommandLog : public EventHandler {
public:
    CommandLog() {
        for (int id = 0; id <= 8; ++id) EventManager::getInstance()->attachEvent(static_cast<EventId>(id), this);
    }
    ~CommandLog() override {
        for (int id = 0; id <= 8; ++id) EventManager::getInstance()->detachEvent(static_cast<EventId>(id), this);
    }
    void handleEvent(crv::Event& event) override { sent.push_back(static_cast<int>(event.getId())); }
    std::vector<int> sent;
};

// The game's tutorials on a real stage scene with the hero (the store is new: every lesson is
// pending), over a floor 64 px high; triggers are map objects of type 20000.
class TutorialTest : public ::testing::Test {
protected:
    static constexpr float kFloorTop = 64.0f;
    static constexpr int kTriggerType = 20000;

    TutorialTest() : stage(engine) {}

    // A floor across the map and the hero standing at x.
    static MapBuilder floorMap(float heroX = 200.0f, int widthInTiles = 80) {
        MapBuilder map(widthInTiles, 24);
        map.ground(1, 0, 0, static_cast<float>(widthInTiles) * 32.0f, kFloorTop).spawn(heroX, kFloorTop);
        return map;
    }
    // A trigger 64 x 160 standing on the floor from x.
    static MapBuilder& addTrigger(MapBuilder& map, int mapId, int lesson, float x,
                                  MapBuilder::Properties properties = {}) {
        properties.push_back({"tutorial", std::to_string(lesson)});
        return map.object(kTriggerType, mapId, x, kFloorTop, 64, 160, properties);
    }
    // Loads the map and lets the hero land.
    void loadAndSettle(const MapBuilder& map) {
        ASSERT_TRUE(stage.loadMapXml(map.xml()));
        ASSERT_NE(hero(), nullptr);
        stage.advance(0.3f);
    }
    // Runs the hero right until a tutorial lies on the stage.
    bool runUntilShown(float maxSeconds = 4.0f) {
        stage.send(EventId::MOVE_RIGHT);
        return stage.tickUntil([this] { return shown() != nullptr; }, maxSeconds);
    }

    TutorialNode* shown() const { return TutorialNode::findOn(stage.scene()); }
    template <class T>
    T* shownAs() const {
        return dynamic_cast<T*>(shown());
    }
    GameLayer* scene() const { return stage.scene(); }
    PlayerPhysics* hero() const { return stage.heroPhysics(); }
    static bool pending(int lesson) { return TutorialManager::getInstance()->isTutorial(lesson); }
    static bool stored(int lesson) {
        return engine::UserDefault::getInstance().getBoolForKey(TutorialManager::settingKey(lesson), true);
    }
    // Where a node's middle is in the window.
    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    }
    // Whether the stage scene's own frame runs (the world steps, the timers count).
    bool stageRuns() const { return scene() && !scene()->isPaused(); }

    testing_support::TestEngine engine;
    testing_support::StageHarness stage;
    CommandLog commands;
};

}  // namespace scene_tests
