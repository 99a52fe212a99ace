#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Node.h"

class LightningBoltSprite;

// A lightning bolt between two points of this node's space, flashed on request: each flash is a
// fresh random bolt at full brightness that fades out.
class LightningBoltNode : public engine::Node {
public:
    static constexpr float kFadeExtra = 0.75f;

    ENGINE_CREATE_FUNC(LightningBoltNode)
    ~LightningBoltNode() override;

    bool init() override;
    void setStartAndEnd(const engine::Vec2& start, const engine::Vec2& end);
    // A new bolt, shown at full opacity and fading to nothing over `duration` + 0.75 s.
    void runFlashAction(float duration);

    LightningBoltSprite* getBolt() const { return _bolt; }
    const engine::Vec2& getStartPoint() const { return _startPoint; }
    const engine::Vec2& getEndPoint() const { return _endPoint; }

private:
    engine::Vec2 _startPoint;
    engine::Vec2 _endPoint;
    LightningBoltSprite* _bolt = nullptr;  // a child of this node
    // The fade of the last flash, run again by the next flash of the same duration.
    engine::RefPtr<engine::FadeTo> _fade;
};
