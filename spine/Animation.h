#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace spine {

class Skeleton;

// A skeleton event as a listener receives it: the event's name and the values of its key (the
// event's defaults unless the key overrides them).
struct Event {
    std::string name;
    float time = 0.0f;  // key time within the animation, seconds
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// How a value moves from one key to the next.
class Curve {
public:
    enum class Type { Linear, Stepped, Bezier };

    static Curve linear() { return Curve(); }
    static Curve stepped();
    // Control points of a cubic from (0, 0) to (1, 1); x is the fraction of time, y of the value.
    static Curve bezier(float cx1, float cy1, float cx2, float cy2);

    Type getType() const { return _type; }
    // The fraction of the value reached at a fraction of the time between two keys.
    float apply(float timeFraction) const;

private:
    Type _type = Type::Linear;
    float _cx1 = 0.0f, _cy1 = 0.0f, _cx2 = 1.0f, _cy2 = 1.0f;
};

// One animated property. `alpha` blends from the skeleton's current value (1: the keyed value).
// Before its first key a timeline leaves the property alone.
class Timeline {
public:
    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    virtual float getDuration() const = 0;
};

// Rotation keys of one bone: angles in degrees added to the setup rotation.
class RotateTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        float angle = 0.0f;
        Curve curve;
    };
    RotateTimeline(int boneIndex, std::vector<Key> keys);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override;
    int getBoneIndex() const { return _boneIndex; }

private:
    int _boneIndex;
    std::vector<Key> _keys;
};

// Translate (added to the setup position), scale (multiplying the setup scale) or shear (added to
// the setup shear) keys of one bone.
class BoneVectorTimeline : public Timeline {
public:
    enum class Property { Translate, Scale, Shear };
    struct Key {
        float time = 0.0f;
        float x = 0.0f, y = 0.0f;
        Curve curve;
    };
    BoneVectorTimeline(Property property, int boneIndex, std::vector<Key> keys);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override;
    Property getProperty() const { return _property; }
    int getBoneIndex() const { return _boneIndex; }

private:
    Property _property;
    int _boneIndex;
    std::vector<Key> _keys;
};

// Which attachment a slot shows; no value hides it. Attachments switch, they never blend.
class AttachmentTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        std::optional<std::string> attachmentName;
    };
    AttachmentTimeline(int slotIndex, std::vector<Key> keys);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override;

private:
    int _slotIndex;
    std::vector<Key> _keys;
};

// A slot's colour (tint and alpha).
class ColorTimeline : public Timeline {
public:
    struct Key {
        float time = 0.0f;
        engine::Color4F color;
        Curve curve;
    };
    ColorTimeline(int slotIndex, std::vector<Key> keys);
    void apply(Skeleton& skeleton, float time, float alpha) const override;
    float getDuration() const override;

private:
    int _slotIndex;
    std::vector<Key> _keys;
};

// A named motion of the skeleton: property timelines and timed events.
class Animation {
public:
    Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines, std::vector<Event> events);
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    const std::string& getName() const { return _name; }
    // The time of the last key of any timeline or event, seconds.
    float getDuration() const { return _duration; }
    // Events in time order.
    const std::vector<Event>& getEvents() const { return _events; }
    const std::vector<std::unique_ptr<Timeline>>& getTimelines() const { return _timelines; }

    // Poses the skeleton at a time of the animation (already wrapped into one cycle by the caller).
    void apply(Skeleton& skeleton, float time, float alpha) const;
    // Appends, in time order, the events keyed in (from, to], or [from, to] when `includeFrom`.
    void collectEvents(float from, float to, bool includeFrom, std::vector<const Event*>& out) const;

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
    float _duration = 0.0f;
};

}  // namespace spine
