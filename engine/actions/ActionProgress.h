#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Changes a progress timer's percentage over a duration. On any other kind of node it does
// nothing but take its time.
class ProgressTo : public ActionInterval {
public:
    // From the timer's percentage when the action starts.
    static ProgressTo* create(float duration, float percentage);
    bool init(float duration, float percentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _to = 100.0f;
    float _from = 0.0f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

private:
    float _from = 0.0f;
    float _to = 100.0f;
};

}  // namespace engine
