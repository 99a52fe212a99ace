#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "spine/Animation.h"
#include "spine/SkeletonData.h"

namespace spine {

class AnimationState;
class Skeleton;

// One animation played on one track. Reference-counted: the state holds its entries, and an entry
// the state lets go of stays valid until the end of the current frame, so a pointer returned by
// setAnimation may be used in the same frame whatever the listeners do. Code that keeps an entry
// across frames holds an engine::RefPtr<TrackEntry>.
class TrackEntry : public engine::Ref {
public:
    using EventListener = std::function<void(TrackEntry* entry, const Event& event)>;
    using Listener = std::function<void(TrackEntry* entry)>;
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
    void setCompleteListener(Listener listener) { _completeListener = share(std::move(listener)); }
    void setEventListener(EventListener listener) { _eventListener = share(std::move(listener)); }
    // Called once when the entry leaves its track.
    void setEndListener(Listener listener) { _endListener = share(std::move(listener)); }

public:
    TrackEntry() = default;

private:
    friend class AnimationState;

    // Listeners are shared, so that delivering a report holds one alive (a listener may replace
    // itself while it runs) without copying it.
    template <class Function>
    static std::shared_ptr<const Function> share(Function function) {
        return function ? std::make_shared<const Function>(std::move(function)) : nullptr;
    }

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
    std::shared_ptr<const Listener> _completeListener;
    std::shared_ptr<const EventListener> _eventListener;
    std::shared_ptr<const Listener> _endListener;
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

    void setEventListener(TrackEntry::EventListener listener) {
        _eventListener = TrackEntry::share(std::move(listener));
    }
    void setCompleteListener(TrackEntry::Listener listener) {
        _completeListener = TrackEntry::share(std::move(listener));
    }
    void setEndListener(TrackEntry::Listener listener) { _endListener = TrackEntry::share(std::move(listener)); }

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
        std::deque<engine::RefPtr<TrackEntry>> queue;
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
    std::map<std::pair<std::string, std::string>, float> _mixes;
    std::shared_ptr<const TrackEntry::EventListener> _eventListener;
    std::shared_ptr<const TrackEntry::Listener> _completeListener;
    std::shared_ptr<const TrackEntry::Listener> _endListener;
};

}  // namespace spine
