#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/InlineFunction.h"
#include "spine/SkeletonAnimation.h"
#include "world/BaseComponent.h"

// An entity's skeletal animation. A node may carry several skeletons at once; all are children
// of the node and play the same animations in step, and the selected one is visible and speaks
// for them: only its animation list answers hasAnimation, and only its events and completions
// reach the listeners. Track 0 carries the body animation, track 1 the hand overlay.
class SpineComponent : public BaseComponent {
public:
    static constexpr const char* kName = "SpineComponent";
    static constexpr int kBodyTrack = 0;
    static constexpr int kHandTrack = 1;

    // Listeners come with every animation an entity plays: one that captures a weak reference
    // and a couple of values (as the state machine's do) is kept without a heap allocation.
    static constexpr std::size_t kListenerCapacity = 32;
    using EventListener = engine::InlineFunction<void(const std::string& eventName), kListenerCapacity>;
    using CompleteListener = engine::InlineFunction<void(), kListenerCapacity>;

    ENGINE_CREATE_FUNC(SpineComponent)
    SpineComponent();
    ~SpineComponent() override;

    virtual bool hasAnimation(const std::string& name) const;
    virtual bool setAnimation(const std::string& name, bool loop, const EventListener& onEvent = {},
                              const CompleteListener& onComplete = {}, float timeScale = 1.0f, float mix = 0.0f);
    virtual void clearTrack(int track);
    virtual bool setTrackAnimation(int track, const std::string& name, bool loop, const EventListener& onEvent,
                                   const CompleteListener& onComplete, float timeScale, float mix);
    // Places every skeleton (relative to the owner).
    virtual void setPosition(const engine::Vec2& position);
    // Plays on the hand track; it loops only while the body animation loops. The track is cleared
    // first: a refused name (false) leaves the hand track empty, so no end of it will ever come.
    virtual bool setHandAnimation(const std::string& name, bool loop, const EventListener& onEvent = {},
                                  const CompleteListener& onComplete = {});
    virtual void clearHandTrack();
    virtual void updateTrack(int track, float timeScale);
    // A new hidden skeleton from the skeleton cache, at the end (index < 0) or before index.
    virtual spine::SkeletonAnimation* addSpine(const std::string& name, int index);
    virtual void selectSpine(int index);

    spine::SkeletonAnimation* getCurrentSpine() const { return _currentSpine.get(); }
    std::size_t getSpineCount() const { return _spines.size(); }
    spine::SkeletonAnimation* getSpine(std::size_t index) const {
        return index < _spines.size() ? _spines[index].get() : nullptr;
    }

protected:
    // Listeners installed on the entries: delivered only for the skeleton selected when they fire.
    void listen(spine::TrackEntry* entry, spine::SkeletonAnimation* skeleton, const EventListener& onEvent,
                const CompleteListener& onComplete);
    // Tells whether this component still exists, for callables that may outlive it.
    std::weak_ptr<SpineComponent*> lifeToken() const { return _self; }
    // Calls visit with each skeleton the list holds now; a listener run meanwhile may change the
    // list, which then changes nothing in this walk.
    template <class Visit>
    void forEachSpine(Visit&& visit) const;

    engine::RefPtr<spine::SkeletonAnimation> _currentSpine;
    std::vector<engine::RefPtr<spine::SkeletonAnimation>> _spines;

private:
    // Lets an entry's listener find out whether this component still exists.
    std::shared_ptr<SpineComponent*> _self;
};

template <class Visit>
void SpineComponent::forEachSpine(Visit&& visit) const {
    // An entity has a skeleton or two: the walk's copy stays on the stack.
    constexpr std::size_t kOnStack = 4;
    const std::size_t count = _spines.size();
    if (count <= kOnStack) {
        engine::RefPtr<spine::SkeletonAnimation> copy[kOnStack];
        for (std::size_t i = 0; i < count; ++i) copy[i] = _spines[i];
        for (std::size_t i = 0; i < count; ++i) visit(copy[i].get());
        return;
    }
    const std::vector<engine::RefPtr<spine::SkeletonAnimation>> copy = _spines;
    for (const auto& skeleton : copy) visit(skeleton.get());
}
