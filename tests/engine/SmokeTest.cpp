/*
 * Checks that a scheduled callback runs once per frame: half a second at 60 frames a second makes
 * 30 calls.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "tests/support/TestEngine.h"

using namespace engine;

TEST(EngineSmoke, SceneRunsAndTicks) {
    testing_support::TestEngine engine;
    int calls = 0;
    Node* node = Node::create();
    engine.scene()->addChild(node);
    node->schedule([&](float) { ++calls; }, "count");
    engine.advance(0.5f);
    EXPECT_EQ(calls, 30);
}
