/*
 * Plays animations on a list of skeletons that hang under the owner node. Requests are checked
 * against the selected skeleton, then passed to each skeleton that has the animation, with the
 * listeners put on every resulting track entry. When an entry fires, its wrapper looks up the
 * component through a weak token and stays silent unless its skeleton is the selected one.
 * Skeletons are added hidden, so selectSpine must be called before any animation is accepted.
 */
#include "world/SpineComponent.h"

#include "core/SpineManager.h"

SpineComponent::SpineComponent() : _self(std::make_shared<SpineComponent*>(this)) {}

// Clearing the pointer also covers a caller that has locked the token at this moment: its lock
// keeps the token from expiring, but the null tells that the component is gone.
SpineComponent::~SpineComponent() { *_self = nullptr; }

bool SpineComponent::hasAnimation(const std::string& name) const {
    return _currentSpine && _currentSpine->findAnimation(name) != nullptr;
}

bool SpineComponent::setAnimation(const std::string& name, bool loop, const EventListener& onEvent,
                                  const CompleteListener& onComplete, float timeScale, float mix) {
    return setTrackAnimation(kBodyTrack, name, loop, onEvent, onComplete, timeScale, mix);
}

void SpineComponent::listen(spine::TrackEntry* entry, spine::SkeletonAnimation* skeleton, const EventListener& onEvent,
                            const CompleteListener& onComplete) {
    // Weak, so that entries do not keep the token alive after the component. The captured skeleton
    // pointer is only compared with the selected one, never followed.
    std::weak_ptr<SpineComponent*> self = _self;
    if (onEvent) {
        // A copy that can move (a captured reference parameter would be a const member).
        auto forward = [self, skeleton, listener = onEvent](spine::TrackEntry*, const spine::Event& event) {
            auto component = self.lock();
            if (component && *component && (*component)->_currentSpine.get() == skeleton) listener(event.name);
        };
        static_assert(spine::TrackEntry::EventListener::keepsInside<decltype(forward)>(), "kept inside the entry");
        entry->setEventListener(std::move(forward));
    }
    if (onComplete) {
        auto forward = [self, skeleton, listener = onComplete](spine::TrackEntry*) {
            auto component = self.lock();
            if (component && *component && (*component)->_currentSpine.get() == skeleton) listener();
        };
        static_assert(spine::TrackEntry::Listener::keepsInside<decltype(forward)>(), "kept inside the entry");
        entry->setCompleteListener(std::move(forward));
    }
}

bool SpineComponent::setTrackAnimation(int track, const std::string& name, bool loop, const EventListener& onEvent,
                                       const CompleteListener& onComplete, float timeScale, float mix) {
    // Refused before any track is touched, so the animation now playing goes on.
    if (!hasAnimation(name)) return false;
    forEachSpine([&](spine::SkeletonAnimation* skeleton) {
        // Another skeleton may lack an animation the selected one has; it keeps what it was
        // playing, and the result is still true.
        if (!skeleton->findAnimation(name)) return;
        spine::TrackEntry* entry = skeleton->setAnimation(track, name, loop);
        if (!entry) return;
        // The defaults, 1 for the time scale and 0 for the mix, set nothing and leave the entry
        // with the values the skeleton gave it.
        if (timeScale != 1.0f) entry->setTimeScale(timeScale);
        if (mix > 0.0f) entry->setMixDuration(mix);
        listen(entry, skeleton, onEvent, onComplete);
    });
    return true;
}

bool SpineComponent::setHandAnimation(const std::string& name, bool loop, const EventListener& onEvent,
                                      const CompleteListener& onComplete) {
    clearTrack(kHandTrack);
    if (!hasAnimation(name)) return false;
    forEachSpine([&](spine::SkeletonAnimation* skeleton) {
        if (!skeleton->findAnimation(name)) return;
        // Once a body animation does not loop, the hand stops looping for the rest too.
        if (loop) {
            if (spine::TrackEntry* body = skeleton->getCurrent(kBodyTrack)) loop = body->getLoop();
        }
        if (spine::TrackEntry* entry = skeleton->setAnimation(kHandTrack, name, loop)) {
            listen(entry, skeleton, onEvent, onComplete);
        }
    });
    return true;
}

void SpineComponent::clearTrack(int track) {
    for (const auto& skeleton : _spines) skeleton->clearTrack(track);
}

void SpineComponent::clearHandTrack() { clearTrack(kHandTrack); }

void SpineComponent::updateTrack(int track, float timeScale) {
    for (const auto& skeleton : _spines) {
        // An empty track has no entry, so there is nothing to set; an animation started later does
        // not inherit this time scale.
        if (spine::TrackEntry* entry = skeleton->getCurrent(track)) entry->setTimeScale(timeScale);
    }
}

void SpineComponent::setPosition(const engine::Vec2& position) {
    for (const auto& skeleton : _spines) skeleton->setPosition(position);
}

spine::SkeletonAnimation* SpineComponent::addSpine(const std::string& name, int index) {
    if (!_owner) return nullptr;
    spine::SkeletonAnimation* skeleton = SpineManager::getInstance()->newAnim(name, 1.0f);
    if (!skeleton) return nullptr;
    _owner->addChild(skeleton);
    skeleton->update(0.0f);  // shows its setup pose
    skeleton->setVisible(false);
    // With two skeletons, index 1 puts the new one between them, while -1, 2 or more appends it.
    // The selection is held as a pointer, not an index, so an insertion before it does not change
    // which skeleton is selected.
    if (index < 0 || static_cast<std::size_t>(index) >= _spines.size()) {
        _spines.emplace_back(skeleton);
    } else {
        _spines.insert(_spines.begin() + index, engine::RefPtr<spine::SkeletonAnimation>(skeleton));
    }
    return skeleton;
}

void SpineComponent::selectSpine(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _spines.size()) return;
    // Hiding all before showing one leaves a single skeleton visible whatever was selected before.
    // No animation is restarted: the listeners already sit on each skeleton's entries, and the new
    // selection is the one heard from now on.
    for (const auto& skeleton : _spines) skeleton->setVisible(false);
    _currentSpine = _spines[static_cast<std::size_t>(index)];
    _currentSpine->setVisible(true);
}
