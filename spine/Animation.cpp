/*
 * Turns keyframes into a skeleton's pose. Each timeline sorts its keys once, on construction; its
 * apply then finds the key in force at a time, moves towards the following key through the curve
 * where the keys have one, and writes the result to a bone or slot by weight. Bone timelines
 * combine their keys with the bone's setup values, while slot timelines use theirs as they are. An
 * animation runs its timelines in the order given and keeps their property ids sorted, so that a
 * crossfade can look up what the other animation keys. Blending starts from what the skeleton
 * already holds, so the order of apply calls matters.
 */
#include "spine/Animation.h"

#include <algorithm>
#include <cmath>

#include "spine/Skeleton.h"

namespace spine {

namespace {

// Stable, so keys sharing a time keep the order they came in and keyAt picks the last of them. The
// lookups below rely on this sorting.
template <class Key>
void sortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Index of the last key at or before `time`, or -1 when the first key is later.
template <class Key>
int keyAt(const std::vector<Key>& keys, float time) {
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const Key& key) { return t < key.time; });
    // With keys at 0, 0.5 and 1, time 0.7 finds the key at 1 and gives index 1. An empty list
    // gives -1 too, so the callers' test for a negative index covers it.
    return static_cast<int>(after - keys.begin()) - 1;
}

// Fraction of the way from key `index` to the next one at `time`, through the key's curve; 0 on
// the last key.
template <class Key>
float progressAfter(const std::vector<Key>& keys, int index, float time) {
    // The index must not be negative; callers return before this when keyAt gives -1.
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    if (next >= keys.size()) return 0.0f;
    const Key& key = keys[static_cast<std::size_t>(index)];
    const float span = keys[next].time - key.time;
    // An index from keyAt is the last key of its time, so its span is positive; this keeps the
    // division from meeting zero for any other index.
    if (span <= 0.0f) return 1.0f;
    // For keys at 1 and 3, time 1.5 hands the curve 0.25.
    return key.curve.apply(std::clamp((time - key.time) / span, 0.0f, 1.0f));
}

template <class Key>
float lastKeyTime(const std::vector<Key>& keys) {
    // Correct only after sortByTime, which puts the latest key at the back.
    return keys.empty() ? 0.0f : keys.back().time;
}

// The fraction is not limited here, so a curve that goes past 1 carries the value beyond the next
// key.
float lerp(float from, float to, float fraction) {
    return from + (to - from) * fraction;
}

}  // namespace

// ---- Curve

Curve Curve::stepped() {
    Curve curve;
    curve._type = Type::Stepped;
    return curve;
}

Curve Curve::bezier(float cx1, float cy1, float cx2, float cy2) {
    Curve curve;
    curve._type = Type::Bezier;
    // Time must move forward along the curve, so the time handles stay within the key span.
    curve._cx1 = std::clamp(cx1, 0.0f, 1.0f);
    // The value handles are not clamped, so a curve may overshoot either key.
    curve._cy1 = cy1;
    curve._cx2 = std::clamp(cx2, 0.0f, 1.0f);
    curve._cy2 = cy2;
    return curve;
}

float Curve::apply(float timeFraction) const {
    switch (_type) {
        case Type::Linear:
            return timeFraction;
        case Type::Stepped:
            return timeFraction >= 1.0f ? 1.0f : 0.0f;
        case Type::Bezier:
            break;
    }
    // One axis of the cubic. With end points 0 and 1, the first term vanishes and the last is t
    // cubed.
    const auto cubic = [](float p1, float p2, float t) {
        const float u = 1.0f - t;
        return 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t;
    };
    // x(t) rises monotonically from 0 to 1, so bisection finds the parameter for the time.
    float low = 0.0f, high = 1.0f, t = timeFraction;
    // Thirty halvings narrow the parameter to about a billionth. With time handles 0.5 and 1,
    // x(0.5) is 0.6875, so for a time of 0.6 the first pass keeps the lower half.
    for (int i = 0; i < 30; ++i) {
        t = 0.5f * (low + high);
        if (cubic(_cx1, _cx2, t) < timeFraction) {
            low = t;
        } else {
            high = t;
        }
    }
    // The parameter found on the time axis is now used on the value axis.
    return cubic(_cy1, _cy2, t);
}

// ---- RotateTimeline

RotateTimeline::RotateTimeline(int boneIndex, std::vector<Key> keys)
    : _boneIndex(boneIndex), _keys(std::move(keys)) {
    sortByTime(_keys);
}

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Bone* bone = skeleton.getBone(_boneIndex);
    const int index = keyAt(_keys, time);
    if (!bone || index < 0) return;
    const Key& key = _keys[static_cast<std::size_t>(index)];
    float angle = key.angle;
    if (static_cast<std::size_t>(index) + 1 < _keys.size()) {
        // Between keys the angle runs straight through the numbers, not the short way: halfway
        // from 350 to 10 is 180.
        angle = lerp(key.angle, _keys[static_cast<std::size_t>(index) + 1].angle,
                     progressAfter(_keys, index, time));
    }
    const float target = bone->getData().rotation + angle;
    // Full weight stores the target itself, whole turns included. The blend below may end on an
    // equivalent angle instead: from 350 to a target of 10 the remainder is 20, so half weight
    // gives 360.
    if (alpha >= 1.0f) {
        bone->rotation = target;
        return;
    }
    // Blend the short way round.
    bone->rotation += std::remainder(target - bone->rotation, 360.0f) * alpha;
}

float RotateTimeline::getDuration() const {
    return lastKeyTime(_keys);
}

// ---- BoneVectorTimeline

BoneVectorTimeline::BoneVectorTimeline(Property property, int boneIndex, std::vector<Key> keys)
    : _property(property), _boneIndex(boneIndex), _keys(std::move(keys)) {
    sortByTime(_keys);
}

void BoneVectorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Bone* bone = skeleton.getBone(_boneIndex);
    const int index = keyAt(_keys, time);
    if (!bone || index < 0) return;
    const Key& key = _keys[static_cast<std::size_t>(index)];
    float x = key.x, y = key.y;
    if (static_cast<std::size_t>(index) + 1 < _keys.size()) {
        const Key& next = _keys[static_cast<std::size_t>(index) + 1];
        const float fraction = progressAfter(_keys, index, time);
        x = lerp(key.x, next.x, fraction);
        y = lerp(key.y, next.y, fraction);
    }
    const BoneData& setup = bone->getData();
    float* targetX = nullptr;
    float* targetY = nullptr;
    // Each case must set both pointers, as they are written through after the switch; a new
    // property needs its own case.
    switch (_property) {
        case Property::Translate:
            x += setup.x;
            y += setup.y;
            targetX = &bone->x;
            targetY = &bone->y;
            break;
        case Property::Scale:
            // A scale key of 1 keeps the setup scale, where translate and shear keep theirs at 0.
            // A key of 1.5 on a setup scale of 2 gives 3.
            x *= setup.scaleX;
            y *= setup.scaleY;
            targetX = &bone->scaleX;
            targetY = &bone->scaleY;
            break;
        case Property::Shear:
            x += setup.shearX;
            y += setup.shearY;
            targetX = &bone->shearX;
            targetY = &bone->shearY;
            break;
    }
    *targetX = lerp(*targetX, x, std::min(alpha, 1.0f));
    *targetY = lerp(*targetY, y, std::min(alpha, 1.0f));
}

float BoneVectorTimeline::getDuration() const {
    return lastKeyTime(_keys);
}

Timeline::PropertyId BoneVectorTimeline::getPropertyId() const {
    switch (_property) {
        case Property::Translate: return propertyId(Kind::Translate, _boneIndex);
        case Property::Scale: return propertyId(Kind::Scale, _boneIndex);
        case Property::Shear: break;
    }
    return propertyId(Kind::Shear, _boneIndex);
}

// ---- AttachmentTimeline

AttachmentTimeline::AttachmentTimeline(int slotIndex, std::vector<Key> keys)
    : _slotIndex(slotIndex), _keys(std::move(keys)) {
    sortByTime(_keys);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Slot* slot = skeleton.getSlot(_slotIndex);
    const int index = keyAt(_keys, time);
    // A name cannot be blended, so any weight above zero switches it completely and zero leaves
    // the slot as it was.
    if (!slot || index < 0 || alpha <= 0.0f) return;
    const auto& name = _keys[static_cast<std::size_t>(index)].attachmentName;
    static const std::string kNothing;
    slot->setAttachmentName(name ? *name : kNothing);  // both sides by reference: the name is not copied
}

float AttachmentTimeline::getDuration() const {
    return lastKeyTime(_keys);
}

// ---- ColorTimeline

ColorTimeline::ColorTimeline(int slotIndex, std::vector<Key> keys)
    : _slotIndex(slotIndex), _keys(std::move(keys)) {
    sortByTime(_keys);
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
    Slot* slot = skeleton.getSlot(_slotIndex);
    const int index = keyAt(_keys, time);
    if (!slot || index < 0) return;
    // A copy, since interpolation overwrites it. The keyed colour is absolute: no setup colour
    // enters into it.
    engine::Color4F color = _keys[static_cast<std::size_t>(index)].color;
    if (static_cast<std::size_t>(index) + 1 < _keys.size()) {
        const engine::Color4F& next = _keys[static_cast<std::size_t>(index) + 1].color;
        const float fraction = progressAfter(_keys, index, time);
        color = {lerp(color.r, next.r, fraction), lerp(color.g, next.g, fraction),
                 lerp(color.b, next.b, fraction), lerp(color.a, next.a, fraction)};
    }
    const float weight = std::min(alpha, 1.0f);
    engine::Color4F& current = slot->color;
    current = {lerp(current.r, color.r, weight), lerp(current.g, color.g, weight),
               lerp(current.b, color.b, weight), lerp(current.a, color.a, weight)};
}

float ColorTimeline::getDuration() const {
    return lastKeyTime(_keys);
}

// ---- Animation

Animation::Animation(std::string name, std::vector<std::unique_ptr<Timeline>> timelines,
                     std::vector<Event> events)
    : _name(std::move(name)), _timelines(std::move(timelines)), _events(std::move(events)) {
    // forEachEventIn stops at the first event past its range, and lastKeyTime below reads the last
    // one, so both need this order.
    sortByTime(_events);
    _properties.reserve(_timelines.size());
    for (const auto& timeline : _timelines) {
        // The longest timeline or latest event decides: timelines ending at 0.8 and 1.2 with an
        // event at 1.5 give 1.5.
        _duration = std::max(_duration, timeline->getDuration());
        _properties.push_back(timeline->getPropertyId());
    }
    // keysProperty searches by halving, which needs sorted ids. Repeated ids do no harm.
    std::sort(_properties.begin(), _properties.end());
    _duration = std::max(_duration, lastKeyTime(_events));
}

void Animation::apply(Skeleton& skeleton, float time, float alpha) const {
    for (const auto& timeline : _timelines) timeline->apply(skeleton, time, alpha);
}

void Animation::applyFadingInto(Skeleton& skeleton, float time, const Animation& incoming,
                                float incomingWeight) const {
    // At an incoming weight of 0.25, a property only this animation keys is applied at 0.75. A
    // shared one is applied at 1, and the incoming animation then moves it a quarter of the way.
    const float fadingWeight = 1.0f - std::clamp(incomingWeight, 0.0f, 1.0f);
    for (const auto& timeline : _timelines) {
        const bool shared = incoming.keysProperty(timeline->getPropertyId());
        timeline->apply(skeleton, time, shared ? 1.0f : fadingWeight);
    }
}

// An id joins kind and index, so rotation and translation of the same bone count as different
// properties.
bool Animation::keysProperty(Timeline::PropertyId property) const {
    return std::binary_search(_properties.begin(), _properties.end(), property);
}

}  // namespace spine
