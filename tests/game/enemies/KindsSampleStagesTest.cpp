/*
 * Plays whole sample maps for thirty simulated seconds and checks that the listed enemies wake, do
 * not sink below the floor while alive and leave the map only by dying. Each frame slides the map
 * under the window, moves the hero along where a physics query finds footing, ticks the stage and
 * notes what became of each enemy. The notes are kept by id, because an enemy may be removed
 * during the run.
 */
#include <algorithm>
#include <map>
#include <string>

#include "src/world/GamePhysicsWorld.h"
#include "src/world/GetObjectByRect.h"
#include "src/world/PhysicsCategory.h"
#include "tests/game/enemies/EnemyKindsFixture.h"

namespace enemy_tests {
namespace {

struct SampleStage {
    const char* map;
    std::vector<int> enemyIds;
};

class KindsSampleStageTest : public EnemyKindTest, public ::testing::WithParamInterface<SampleStage> {
protected:
    // Whether a hero standing at x would stand on ground.
    bool groundUnder(float x) {
        bool found = false;
        GetObjectByRect query;
        query.setCallback([&found, x](b2Fixture* fixture) {
            if (fixture->GetFilterData().categoryBits != PhysicsCategory::Ground) return true;
            // The whole foot on it (the query itself looks at widened boxes).
            const b2AABB box = fixture->GetAABB(0);
            // Box2D works in metres of 32 px here. One fixture must span the whole foot: for x =
            // 500 it has to reach from 470 or less to 530 or more, and two that meet under the
            // hero do not count.
            found = box.lowerBound.x * 32.0f <= x - 30.0f && box.upperBound.x * 32.0f >= x + 30.0f;
            return !found;
        });
        query.query(stage.world(), engine::Rect(x, kFloorTop - 8.0f, 1.0f, 4.0f));
        return found;
    }
    struct Watch {
        bool woke = false;
        bool dying = false;
        bool gone = false;
        // Starts far above the map, so that the first height seen replaces it.
        float lowest = 1e9f;
    };
};

TEST_P(KindsSampleStageTest, RunsForThirtySecondsWithTheMapScrolledAcrossTheWindow) {
    const SampleStage& sample = GetParam();
    ASSERT_TRUE(stage.loadMap(testing_support::TestEngine::sourcePath(std::string("assets/maps/") + sample.map + ".tmx")));
    ASSERT_NE(hero(), nullptr);
    heroImmune();
    std::map<int, Watch> watches;
    for (int id : sample.enemyIds) {
        ASSERT_NE(enemy(id), nullptr) << id;
        watches[id] = Watch();
    }
    const float window = engine::Director::getInstance()->getWinSize().width;
    const float far = stage.mapSizeInPixels().width - window;
    const float seconds = 30.0f;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
        // Across the map and back; the hero keeps up wherever it can stand.
        const float t = static_cast<float>(frame) / 60.0f;
        // Rises from 0 to 1 and falls back: 0.5 at 7.5 s, 1 at 15 s, 0.5 again at 22.5 s.
        const float share = t < seconds / 2.0f ? t / (seconds / 2.0f) : 2.0f - t / (seconds / 2.0f);
        // std::clamp needs its bounds in order, so a sample map must be at least as wide as the
        // window.
        const float left = std::clamp(share * far, 0.0f, far);
        stage.mapNode()->getParent()->setPosition(-left, 0.0f);
        const float heroX = left + window / 2.0f;
        if (frame % 30 == 0 && groundUnder(heroX)) placeHero(engine::Vec2(heroX, kFloorTop));
        stage.tick();
        for (auto& [id, watch] : watches) {
            EnemyAI* kind = enemy(id);
            if (!kind) {
                watch.gone = true;
                // The dying mark was set in an earlier frame and stays set, so it can still be
                // asked for once the enemy is gone.
                EXPECT_TRUE(watch.dying) << id << " left the map without dying";
                continue;
            }
            watch.woke = watch.woke || kind->isEnabled();
            watch.dying = watch.dying || kind->_deathStarted || kind->isDead();
            // A dying enemy may drop below the floor, so its height no longer counts.
            if (!watch.dying) watch.lowest = std::min(watch.lowest, kind->getOwner()->getPositionY());
        }
    }
    for (const auto& [id, watch] : watches) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(watch.woke);
        EXPECT_GT(watch.lowest, kFloorTop - 2.0f) << "it never fell through the ground";
    }
    EXPECT_FALSE(heroDead());
}

INSTANTIATE_TEST_SUITE_P(EnemyKinds, KindsSampleStageTest,
                         ::testing::Values(SampleStage{"1_5", {10, 11, 12, 13, 14}},
                                           SampleStage{"1_7", {11, 12, 13, 14, 15, 16, 17}}),
                         [](const ::testing::TestParamInfo<SampleStage>& info) {
                             // A test name may hold only letters, digits and underscores, which a
                             // map name such as 1_5 fits.
                             return std::string("Stage") + info.param.map;
                         });

}  // namespace
}  // namespace enemy_tests
