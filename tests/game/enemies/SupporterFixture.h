#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "src/enemies/EnemyAI.h"
#include "src/ui/DialogLayer.h"
#include "src/ui/WidgetText.h"
#include "tests/game/scene/LaunchedStageFixture.h"

namespace supporter_tests {

using testing_support::MapBuilder;
using Properties = MapBuilder::Properties;
using stage_tests::kFloorTop;

// A stage with the services a supporter reaches as the launch leaves them; the popups a
// supporter opens go over the stage screen.
class SupporterTest : public stage_tests::LaunchedStageTest {
protected:
    // Pops every screen over the stage.
    void backToStage() {
        while (stack->getLayerCount() > 1) stack->popLayer();
        stage().tick();
    }
    // A supporter of that type whose node stands at (x, y): the map object's x is its body's left
    // edge, and each supporter's body is `bodyWidth` wide (its configured "body_box").
    static MapBuilder& place(MapBuilder& map, int type, int id, float x, float bodyWidth,
                             const Properties& properties = {}, float y = kFloorTop) {
        return map.object(type, id, x - bodyWidth / 2.0f, y, bodyWidth, 100.0f, properties);
    }
    template <class T>
    T* supporter(int id) const {
        engine::Node* node = stage().object(id);
        return node ? node->getComponent<T>(PhysicsComponent::kName) : nullptr;
    }

    // ---- ads
    // Rewarded videos that load; one shown ends by itself (watched, or closed early with
    // `watched` false) unless `autoClose` is false, when closeVideo ends it.
    void startVideos(bool watched = true, bool autoClose = true) {
        sdk::java::SimulationConfig config;
        config.rewarded.rewardAmount = watched ? 1 : 0;
        config.rewarded.autoClose = autoClose;
        // Ads start again as in a fresh process (the stage may have been built anew).
        corvane::admob::resetForTesting();
        simulation().reset();
        startAds(config);
        loadVideo();
    }
    void loadVideo() {
        corvane::admob::loadRewarded(0);
        settle();
    }
    void useWeakDevice() {
        sdk::java::SimulationConfig config = simulation().getConfig();
        config.deviceMemoryMb = 1024;
        simulation().setConfig(config);
    }

    // ---- the player's side
    // A tap through the touch dispatch at the middle of a node.
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Size& size = node->getContentSize();
        engine.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2.0f, size.height / 2.0f)));
        stage().advance(0.3f);
        settle();  // what the tap asked of the device has answered
    }
    std::string boxMessage() const {
        auto* box = dynamic_cast<DialogLayer*>(stack->getTopLayer());
        return box ? WidgetText::getString(box->findChildByName("textMessage")) : std::string();
    }
};

}  // namespace supporter_tests
