#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/nodes/Scene.h"
#include "spine/SkeletonAnimation.h"
#include "spine/SkeletonJson.h"
#include "tests/support/TestEngine.h"

using engine::Vec2;
using spine::SkeletonAnimation;

namespace {

// An arm on a root and a box on the arm. Each animation holds one pose from its first key:
//   "hold90" and "hold81" key every bone property and the box's colour,
//   "aim90" and "aim81" turn the arm only and show the box (empty in the setup pose),
//   "rest" keys nothing of the arm or the box.
const char* const kPosesJson = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 40, "length": 50}
  ],
  "slots": [{"name": "box", "bone": "arm"}],
  "skins": [{"name": "default", "attachments": {
    "box": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [0, -5, 30, -5, 30, 5, 0, 5]}}
  }}],
  "animations": {
    "hold90": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 90}], "translate": [{"time": 0, "x": 10, "y": 20}],
                        "scale": [{"time": 0, "x": 2, "y": 2}], "shear": [{"time": 0, "x": 10, "y": 0}]}},
      "slots": {"box": {"color": [{"time": 0, "color": "ff0000ff"}]}}
    },
    "hold81": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 81}], "translate": [{"time": 0, "x": 30, "y": -20}],
                        "scale": [{"time": 0, "x": 1, "y": 0.5}], "shear": [{"time": 0, "x": 0, "y": 20}]}},
      "slots": {"box": {"color": [{"time": 0, "color": "0000ff80"}]}}
    },
    "aim90": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 90}]}},
      "slots": {"box": {"attachment": [{"time": 0, "name": "box"}]}}
    },
    "aim81": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 81}]}},
      "slots": {"box": {"attachment": [{"time": 0, "name": "box"}]}}
    },
    "rest": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}]}}}
  }
})";

constexpr float kStep = 0.125f;
constexpr float kMix = 0.5f;  // four steps: the new pose's weight goes 0.25, 0.5, 0.75, 1

struct Property {
    const char* name;
    std::function<float(const SkeletonAnimation&)> read;
    float setup, in90, in81;  // the value in the setup pose and in "hold90" and "hold81"
};

const std::vector<Property>& properties() {
    static const std::vector<Property> all = {
        {"rotation", [](const SkeletonAnimation& n) { return n.findBone("arm")->rotation; }, 0, 90, 81},
        {"x", [](const SkeletonAnimation& n) { return n.findBone("arm")->x; }, 40, 50, 70},
        {"y", [](const SkeletonAnimation& n) { return n.findBone("arm")->y; }, 0, 20, -20},
        {"scaleX", [](const SkeletonAnimation& n) { return n.findBone("arm")->scaleX; }, 1, 2, 1},
        {"scaleY", [](const SkeletonAnimation& n) { return n.findBone("arm")->scaleY; }, 1, 2, 0.5f},
        {"shearX", [](const SkeletonAnimation& n) { return n.findBone("arm")->shearX; }, 0, 10, 0},
        {"shearY", [](const SkeletonAnimation& n) { return n.findBone("arm")->shearY; }, 0, 0, 20},
        {"red", [](const SkeletonAnimation& n) { return n.findSlot("box")->color.r; }, 1, 1, 0},
        {"blue", [](const SkeletonAnimation& n) { return n.findSlot("box")->color.b; }, 1, 0, 1},
        {"alpha", [](const SkeletonAnimation& n) { return n.findSlot("box")->color.a; }, 1, 1, 128.0f / 255.0f},
    };
    return all;
}

class CrossfadeTest : public ::testing::Test {
protected:
    SkeletonAnimation* addSkeleton() {
        spine::SkeletonJson reader(nullptr);
        SkeletonAnimation* node = SkeletonAnimation::createWithData(reader.readSkeletonData(kPosesJson, "poses"));
        if (node) engine.scene()->addChild(node);
        return node;
    }

    std::vector<Vec2> boxVertices(const SkeletonAnimation& node) const {
        const spine::Slot* slot = node.findSlot("box");
        const auto* box = dynamic_cast<const spine::VertexAttachment*>(slot->getAttachment());
        std::vector<Vec2> points;
        if (!box) return points;
        const std::vector<float> flat = box->computeWorldVertices(*slot);
        for (std::size_t i = 0; i + 1 < flat.size(); i += 2) points.push_back({flat[i], flat[i + 1]});
        return points;
    }

    testing_support::TestEngine engine;
};

// Every bone and slot property goes straight from the old pose to the new one by the mix weight:
// never through the setup pose, never away and back when both poses agree. What only one of the
// two animations keys blends with the pose below (the setup pose here, the lower track's pose on
// a track above).
TEST_F(CrossfadeTest, EveryPropertyMovesStraightFromTheOldPoseToTheNewOne) {
    enum Pose { Setup, In90, In81 };
    const struct {
        const char* from;
        const char* to;
        Pose start, end;
        const char* below;  // played on track 0 under the mixing track, when set
    } cases[] = {
        {"hold90", "hold81", In90, In81, nullptr},
        {"hold90", "hold90", In90, In90, nullptr},
        {"hold90", "rest", In90, Setup, nullptr},
        {"rest", "hold81", Setup, In81, nullptr},
        {"hold90", "rest", In90, In81, "hold81"},
    };
    const auto valueIn = [](const Property& property, Pose pose) {
        return pose == Setup ? property.setup : pose == In90 ? property.in90 : property.in81;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + (c.below ? " over " : "") + (c.below ? c.below : ""));
        SkeletonAnimation* node = addSkeleton();
        ASSERT_NE(node, nullptr);
        const int track = c.below ? 1 : 0;
        if (c.below) node->setAnimation(0, c.below, true);
        node->setAnimation(track, c.from, true);
        engine.tick(kStep);
        for (const Property& property : properties()) {
            EXPECT_NEAR(property.read(*node), valueIn(property, c.start), 1e-4f) << property.name << " before";
        }
        node->setMix(c.from, c.to, kMix);
        node->setAnimation(track, c.to, true);
        for (int step = 1; step <= 5; ++step) {
            engine.tick(kStep);
            const float weight = std::min(step * kStep / kMix, 1.0f);
            for (const Property& property : properties()) {
                const float start = valueIn(property, c.start), end = valueIn(property, c.end);
                EXPECT_NEAR(property.read(*node), start + (end - start) * weight, 1e-4f)
                    << property.name << " at weight " << weight;
            }
        }
        node->removeFromParent();
    }
}

// Attack boxes are read from the box's world vertices: during the change of aim every vertex stays
// between where it is in the two poses, and the box stays shown.
TEST_F(CrossfadeTest, BoxStaysShownAndBetweenTheTwoPosesDuringTheChange) {
    SkeletonAnimation* node = addSkeleton();
    ASSERT_NE(node, nullptr);
    node->setAnimation(0, "aim81", true);
    engine.tick(kStep);
    const std::vector<Vec2> in81 = boxVertices(*node);
    node->setAnimation(0, "aim90", true);
    engine.tick(kStep);
    const std::vector<Vec2> in90 = boxVertices(*node);
    ASSERT_EQ(in81.size(), 4u);
    ASSERT_EQ(in90.size(), 4u);

    node->setMix("aim90", "aim81", kMix);
    node->setAnimation(0, "aim81", true);
    for (int step = 1; step <= 4; ++step) {
        engine.tick(kStep);
        SCOPED_TRACE("step " + std::to_string(step));
        const std::vector<Vec2> now = boxVertices(*node);
        ASSERT_EQ(now.size(), 4u);
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_GE(now[i].x, std::min(in81[i].x, in90[i].x) - 1e-3f) << "vertex " << i;
            EXPECT_LE(now[i].x, std::max(in81[i].x, in90[i].x) + 1e-3f) << "vertex " << i;
            EXPECT_GE(now[i].y, std::min(in81[i].y, in90[i].y) - 1e-3f) << "vertex " << i;
            EXPECT_LE(now[i].y, std::max(in81[i].y, in90[i].y) + 1e-3f) << "vertex " << i;
        }
    }
}

}  // namespace
