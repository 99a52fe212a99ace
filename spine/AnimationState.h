#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "spine/Animation.h"
#include "engine/base/InlineFunction.h"
#include "spine/SkeletonData.h"

namespace spine {

class AnimationState;
class Skeleton;

// A listener that may replace itself while it runs: the running callable is held aside until it
// returns, then put back unless a new one was set meanwhile.
template <class Function>
class HeldListener {
public:
    void set(Function function) {
        _function = std::move(function);
        ++_changes;
    }
    explicit operator bool() const { return static_cast<bool>(_function); }

    template <class... Args>
    void run(Args&&... args) {
        if (!_function) return;
        Function running = std::move(_function);
        _function = nullptr;
        const std::uint32_t changes = _changes;
        running(std::forward<Args>(args)...);
        if (changes == _changes) _function = std::move(running);
    }

private:
    Function _function;
    std::uint32_t _changes = 0;
};

// One animation played on one track. Reference-counted: the state holds its entries, and an entry
// the state lets go of stays valid until the end of the current frame, so a pointer returned by
// setAnimation may be used in the same frame whatever the listeners do. Code that keeps an entry
// across frames holds an engine::RefPtr<TrackEntry>.
//
// Every animation a skeleton plays makes an entry, so the memory of entries that are gone is kept
// for the next ones; an entry is gone only once nothing references it any more.
class TrackEntry : public engine::Ref {
public:
    // Room for a listener that captures a weak reference, a pointer and a smaller listener of its
    // own (the game's skeleton component wraps its callers' listeners so), kept without a heap
    // allocation.
    static constexpr std::size_t kListenerCapacity = 64;
    using EventListener = engine::InlineFunction<void(TrackEntry* entry, const Event& event), kListenerCapacity>;
    using Listener = engine::InlineFunction<void(TrackEntry* entry), kListenerCapacity>;
    // A key, a cycle end or a mix end this close ahead counts as reached, as the engine's timers
    // and actions count theirs: sixty float frames of 1/60 s add up to a hair under a second, and
    // an animation started with a one-second timer must end in the same frame as the timer.
    static constexpr double kTimeTolerance = 1e-5;

    const Animation* getAnimation() const { return _animation; }
    const std::string& getAnimationName() const { return _animation->getName(); }
    float getAnimationDuration() const { return _animation->getDuration(); }
    int getTrackIndex() const { return _trackIndex; }

    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    // Multiplies the frame time; 0 holds the pose.
    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    // Seconds since the entry started, scaled by its time scale; runs past the duration (a looping
    // entry on its third cycle reads more than twice the duration).
    float getTrackTime() const { return static_cast<float>(_trackTime); }
    // Jumps to a time without raising the events in between; keys at the new time and later fire as
    // the entry plays on.
    void setTrackTime(float trackTime);
    // Where the pose is taken within the animation.
    float getAnimationTime() const;
    // How long this entry cross-fades from the one it replaced (seconds; the pose only).
    float getMixDuration() const { return _mixDuration; }
    void setMixDuration(float seconds) { _mixDuration = seconds; }
    float getMixTime() const { return static_cast<float>(_mixTime); }
    // A queued entry: the time of the entry before it at which it starts.
    float getDelay() const { return static_cast<float>(_delay); }
    void setDelay(float delay) { _delay = delay; }
    // A one-shot that reached its end, or a looping entry that finished a cycle.
    bool isComplete() const { return _trackTime + kTimeTolerance >= _animation->getDuration(); }
    // Replaced, cleared or followed by a queued entry: the entry reports nothing more.
    bool hasEnded() const { return _ended; }
    TrackEntry* getMixingFrom() const { return _mixingFrom.get(); }

    // Called once per cycle end of a looping entry, once at the end of a one-shot; never for an
    // entry replaced or cleared before its end.
    void setCompleteListener(Listener listener) { _completeListener.set(std::move(listener)); }
    void setEventListener(EventListener listener) { _eventListener.set(std::move(listener)); }
    // Called once when the entry leaves its track.
    void setEndListener(Listener listener) { _endListener.set(std::move(listener)); }

    // The memory of destroyed entries is reused by the next ones (engine-thread objects: each
    // thread keeps its own).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

public:
    TrackEntry() = default;

private:
    friend class AnimationState;

    const Animation* _animation = nullptr;
    int _trackIndex = 0;
    bool _loop = false;
    float _timeScale = 1.0f;
    // Times add up in double, as the engine's timers do, so that long plays do not drift.
    double _trackTime = 0.0;
    float _mixDuration = 0.0f;
    double _mixTime = 0.0;
    double _delay = 0.0;
    double _waiting = 0.0;             // seconds before an entry added to an empty track starts
    bool _started = false;             // advanced at least once
    bool _eventsFromInclusive = true;  // keys at the current time have not fired yet
    bool _completed = false;           // a one-shot reported its completion
    bool _ended = false;
    bool _cutShort = false;  // replaced or cleared before reporting what it had reached
    engine::RefPtr<TrackEntry> _mixingFrom;
    HeldListener<Listener> _completeListener;
    HeldListener<EventListener> _eventListener;
    HeldListener<Listener> _endListener;
};

// Plays animations on numbered tracks at once (track 0 the body, higher tracks over it) and tells
// listeners about events, completions and ends.
//
// Timing: an event fires in the update in which the entry's track time reaches its key time, in
// time order, also several in one update and across a loop boundary (the keys before the cycle
// end, the completion, then the keys of the next cycle). Listeners run after the whole update and
// the new pose, in that order, entry listener before the state's own. They may set animations,
// clear tracks or end whatever owns the state's skeleton node: an entry that has ended reports
// nothing further, so a completion queued behind the event that replaced its entry is dropped.
//
// Crossfades blend poses: the replaced entry's pose is applied first and the new one over it by
// the mix weight, so a bone held by both moves straight from one pose to the other.
//
// A steady frame (tracks playing, events and completions reported) allocates nothing.
class AnimationState {
public:
    static constexpr int kMaxTracks = 32;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Replaces what the track plays (the replaced entry ends without completing). Null for an
    // unknown animation or a track outside 0..kMaxTracks-1.
    TrackEntry* setAnimation(int track, const std::string& animationName, bool loop);
    TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
    // Queues an animation after the track's last entry. A delay of 0 or less counts from the end of
    // that entry's current cycle (a negative delay starts it earlier); on an empty track the entry
    // starts at once, after `delay` seconds when positive.
    TrackEntry* addAnimation(int track, const std::string& animationName, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntry* getCurrent(int track) const;
    int getTrackCount() const { return static_cast<int>(_tracks.size()); }

    // Mix durations used for new entries: per pair of animation names, else the default.
    void setDefaultMix(float seconds) { _defaultMix = seconds; }
    float getDefaultMix() const { return _defaultMix; }
    void setMix(const std::string& fromName, const std::string& toName, float seconds);
    float getMix(const Animation* from, const Animation* to) const;

    // Multiplies every track's frame time.
    void setTimeScale(float timeScale) { _timeScale = timeScale; }
    float getTimeScale() const { return _timeScale; }

    void setEventListener(TrackEntry::EventListener listener) { _eventListener.set(std::move(listener)); }
    void setCompleteListener(TrackEntry::Listener listener) { _completeListener.set(std::move(listener)); }
    void setEndListener(TrackEntry::Listener listener) { _endListener.set(std::move(listener)); }

    // One frame: advances every track and queues what happened (delivered by deliverNotifications).
    void update(float dt);
    // Poses the skeleton from the tracks, over the pose it has (the caller resets it first).
    void apply(Skeleton& skeleton) const;
    // Runs the listeners for everything queued, including what they queue themselves. Does nothing
    // when called from inside a listener (the outer delivery goes on).
    void deliverNotifications();

    const SkeletonData& getData() const { return *_data; }

private:
    struct Track {
        engine::RefPtr<TrackEntry> current;
        // Front first. A vector: an empty one holds no memory, and queues are short.
        std::vector<engine::RefPtr<TrackEntry>> queue;
    };
    // Orders the pairs of animation names, and finds one by views of the two names.
    struct MixKeyLess {
        using is_transparent = void;
        template <class Left, class Right>
        bool operator()(const Left& left, const Right& right) const {
            const std::string_view leftFrom = left.first, rightFrom = right.first;
            if (leftFrom != rightFrom) return leftFrom < rightFrom;
            return std::string_view(left.second) < std::string_view(right.second);
        }
    };
    struct Notification {
        enum class Kind { Event, Complete, End };
        Kind kind;
        engine::RefPtr<TrackEntry> entry;
        const Event* event;  // the animation's own key (the state keeps the data alive)
    };

    Track* trackAt(int track, bool create);
    engine::RefPtr<TrackEntry> newEntry(int track, const Animation* animation, bool loop) const;
    // `cutShort`: replaced or cleared, as opposed to handing over to its queued successor at the
    // time it reached; what it had queued before that is then dropped.
    void endEntry(TrackEntry* entry, bool cutShort);
    void endQueue(Track& track);
    void advanceTrack(Track& track, double dt);
    void advanceMix(TrackEntry& entry, double seconds);
    void queueHappenings(TrackEntry& entry, double from, double to);
    void queue(Notification::Kind kind, TrackEntry& entry, const Event* event = nullptr);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<Track> _tracks;
    // Delivered front to back; emptied (keeping its capacity) once everything is delivered.
    std::vector<Notification> _notifications;
    std::size_t _nextNotification = 0;
    bool _delivering = false;
    float _timeScale = 1.0f;
    float _defaultMix = 0.0f;
    std::map<std::pair<std::string, std::string>, float, MixKeyLess> _mixes;
    HeldListener<TrackEntry::EventListener> _eventListener;
    HeldListener<TrackEntry::Listener> _completeListener;
    HeldListener<TrackEntry::Listener> _endListener;
};

}  // namespace spine
