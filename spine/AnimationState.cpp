#include "spine/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "spine/Skeleton.h"

namespace spine {

namespace {

// An entry the state lets go of lives on until the end of the frame (see TrackEntry).
void keepUntilEndOfFrame(TrackEntry* entry) {
    if (!entry) return;
    entry->retain();
    entry->autorelease();
}

// More cycles than this in one update (a tiny loop at a huge time scale) report as this many.
constexpr int kMaxCyclesPerUpdate = 1000;

}  // namespace

// ---- TrackEntry

void TrackEntry::setTrackTime(float trackTime) {
    _trackTime = trackTime;
    _eventsFromInclusive = true;
    if (trackTime < _animation->getDuration()) _completed = false;
}

float TrackEntry::getAnimationTime() const {
    const float duration = _animation->getDuration();
    const float time = std::max(_trackTime, 0.0f);
    if (_loop && duration > 0.0f) return std::fmod(time, duration);
    return std::min(time, duration);
}

// ---- AnimationState

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

// Entries go without reporting anything: the skeleton they belonged to is going away.
AnimationState::~AnimationState() = default;

AnimationState::Track* AnimationState::trackAt(int track, bool create) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    if (static_cast<std::size_t>(track) >= _tracks.size()) {
        if (!create) return nullptr;
        _tracks.resize(static_cast<std::size_t>(track) + 1);
    }
    return &_tracks[static_cast<std::size_t>(track)];
}

engine::RefPtr<TrackEntry> AnimationState::newEntry(int track, const Animation* animation, bool loop) const {
    auto* raw = new TrackEntry();
    engine::RefPtr<TrackEntry> entry(raw);
    raw->release();  // the RefPtr holds the only reference now
    entry->_animation = animation;
    entry->_trackIndex = track;
    entry->_loop = loop;
    return entry;
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& animationName, bool loop) {
    return setAnimation(track, _data->findAnimation(animationName), loop);
}

TrackEntry* AnimationState::setAnimation(int trackIndex, const Animation* animation, bool loop) {
    Track* track = animation ? trackAt(trackIndex, true) : nullptr;
    if (!track) return nullptr;
    engine::RefPtr<TrackEntry> entry = newEntry(trackIndex, animation, loop);
    engine::RefPtr<TrackEntry> previous = std::move(track->current);
    if (previous) {
        endEntry(previous.get(), true);
        entry->_mixDuration = getMix(previous->_animation, animation);
        // Only a pose that was ever shown can fade out; chains of fades keep the latest one.
        if (previous->_started) {
            keepUntilEndOfFrame(previous->_mixingFrom.get());
            previous->_mixingFrom = nullptr;
            entry->_mixingFrom = previous;
        }
    }
    endQueue(*track);
    track->current = entry;
    deliverNotifications();
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int trackIndex, const std::string& animationName, bool loop,
                                         float delay) {
    const Animation* animation = _data->findAnimation(animationName);
    Track* track = animation ? trackAt(trackIndex, true) : nullptr;
    if (!track) return nullptr;
    engine::RefPtr<TrackEntry> entry = newEntry(trackIndex, animation, loop);
    if (!track->current) {
        entry->_waiting = std::max(delay, 0.0f);
        track->current = entry;
        return entry.get();
    }
    const TrackEntry& last = track->queue.empty() ? *track->current : *track->queue.back();
    if (delay <= 0.0f) {
        const float duration = last._animation->getDuration();
        float end = duration;
        // A looping entry that is playing hands over at the end of the cycle it is in.
        if (last._loop && duration > 0.0f && &last == track->current.get()) {
            end = duration * (std::floor(last._trackTime / duration) + 1.0f);
        }
        delay = std::max(end + delay, 0.0f);
    }
    entry->_delay = delay;
    entry->_mixDuration = getMix(last._animation, animation);
    track->queue.push_back(entry);
    return entry.get();
}

void AnimationState::clearTrack(int trackIndex) {
    Track* track = trackAt(trackIndex, false);
    if (!track) return;
    if (engine::RefPtr<TrackEntry> current = std::move(track->current)) {
        endEntry(current.get(), true);
        keepUntilEndOfFrame(current->_mixingFrom.get());
        current->_mixingFrom = nullptr;
    }
    endQueue(*track);
    deliverNotifications();
}

void AnimationState::clearTracks() {
    // One delivery after all of them, so a listener sees every track already empty.
    const bool wasDelivering = _delivering;
    _delivering = true;
    for (int i = 0; i < getTrackCount(); ++i) clearTrack(i);
    _delivering = wasDelivering;
    deliverNotifications();
}

TrackEntry* AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<std::size_t>(trackIndex) >= _tracks.size()) return nullptr;
    return _tracks[static_cast<std::size_t>(trackIndex)].current.get();
}

void AnimationState::setMix(const std::string& fromName, const std::string& toName, float seconds) {
    _mixes[{fromName, toName}] = seconds;
}

float AnimationState::getMix(const Animation* from, const Animation* to) const {
    if (from && to) {
        auto found = _mixes.find({from->getName(), to->getName()});
        if (found != _mixes.end()) return found->second;
    }
    return _defaultMix;
}

void AnimationState::endEntry(TrackEntry* entry, bool cutShort) {
    entry->_ended = true;
    if (cutShort) entry->_cutShort = true;
    keepUntilEndOfFrame(entry);
    queue(Notification::Kind::End, *entry);
}

void AnimationState::endQueue(Track& track) {
    while (!track.queue.empty()) {
        engine::RefPtr<TrackEntry> queued = std::move(track.queue.front());
        track.queue.pop_front();
        endEntry(queued.get(), true);
    }
}

void AnimationState::queue(Notification::Kind kind, TrackEntry& entry, const Event* event) {
    Notification notification{kind, engine::RefPtr<TrackEntry>(&entry), event ? *event : Event()};
    _notifications.push_back(std::move(notification));
}

// ---- frames

void AnimationState::update(float dt) {
    const float scaled = dt * _timeScale;
    for (Track& track : _tracks) {
        if (track.current) advanceTrack(track, scaled);
    }
}

void AnimationState::advanceTrack(Track& track, float dt) {
    float remaining = dt;
    // Each pass either finishes the frame or hands the track to its next queued entry.
    const std::size_t passes = track.queue.size() + 1;
    for (std::size_t pass = 0; track.current && pass < passes; ++pass) {
        TrackEntry& entry = *track.current;
        if (entry._waiting > 0.0f) {
            entry._waiting -= remaining;
            if (entry._waiting > 0.0f) return;
            remaining = -entry._waiting;
            entry._waiting = 0.0f;
        }
        const float from = entry._trackTime;
        const float to = from + remaining * entry._timeScale;
        TrackEntry* next = track.queue.empty() ? nullptr : track.queue.front().get();
        if (!next || to < next->_delay) {
            queueHappenings(entry, from, to);
            entry._trackTime = to;
            entry._started = true;
            advanceMix(entry, remaining);
            return;
        }
        const float switchAt = std::max(next->_delay, from);
        queueHappenings(entry, from, switchAt);
        entry._trackTime = switchAt;
        entry._started = true;
        if (entry._timeScale > 0.0f)
            remaining = std::max(remaining - (switchAt - from) / entry._timeScale, 0.0f);

        engine::RefPtr<TrackEntry> incoming = std::move(track.queue.front());
        track.queue.pop_front();
        engine::RefPtr<TrackEntry> outgoing = std::move(track.current);
        endEntry(outgoing.get(), false);
        keepUntilEndOfFrame(outgoing->_mixingFrom.get());
        outgoing->_mixingFrom = nullptr;
        incoming->_mixingFrom = outgoing;
        track.current = std::move(incoming);
    }
}

void AnimationState::advanceMix(TrackEntry& entry, float seconds) {
    TrackEntry* from = entry._mixingFrom.get();
    if (!from) return;
    from->_trackTime += seconds * from->_timeScale;
    entry._mixTime += seconds;
    if (entry._mixTime >= entry._mixDuration) {
        keepUntilEndOfFrame(from);
        entry._mixingFrom = nullptr;
    }
}

// Events keyed in the span of track time just played and the cycle ends it passed, in time order.
void AnimationState::queueHappenings(TrackEntry& entry, float fromTime, float toTime) {
    const bool inclusive = entry._eventsFromInclusive;
    entry._eventsFromInclusive = false;
    if (toTime < fromTime || (toTime == fromTime && !inclusive)) return;

    const Animation& animation = *entry._animation;
    const double duration = animation.getDuration();
    const double from = fromTime, to = toTime;
    std::vector<const Event*> events;

    if (!entry._loop) {
        if (from <= duration) {
            animation.collectEvents(fromTime, static_cast<float>(std::min(to, duration)), inclusive, events);
        }
        for (const Event* event : events) queue(Notification::Kind::Event, entry, event);
        if (!entry._completed && to >= duration) {
            entry._completed = true;
            queue(Notification::Kind::Complete, entry);
        }
        return;
    }
    if (duration <= 0.0) {
        // An empty loop passes a whole cycle in every update.
        animation.collectEvents(0.0f, 0.0f, true, events);
        for (const Event* event : events) queue(Notification::Kind::Event, entry, event);
        queue(Notification::Kind::Complete, entry);
        return;
    }
    double cycle = std::floor(from / duration);
    for (int passed = 0; passed < kMaxCyclesPerUpdate; ++passed, cycle += 1.0) {
        const double start = cycle * duration;
        if (start > to) break;
        const bool first = passed == 0;
        const double low = first ? from - start : 0.0;
        const double high = std::min(to - start, duration);
        events.clear();
        animation.collectEvents(static_cast<float>(low), static_cast<float>(high), first ? inclusive : true,
                                events);
        for (const Event* event : events) queue(Notification::Kind::Event, entry, event);
        if (to >= start + duration) queue(Notification::Kind::Complete, entry);
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& track : _tracks) {
        const TrackEntry* entry = track.current.get();
        if (!entry || entry->_waiting > 0.0f) continue;
        const TrackEntry* from = entry->_mixingFrom.get();
        if (from && entry->_mixDuration > 0.0f) {
            const float weight = std::clamp(entry->_mixTime / entry->_mixDuration, 0.0f, 1.0f);
            from->_animation->apply(skeleton, from->getAnimationTime(), 1.0f - weight);
            entry->_animation->apply(skeleton, entry->getAnimationTime(), weight);
        } else {
            entry->_animation->apply(skeleton, entry->getAnimationTime(), 1.0f);
        }
    }
}

void AnimationState::deliverNotifications() {
    if (_delivering) return;
    _delivering = true;
    while (!_notifications.empty()) {
        Notification notification = std::move(_notifications.front());
        _notifications.pop_front();
        TrackEntry* entry = notification.entry.get();
        // Listeners are copied first: a listener may replace itself while it runs.
        switch (notification.kind) {
            case Notification::Kind::Event: {
                if (entry->_cutShort) break;
                if (auto own = entry->_eventListener) own(entry, notification.event);
                if (auto shared = _eventListener) shared(entry, notification.event);
                break;
            }
            case Notification::Kind::Complete: {
                if (entry->_cutShort) break;
                if (auto own = entry->_completeListener) own(entry);
                if (auto shared = _completeListener) shared(entry);
                break;
            }
            case Notification::Kind::End: {
                if (auto own = entry->_endListener) own(entry);
                if (auto shared = _endListener) shared(entry);
                break;
            }
        }
    }
    _delivering = false;
}

}  // namespace spine
