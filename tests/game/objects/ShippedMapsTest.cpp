/*
 * Checks every .tmx file in assets/maps twice over. The parsed map is read first: ids, object
 * types, layer names and links between objects are compared with each other and with the
 * registered handlers. The same file is then loaded into a running stage, which must log no error
 * and must give each polygon ground a body. Each map gets its own engine, and a failed ASSERT ends
 * the whole test, leaving later maps unchecked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "src/core/JSONParser.h"
#include "src/objects/PhysicsGround.h"
#include "src/world/TiledMapInfo.h"
#include "src/world/TiledObjectGroup.h"
#include "tests/game/objects/StageFixture.h"
#include "tests/support/LogCapture.h"

namespace objects_tests {
namespace {

constexpr int kSpawnType = 10000;
constexpr int kTutorialType = 20000;

std::vector<std::filesystem::path> shippedMaps() {
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestEngine::sourcePath("assets/maps"))) {
        if (entry.path().extension() == ".tmx") maps.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps runs comparable.
    std::sort(maps.begin(), maps.end());
    return maps;
}

// A missing key gives the fallback, so an object without a type comes out as -1 and fails the
// handler check.
int intOf(const engine::ValueMap& object, const char* key, int fallback = -1) {
    auto found = object.find(key);
    return found == object.end() ? fallback : found->second.asInt();
}

// A list of ids from a property written as JSON text.
std::vector<int> idsOf(const engine::ValueMap& object, const char* key) {
    std::vector<int> ids;
    auto found = object.find(key);
    if (found == object.end()) return ids;
    const engine::Value list = JSONParser::valueFromString(found->second.asString());
    // An absent property is simply an empty list, but text that is no list is recorded as a
    // failure, and the caller carries on with no ids.
    if (list.getType() != engine::Value::Type::VECTOR) {
        ADD_FAILURE() << key << " is no list: " << found->second.asString();
        return ids;
    }
    for (const engine::Value& id : list.asValueVector()) ids.push_back(id.asInt());
    return ids;
}

TEST(ShippedMapsTest, EveryMapHoldsWhatTheStageCanBuild) {
    const std::vector<std::filesystem::path> maps = shippedMaps();
    // Guards against an empty folder, where the loop would pass without checking anything.
    ASSERT_GE(maps.size(), 2u);
    for (const std::filesystem::path& path : maps) {
        SCOPED_TRACE(path.filename().string());
        testing_support::TestEngine engine;
        engine::RefPtr<TiledMapInfo> map = TiledMapInfo::load(path.string());
        ASSERT_TRUE(map);
        EXPECT_EQ(map->getTileSize(), engine::Size(32, 32));
        std::set<std::string> layers;
        for (const auto& layer : map->getLayers()) layers.insert(layer->name);

        std::map<int, engine::ValueMap> objects;
        int spawns = 0;
        for (const auto& group : map->getObjectGroups()) {
            for (const engine::Value& value : group->objects) {
                const engine::ValueMap& object = value.asValueMap();
                const int id = intOf(object, "id");
                // On a repeated id, emplace keeps the first object and reports false.
                EXPECT_TRUE(objects.emplace(id, object).second) << "id " << id << " twice";
                // Types 100 to 299 belong to EnemyManager and the rest to ObjectManager; the spawn
                // point is only counted and needs no handler.
                const int type = intOf(object, "type");
                SCOPED_TRACE(testing::Message() << "object " << id << " of type " << type);
                if (type == kSpawnType) {
                    ++spawns;
                } else if (type >= 100 && type <= 299) {
                    EXPECT_TRUE(EnemyManager::getInstance()->hasHandler(type));
                } else {
                    EXPECT_TRUE(ObjectManager::getInstance()->hasHandler(type));
                }
                if (type == kTutorialType) {
                    // The fallback of 0 makes a missing tutorial number fail as well.
                    EXPECT_GT(intOf(object, "tutorial", 0), 0);
                }
                auto layer = object.find("decor_layer");
                if (layer != object.end()) {
                    EXPECT_TRUE(layers.count(layer->second.asString())) << layer->second.asString();
                }
            }
        }
        EXPECT_EQ(spawns, 1);
        // Runs after all groups are collected, because an object may name one that comes later in
        // the map.
        for (const auto& [id, object] : objects) {
            for (const char* key : {"joints", "activate_objects"}) {
                for (int named : idsOf(object, key)) EXPECT_TRUE(objects.count(named)) << id << " " << key << " names " << named;
            }
        }

        // Built as the stage builds it: every polygon ground gets its body, and nothing is refused.
        testing_support::LogCapture log;
        // Created after the log capture, so errors from building the stage are caught too.
        testing_support::StageHarness stage(engine);
        ASSERT_TRUE(stage.loadMap(path.string()));
        stage.advance(0.5f);
        for (const auto& [id, object] : objects) {
            // Other kinds read their own "points" (a trap's outline, say).
            engine::Node* node = stage.object(id);
            auto* ground = node ? node->getComponent<PhysicsGround>(PhysicsComponent::kName) : nullptr;
            if (!object.count("points") || !ground) continue;
            // A body with no fixtures has a null list, so nothing could stand on that ground.
            EXPECT_NE(ground->getBody()->GetFixtureList(), nullptr) << "polygon " << id << " has no body";
        }
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.errors().empty()) << log.errors().front();
        EXPECT_NE(stage.heroPhysics(), nullptr);
    }
}

}  // namespace
}  // namespace objects_tests
