#pragma once

#include <memory>
#include <string>

#include "spine/SkeletonData.h"
#include "spine/SkeletonJson.h"

namespace spine_test {

// The skeleton most tests play: a root and an arm, a body image on the root and a sword box on
// the arm.
//   "walk"   (loops, 0.5 s): events "step" at 0.2 and "hit" at 0.4.
//   "attack" (one-shot, 0.5 s): the root turns 0 -> 90 degrees with a bezier on the first key
//            that makes the angle 90 * f^3 at time fraction f; the box shows from 0.1 to 0.4;
//            event "hit" at 0.2.
//   "idle"   (loops, 1 s): event "step" at 0.
// Skins: "default" (body, box) and "gold" (another body image).
inline const char* const kTestSkeletonJson = R"({
  "skeleton": {"spine": "3.8.99", "width": 100, "height": 200},
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 40, "y": 0, "length": 50}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "attack_box", "bone": "arm"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"y": 40, "width": 40, "height": 80}},
      "attack_box": {"attack_box": {"type": "boundingbox", "vertexCount": 4,
                                    "vertices": [0, -5, 30, -5, 30, 5, 0, 5]}}
    }},
    {"name": "gold", "attachments": {
      "body": {"body": {"path": "gold_body", "y": 40, "width": 40, "height": 80}}
    }}
  ],
  "events": {"step": {}, "hit": {"int": 7, "string": "blade"}},
  "animations": {
    "walk": {
      "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.5, "angle": 0}]}},
      "events": [{"time": 0.2, "name": "step"}, {"time": 0.4, "name": "hit", "int": 3}]
    },
    "attack": {
      "bones": {"root": {"rotate": [{"time": 0, "angle": 0, "curve": [0.33333334, 0, 0.6666667, 0]},
                                    {"time": 0.5, "angle": 90}]}},
      "slots": {"attack_box": {"attachment": [{"time": 0.1, "name": "attack_box"}, {"time": 0.4, "name": null}]}},
      "events": [{"time": 0.2, "name": "hit"}]
    },
    "idle": {
      "bones": {"arm": {"translate": [{"time": 1, "x": 0, "y": 0}]}},
      "events": [{"time": 0, "name": "step"}]
    }
  }
})";

inline const char* const kTestAtlas = R"(
skeleton.png
size: 256,128
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 2, 2
  size: 40, 80
  orig: 40, 80
  offset: 0, 0
  index: -1
gold_body
  rotate: true
  xy: 50, 2
  size: 40, 80
  orig: 40, 80
  offset: 0, 0
  index: -1
)";

inline std::shared_ptr<spine::SkeletonData> readTestSkeleton(
    const spine::AtlasAttachmentLoader* loader = nullptr, float scale = 1.0f) {
    spine::SkeletonJson reader(loader);
    reader.setScale(scale);
    return reader.readSkeletonData(kTestSkeletonJson, "test");
}

}  // namespace spine_test
