#include "world/StateComponent.h"

#include <array>

#include "engine/actions/ActionInstant.h"
#include "engine/nodes/Node.h"
#include "world/SpineComponent.h"

namespace {

const std::string kNoAnimation;

// The name of the animation a state change hands to the skeletons, copied out of the table: their
// listeners may change the table (or end the component) while the name is still being handed on.
// One copy for each state change in progress, nested ones too; each keeps its room from one change
// to the next, so that a steady stage copies names without allocating.
class PlayingName {
public:
    explicit PlayingName(const std::string& name)
        : _name(depth < names.size() ? names[depth] : _deeper) {
        _name = name;
        ++depth;
    }
    ~PlayingName() { --depth; }
    PlayingName(const PlayingName&) = delete;
    PlayingName& operator=(const PlayingName&) = delete;

    const std::string& get() const { return _name; }

private:
    static inline std::array<std::string, 8> names;
    static inline std::size_t depth = 0;
    std::string _deeper;
    std::string& _name;
};

}  // namespace

StateComponent::StateComponent() : _self(std::make_shared<StateComponent*>(this)) {}

StateComponent::~StateComponent() { *_self = nullptr; }

void StateComponent::lazyInit() {
    _spine = getComponent<SpineComponent>(SpineComponent::kName);
    if (_spine) _spine->initComponent();
}

void StateComponent::setState(int state) {
    if (state == _state || isDead()) return;
    setNewState(state);
}

void StateComponent::setNewState(int state) {
    // 1. Record the change; what the state left began ends with it.
    const int left = _state;
    _previousState = _state;
    _state = state;
    if (left != state && left != State::None && _leaveStateListener) {
        std::weak_ptr<StateComponent*> self = _self;
        _leaveStateListener(left, state);
        if (self.expired()) return;
    }
    // 2. Removed: the node goes at once.
    if (state == State::Removed) {
        if (_owner) _owner->removeFromParent();
        return;
    }
    // 3. A state without an entry is recorded, nothing is played.
    auto found = _stateInfos.find(state);
    if (found == _stateInfos.end()) return;
    // 4. The cross-fade from the previous state. What the entry says is read now: playing it
    // runs listeners, which may change the table.
    const StateInfo& info = found->second;
    float mix = 0.0f;
    for (const MixInfo& candidate : info.mixes) {
        if (candidate.fromState == _previousState) {
            mix = candidate.duration;
            break;
        }
    }
    const bool loop = info.loop;
    const int next = info.nextState;
    const float timeScale = info.timeScale;
    // 5. and 6. Play it; its end may lead on.
    if (const PlayingName name(getAnimationName(state)); _spine && _spine->hasAnimation(name.get())) {
        // The skeleton may outlive this component; its callables find out through the token.
        std::weak_ptr<StateComponent*> self = _self;
        auto onEvent = [self](const std::string& event) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onEvent(event);
        };
        auto onComplete = [self, loop, next] {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onAnimationCompleted(loop, next);
        };
        static_assert(SpineComponent::EventListener::keepsInside<decltype(onEvent)>(), "kept inside the listener");
        static_assert(SpineComponent::CompleteListener::keepsInside<decltype(onComplete)>(),
                      "kept inside the listener");
        _spine->setAnimation(name.get(), loop, onEvent, onComplete, timeScale, mix);
        return;
    }
    // 7. Nothing to play: a one-shot ends at once, as if its animation had run, so art that lacks
    // an animation cannot leave the entity stuck (a boss would never die and pay out). A loop
    // never ends. One-shots that lead back to each other without any art would end forever:
    // after as many instant ends in a row as the table has states, the chain stops where it is.
    if (loop) return;
    if (_instantEnds > _stateInfos.size()) return;
    std::weak_ptr<StateComponent*> self = _self;
    ++_instantEnds;
    onAnimationCompleted(false, next);
    if (!self.expired()) --_instantEnds;
}

void StateComponent::onAnimationCompleted(bool loop, int next) {
    // The listener may end the entity, and this component with it.
    std::weak_ptr<StateComponent*> self = _self;
    onEndAnimation();
    if (self.expired() || loop || next == State::None) return;
    if (next == State::Removed) {
        if (_state != State::Removed) {
            _state = State::Removed;
            removeByAction();
        }
        return;
    }
    setState(next);
}

void StateComponent::removeByAction() {
    if (_owner) _owner->runAction(engine::RemoveSelf::create());
}

void StateComponent::setStateInfo(int state, const StateInfo& info) { _stateInfos[state] = info; }

void StateComponent::replaceStateInfo(int state, const StateInfo& info) {
    setStateInfo(state, info);
    if (state == _state) {
        _state = State::None;
        setState(state);
    }
}

void StateComponent::removeStateInfo(int state) { _stateInfos.erase(state); }

StateInfo StateComponent::getStateInfo(int state) const {
    auto it = _stateInfos.find(state);
    return it == _stateInfos.end() ? StateInfo() : it->second;
}

const std::string& StateComponent::getAnimationName(int state) const {
    auto it = _stateInfos.find(state);
    return it == _stateInfos.end() ? kNoAnimation : it->second.animationName;
}

void StateComponent::setEventListener(const std::function<void(const std::string&)>& listener) {
    _eventListener = listener;
}

bool StateComponent::isDead() const {
    return _state == State::Die || _state == State::Die2 || _state == State::Die3 || _state == State::Removed;
}

bool StateComponent::isDisable() const { return _state == State::Removed || _state == State::Stun; }

bool StateComponent::isCastSKill() const { return _state == State::Removed || _state == State::CastSkill; }

void StateComponent::onEvent(const std::string& name) {
    if (_eventListener) _eventListener(name);
}

void StateComponent::onEndAnimation() {
    if (_endAnimationListener) _endAnimationListener(_state);
}
