#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/nodes/Creation.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/UserDefault.h"
#include "src/core/BroadcastEvent.h"
#include "src/progression/StageManager.h"
#include "src/scene/GameLayer.h"
#include "src/ui/BaseButton.h"
#include "src/ui/LayerManager.h"
#include "src/world/BaseComponent.h"
#include "src/world/EnemyManager.h"
#include "src/world/ObjectManager.h"
#include "src/world/TiledMapInfo.h"
#include "tests/support/StageHarness.h"
#include "tests/support/TestEngine.h"

namespace scene_tests {

using testing_support::MapBuilder;
using testing_support::StageHarness;

// Stage scenes on the sample content pack, built as the game builds them: the map of the current
// stage (StageManager's zone and stage), a new scene made the only screen on the test engine.
class SceneTest : public ::testing::Test {
public:
    SceneTest() { StageHarness::prepareStage(engine); }
    ~SceneTest() override {
        LayerManager::getInstance()->resetForTesting();
        if (BaseComponent::isMapInitOpen()) BaseComponent::endMapInit();
        engine.scene()->removeAllChildren();
    }

    static void setStage(int zone, int stage) {
        StageManager::getInstance()->_zone = zone;
        StageManager::getInstance()->_stage = stage;
    }
    static void setMap(const std::string& xml) { StageHarness::setCurrentStageMap(TiledMapInfo::loadFromString(xml)); }
    static void setMapFile(const std::string& sourcePath) {
        StageHarness::setCurrentStageMap(TiledMapInfo::load(testing_support::TestEngine::sourcePath(sourcePath)));
    }
    // A new scene of the current stage, made the only screen (null when it cannot be built).
    template <class Scene = GameLayer>
    Scene* show() {
        Scene* scene = engine::createAutoreleasedWith<Scene>([](Scene* s) { return s->init(); });
        if (scene) LayerManager::getInstance()->setLayer(scene);
        return scene;
    }
    GameLayer* showMap(const MapBuilder& map) {
        setMap(map.xml());
        return show();
    }
    static void post(const std::string& name, const engine::Value& value = engine::Value::Null) {
        BroadcastEvent::getInstance()->postEvent(name, value);
    }
    // A map of 40 x 30 tiles of 16 px: a tile layer, the objects (one of type 99 with id 1), a
    // second tile layer; their orders are 0, 1 and 2.
    std::string layeredMapXml() const {
        engine.writePng("tiles16.png", 64, 64);
        std::string cells(40 * 30 * 2 - 1, ',');
        for (std::size_t i = 0; i < cells.size(); i += 2) cells[i] = '0';
        cells.back() = '1';
        const std::string layer = R"(width="40" height="30"><data encoding="csv">)" + cells + "</data></layer>";
        return R"(<map orientation="orthogonal" width="40" height="30" tilewidth="16" tileheight="16">
 <tileset firstgid="1" name="t" tilewidth="16" tileheight="16" tilecount="16" columns="4">
  <image source="tiles16.png" width="64" height="64"/>
 </tileset>
 <layer id="1" name="back" )" + layer + R"(
 <objectgroup id="2" name="objects">
  <object id="1" type="99" x="100" y="100" width="16" height="16"/>
  <object id="2" type="10000" x="200" y="64"/>
 </objectgroup>
 <layer id="3" name="front" )" + layer + "\n</map>";
    }
    static engine::UserDefault& settings() { return engine::UserDefault::getInstance(); }
    void frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine.tick(dt);
    }

    testing_support::TestEngine engine;
};

}  // namespace scene_tests
