#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/nodes/Node.h"
#include "src/core/EventManager.h"

class GameLayer;
class GamePhysicsWorld;
class PlayerPhysics;
class TiledMapInfo;

namespace testing_support {

class TestEngine;

// The text of a small stage map in the form Tiled writes (orthogonal, 32 px tiles, one object
// group), for tests that need a few objects. Every position is given as the game reads it:
// pixels, the object's bottom-left corner, y growing upwards.
class MapBuilder {
public:
    // Property name and value, written as Tiled writes them (values are text).
    using Properties = std::vector<std::pair<std::string, std::string>>;

    MapBuilder(int widthInTiles, int heightInTiles);

    MapBuilder& object(int type, int id, float x, float y, float width, float height, const Properties& properties = {});
    // A polygon object at (x, y); its points are relative to that point, y up.
    MapBuilder& polygon(int type, int id, float x, float y, const std::vector<engine::Vec2>& points,
                        const Properties& properties = {});
    // A solid ground (type 0).
    MapBuilder& ground(int id, float x, float y, float width, float height, const Properties& properties = {});
    // The hero's spawn point (type 10000): the hero stands with its feet there.
    MapBuilder& spawn(float x, float y);
    std::string xml() const;

private:
    int _width;
    int _height;
    std::string _objects;
    int _nextId = 1000;
};

// A stage built from a map by the real stage scene (GameLayer), made the only screen on the test
// engine, for the tests of what lives in a stage.
//
// The scene builds the stage as it does in the game, over its real physics world: the HUD, the
// map's tile layers (handed to StageManager), the left and top boundary walls, every map object by
// its "type" through the object and enemy factories (tagged by its map "id"), the hero on the
// spawn point (type 10000) with its six components, the hero as the enemies' target, the camera
// following the hero, and then every component's one-time initialisation when it enters. Each
// frame steps the physics world by the frame time.
//
// The scene answers the hero's death, its revival, the checkpoints, the end gate and the win
// itself. The harness records every event on the string-keyed bus and every sound played, in
// order.
//
// The map of loadMap and loadMapXml is the scene's map of the current stage (StageManager's
// zone and stage, 1_1 unless a test moves them first). Content comes from the sample content pack;
// a file written under the test engine's resource root is found first.
class StageHarness {
    class StageScene;
    // Made with the harness and built by loadMap: the run state below refers to it.
    engine::RefPtr<StageScene> _scene;

public:
    struct Event {
        std::string name;
        engine::Value payload;
        int frame = 0;  // frames ticked before it was posted
    };

    // The test engine must outlive the harness.
    explicit StageHarness(TestEngine& engine);
    ~StageHarness();
    StageHarness(const StageHarness&) = delete;
    StageHarness& operator=(const StageHarness&) = delete;

    // The sample content pack and the services a stage uses, as the launch and the stage's
    // loading leave them, with the screen stack bound to the engine's scene (also for tests that
    // build a stage scene of their own).
    static void prepareStage(TestEngine& engine);
    // The map becomes the current stage's: the stage scene built next reads it.
    static void setCurrentStageMap(engine::RefPtr<TiledMapInfo> map);

    // ---- building (once per harness); false when the map cannot be read
    bool loadMap(const std::string& path);
    bool loadMapXml(const std::string& xml);

    // ---- frames and commands
    void tick(float dt = 1.0f / 60.0f);
    void advance(float seconds, float step = 1.0f / 60.0f);
    // Ticks until the condition holds (true) or the time runs out (false).
    template <class Condition>
    bool tickUntil(Condition condition, float maxSeconds, float step = 1.0f / 60.0f);
    // A touch command on the id-keyed bus, as the touch controls send it.
    void send(EventId command);

    // ---- what happened
    const std::vector<Event>& events() const { return _events; }
    std::vector<Event> events(const std::string& name) const;
    int count(const std::string& name) const;
    bool saw(const std::string& name) const { return count(name) > 0; }
    // The payload of the last event of that name (none when there was none).
    engine::Value last(const std::string& name) const;
    // Sound files started since the harness was made, by name without folder and extension
    // ("sfx_jump"), in order.
    std::vector<std::string> sounds() const;
    bool played(const std::string& soundName) const;
    void clearRecord();
    int frame() const { return _frame; }

    // ---- reaching in
    GameLayer* scene() const;
    // The hero node while it is on the map (a hero taken off the map is gone).
    engine::Node* hero() const;
    PlayerPhysics* heroPhysics() const;
    template <class T>
    T* heroComponent(const std::string& name) const {
        engine::Node* node = hero();
        return node ? node->getComponent<T>(name) : nullptr;
    }
    engine::Node* mapNode() const;
    // The map object of that map id, or null.
    engine::Node* object(int id) const;
    GamePhysicsWorld* world() const;
    const engine::Size& mapSizeInPixels() const { return _mapSize; }

    // ---- the scene's run state (its own members)
    int& lives;
    int& deaths;
    bool won = false;
    // True once the lives were gone: the stage has offered its last chance or shown the lose screen
    // (seen after a tick).
    bool lost = false;
    engine::Vec2& spawnPoint;
    engine::Vec2& revivePoint;
    // Off: the camera holds still where it is (at the map's origin when it is off before the map
    // is loaded), so a test can place things on the screen.
    bool cameraFollows = true;

private:
    static void useContentPack(TestEngine& engine);
    // The sheets configs/resources.json lists for a stage, with the common ones, as the stage's
    // loading leaves them.
    static void loadStageSheets();
    static void resetServices(TestEngine& engine);
    void listen();
    bool build(engine::RefPtr<TiledMapInfo> map);
    void applyCameraSwitch();

    TestEngine& _engine;
    engine::Size _mapSize;
    std::vector<Event> _events;
    std::size_t _firstPlayback = 0;
    int _frame = 0;
    bool _built = false;
    bool _cameraFollowing = true;
};

template <class Condition>
bool StageHarness::tickUntil(Condition condition, float maxSeconds, float step) {
    for (float elapsed = 0.0f; elapsed < maxSeconds; elapsed += step) {
        if (condition()) return true;
        tick(step);
    }
    return condition();
}

}  // namespace testing_support
