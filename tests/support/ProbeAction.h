#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace testing_support {

// A timed action that only reports its steps: how often it ran, its last normalised time, and
// an optional hook run inside every step (to remove nodes from inside an action, for instance).
class ProbeAction : public engine::ActionInterval {
public:
    static ProbeAction* create(float duration, std::function<void(float)> onUpdate = {}) {
        return engine::createAutoreleased<ProbeAction>(duration, std::move(onUpdate));
    }
    bool init(float duration, std::function<void(float)> onUpdate) {
        _onUpdate = std::move(onUpdate);
        return initWithDuration(duration);
    }
    ProbeAction* clone() const override { return create(_duration, _onUpdate); }

    void update(float t) override {
        ++updates;
        lastTime = t;
        if (_onUpdate) _onUpdate(t);
    }

    int updates = 0;
    float lastTime = -1.0f;

private:
    std::function<void(float)> _onUpdate;
};

}  // namespace testing_support
