#pragma once

#include <cstdint>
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
    // What a timeline animates (its kind and its bone or slot) as one number, so that a crossfade
    // can tell the properties both animations key from those only one of them keys.
    using PropertyId = std::uint32_t;
    enum class Kind : PropertyId { Rotate, Translate, Scale, Shear, Attachment, Color };
    static PropertyId propertyId(Kind kind, int index) {
        return (static_cast<PropertyId>(kind) << 24) | (static_cast<PropertyId>(index) & 0xffffffu);
    }

    virtual ~Timeline() = default;
    virtual void apply(Skeleton& skeleton, float time, float alpha) const = 0;
    virtual float getDuration() const = 0;
    virtual PropertyId getPropertyId() const = 0;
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
    PropertyId getPropertyId() const override { return propertyId(Kind::Rotate, _boneIndex); }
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
    PropertyId getPropertyId() const override;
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
    PropertyId getPropertyId() const override { return propertyId(Kind::Attachment, _slotIndex); }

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
    PropertyId getPropertyId() const override { return propertyId(Kind::Color, _slotIndex); }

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
    // Poses the skeleton as the pose a crossfade into `incoming` starts from, for `incoming` to be
    // applied over it at `incomingWeight`. What both animations key is posed at full weight, so the
    // blend runs from this pose to the incoming one and never through the setup pose; what only
    // this animation keys fades back by the incoming weight, towards the pose below it.
    void applyFadingInto(Skeleton& skeleton, float time, const Animation& incoming, float incomingWeight) const;
    bool keysProperty(Timeline::PropertyId property) const;

    // Calls `visitor(const Event&)`, in time order, for the events keyed in (from, to], or in
    // [from, to] when `includeFrom`.
    template <class Visitor>
    void forEachEventIn(double from, double to, bool includeFrom, Visitor&& visitor) const {
        for (const Event& event : _events) {
            const double time = event.time;
            if (time > to) break;
            if (time > from || (includeFrom && time == from)) visitor(event);
        }
    }

private:
    std::string _name;
    std::vector<std::unique_ptr<Timeline>> _timelines;
    std::vector<Event> _events;
    std::vector<Timeline::PropertyId> _properties;  // sorted
    float _duration = 0.0f;
};

}  // namespace spine
