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

constexpr double kTolerance = TrackEntry::kTimeTolerance;

constexpr std::size_t kReservedNotifications = 16;

// Blocks of destroyed entries, linked through their first bytes, waiting for the next entries. As
// many are kept as a busy stage has entries going at once, with room to spare; past that they go
// back to the heap. Plain data, so that it can be used while the thread's other objects go.
struct FreeEntryBlocks {
    void* first = nullptr;
    std::size_t count = 0;
    bool filled = false;  // the first blocks were made ahead
    bool closed = false;  // the thread is ending: blocks go straight back to the heap
};
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kKeptEntryBlocks = 0;  // every entry gets new memory, so that a stale pointer is caught
constexpr std::size_t kFirstEntryBlocks = 0;
#else
constexpr std::size_t kKeptEntryBlocks = 256;
// Made with the first entry: more than a stage has going at once in the usual run of a fight,
// so that a rare busy moment (a volley, every enemy changing state in one frame) finds its blocks
// here instead of the heap.
constexpr std::size_t kFirstEntryBlocks = 96;
#endif
thread_local FreeEntryBlocks freeEntryBlocks;

// Returns the kept blocks to the heap when the thread ends.
struct FreeEntryBlocksRelease {
    ~FreeEntryBlocksRelease() {
        FreeEntryBlocks& blocks = freeEntryBlocks;
        blocks.closed = true;
        while (void* block = blocks.first) {
            blocks.first = *static_cast<void**>(block);
            ::operator delete(block);
        }
        blocks.count = 0;
    }
};
thread_local FreeEntryBlocksRelease freeEntryBlocksRelease;

}  // namespace

// ---- TrackEntry

void* TrackEntry::operator new(std::size_t size) {
    FreeEntryBlocks& blocks = freeEntryBlocks;
    if (size == sizeof(TrackEntry) && !blocks.filled && !blocks.closed) {
        blocks.filled = true;
        (void)&freeEntryBlocksRelease;
        for (std::size_t i = 0; i < kFirstEntryBlocks; ++i) {
            void* block = ::operator new(size);
            *static_cast<void**>(block) = blocks.first;
            blocks.first = block;
            ++blocks.count;
        }
    }
    if (size == sizeof(TrackEntry) && blocks.first) {
        void* block = blocks.first;
        blocks.first = *static_cast<void**>(block);
        --blocks.count;
        return block;
    }
    return ::operator new(size);
}

void TrackEntry::operator delete(void* memory, std::size_t size) noexcept {
    if (!memory) return;
    FreeEntryBlocks& blocks = freeEntryBlocks;
    if (size == sizeof(TrackEntry) && !blocks.closed && blocks.count < kKeptEntryBlocks) {
        (void)&freeEntryBlocksRelease;  // makes sure the kept blocks are released with the thread
        *static_cast<void**>(memory) = blocks.first;
        blocks.first = memory;
        ++blocks.count;
        return;
    }
    ::operator delete(memory);
}

void TrackEntry::setTrackTime(float trackTime) {
    _trackTime = trackTime;
    _eventsFromInclusive = true;
    if (_trackTime + kTolerance < _animation->getDuration()) _completed = false;
}

float TrackEntry::getAnimationTime() const {
    const double duration = _animation->getDuration();
    const double time = std::max(_trackTime, 0.0);
    if (_loop && duration > 0.0) {
        const double inCycle = std::fmod(time, duration);
        // A cycle reported as finished shows the next one.
        return static_cast<float>(duration - inCycle <= kTolerance ? 0.0 : inCycle);
    }
    return static_cast<float>(time + kTolerance >= duration ? duration : time);
}

// ---- AnimationState

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    // Room for the reports of a busy frame (events, completions and ends on several tracks), so
    // that the rare frame where many coincide does not grow the list in the middle of play.
    _notifications.reserve(kReservedNotifications);
}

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
    double start = delay;
    if (delay <= 0.0f) {
        const double duration = last._animation->getDuration();
        double end = duration;
        // A looping entry that is playing hands over at the end of the cycle it is in.
        if (last._loop && duration > 0.0 && &last == track->current.get()) {
            end = duration * (std::floor((last._trackTime + kTolerance) / duration) + 1.0);
        }
        start = std::max(end + delay, 0.0);
    }
    entry->_delay = start;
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
    if (from && to && !_mixes.empty()) {
        auto found = _mixes.find(std::pair<std::string_view, std::string_view>(from->getName(), to->getName()));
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
    // Ending queues reports only; nothing runs that could touch the queue meanwhile.
    for (const engine::RefPtr<TrackEntry>& queued : track.queue) endEntry(queued.get(), true);
    track.queue.clear();
}

void AnimationState::queue(Notification::Kind kind, TrackEntry& entry, const Event* event) {
    _notifications.push_back(Notification{kind, engine::RefPtr<TrackEntry>(&entry), event});
}

// ---- frames

void AnimationState::update(float dt) {
    const double scaled = static_cast<double>(dt) * _timeScale;
    for (Track& track : _tracks) {
        if (track.current) advanceTrack(track, scaled);
    }
}

void AnimationState::advanceTrack(Track& track, double dt) {
    double remaining = dt;
    // Each pass either finishes the frame or hands the track to its next queued entry.
    const std::size_t passes = track.queue.size() + 1;
    for (std::size_t pass = 0; track.current && pass < passes; ++pass) {
        TrackEntry& entry = *track.current;
        if (entry._waiting > 0.0) {
            entry._waiting -= remaining;
            if (entry._waiting > kTolerance) return;
            remaining = std::max(-entry._waiting, 0.0);
            entry._waiting = 0.0;
        }
        const double from = entry._trackTime;
        const double to = from + remaining * entry._timeScale;
        TrackEntry* next = track.queue.empty() ? nullptr : track.queue.front().get();
        if (!next || to + kTolerance < next->_delay) {
            queueHappenings(entry, from, to);
            entry._trackTime = to;
            entry._started = true;
            advanceMix(entry, remaining);
            return;
        }
        const double switchAt = std::max(next->_delay, from);
        queueHappenings(entry, from, switchAt);
        entry._trackTime = switchAt;
        entry._started = true;
        if (entry._timeScale > 0.0f)
            remaining = std::max(remaining - (switchAt - from) / entry._timeScale, 0.0);

        engine::RefPtr<TrackEntry> incoming = std::move(track.queue.front());
        track.queue.erase(track.queue.begin());
        engine::RefPtr<TrackEntry> outgoing = std::move(track.current);
        endEntry(outgoing.get(), false);
        keepUntilEndOfFrame(outgoing->_mixingFrom.get());
        outgoing->_mixingFrom = nullptr;
        incoming->_mixingFrom = outgoing;
        track.current = std::move(incoming);
    }
}

void AnimationState::advanceMix(TrackEntry& entry, double seconds) {
    TrackEntry* from = entry._mixingFrom.get();
    if (!from) return;
    from->_trackTime += seconds * from->_timeScale;
    entry._mixTime += seconds;
    if (entry._mixTime + kTolerance >= entry._mixDuration) {
        keepUntilEndOfFrame(from);
        entry._mixingFrom = nullptr;
    }
}

// Events keyed in the span of track time just played and the cycle ends it passed, in time order.
void AnimationState::queueHappenings(TrackEntry& entry, double from, double to) {
    const bool inclusive = entry._eventsFromInclusive;
    entry._eventsFromInclusive = false;
    if (to < from || (to == from && !inclusive)) return;

    const Animation& animation = *entry._animation;
    const double duration = animation.getDuration();
    // Both ends of the span move by the tolerance, so every key is still reported exactly once.
    const double reachedFrom = from + kTolerance;
    const double reachedTo = to + kTolerance;
    // After a start or a jump the keys at the current time have not fired yet.
    const double low = inclusive ? from - kTolerance : reachedFrom;
    const auto queueEvent = [&](const Event& event) { queue(Notification::Kind::Event, entry, &event); };

    if (!entry._loop) {
        animation.forEachEventIn(low, std::min(reachedTo, duration), inclusive, queueEvent);
        if (!entry._completed && reachedTo >= duration) {
            entry._completed = true;
            queue(Notification::Kind::Complete, entry);
        }
        return;
    }
    if (duration <= 0.0) {
        // An empty loop passes a whole cycle in every update.
        animation.forEachEventIn(0.0, 0.0, true, queueEvent);
        queue(Notification::Kind::Complete, entry);
        return;
    }
    double cycle = std::floor(reachedFrom / duration);
    for (int passed = 0; passed < kMaxCyclesPerUpdate; ++passed, cycle += 1.0) {
        const double start = cycle * duration;
        if (start > reachedTo) break;
        const double end = start + duration;
        animation.forEachEventIn(low - start, std::min(reachedTo - start, duration), inclusive, queueEvent);
        if (reachedTo >= end && end > reachedFrom) queue(Notification::Kind::Complete, entry);
    }
}

void AnimationState::apply(Skeleton& skeleton) const {
    for (const Track& track : _tracks) {
        const TrackEntry* entry = track.current.get();
        if (!entry || entry->_waiting > 0.0) continue;
        const TrackEntry* from = entry->_mixingFrom.get();
        if (from && entry->_mixDuration > 0.0f) {
            const auto weight = static_cast<float>(std::clamp(entry->_mixTime / entry->_mixDuration, 0.0, 1.0));
            from->_animation->applyFadingInto(skeleton, from->getAnimationTime(), *entry->_animation, weight);
            entry->_animation->apply(skeleton, entry->getAnimationTime(), weight);
        } else {
            entry->_animation->apply(skeleton, entry->getAnimationTime(), 1.0f);
        }
    }
}

void AnimationState::deliverNotifications() {
    if (_delivering) return;
    _delivering = true;
    while (_nextNotification < _notifications.size()) {
        // Moved out first: a listener may queue more, which can move the list.
        const Notification notification = std::move(_notifications[_nextNotification++]);
        TrackEntry* entry = notification.entry.get();
        // Each listener is held while it runs: it may replace itself.
        switch (notification.kind) {
            case Notification::Kind::Event: {
                if (entry->_cutShort) break;
                entry->_eventListener.run(entry, *notification.event);
                _eventListener.run(entry, *notification.event);
                break;
            }
            case Notification::Kind::Complete: {
                if (entry->_cutShort) break;
                entry->_completeListener.run(entry);
                _completeListener.run(entry);
                break;
            }
            case Notification::Kind::End: {
                entry->_endListener.run(entry);
                _endListener.run(entry);
                break;
            }
        }
    }
    _notifications.clear();
    _nextNotification = 0;
    _delivering = false;
}

}  // namespace spine
