/*
 * Implements the scene tree: ownership of children and components, transforms, enter and exit
 * handling, and drawing order. A parent holds one reference to each child and sorts its list
 * lazily, by z order and then by arrival, when the list is next read. Timers, actions and event
 * listeners live in the Director's managers, keyed by the node, so entering resumes them, exiting
 * pauses them, and cleanup drops timers and actions. Lifecycle handlers may change the tree while
 * it is being walked, so those walks run over a retained snapshot and check parentage again before
 * each call.
 */
#include "engine/nodes/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Component.h"
#include "engine/nodes/Scene.h"

namespace engine {

namespace {
// Separate slots let unscheduleUpdate stop the node's own update without naming the one that
// drives its components.
constexpr int kUpdateSlot = 0;
constexpr int kComponentsSlot = 1;

// Numbers grow with each insertion or reorder, so among children with equal z the latest to arrive
// draws last.
std::uint64_t nextOrderOfArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

// The children of every walk under way on the engine thread, innermost walk last. A walk takes
// the top of the stack for its copy of the list and gives it back when it ends, so walks nest (a
// child's exit walks its own children) and the room stays for the next frames. Never destroyed:
// a scene may still be left while the program's statics go away.
std::vector<Node*>& engineThreadWalks() {
    static std::vector<Node*>& walks = *new std::vector<Node*>();
    return walks;
}
}  // namespace

// Calls visit on each child that was in the list at the start, even if handlers add or remove
// children meanwhile. Each child is retained until its own visit is over, so it cannot be freed
// before its turn. It may have left the parent by then, which is why most callers check _parent
// again.
template <class Visit>
void Node::forEachOfSnapshot(const std::vector<Node*>& children, Visit&& visit) {
    if (children.empty()) return;
    // The shared stack has no locking, so other threads work on a private copy.
    if (!engine_thread::isEngineThread()) {
        std::vector<Node*> copy = children;
        for (Node* child : copy) child->retain();
        for (Node* child : copy) {
            visit(child);
            child->release();
        }
        return;
    }
    std::vector<Node*>& walks = engineThreadWalks();
    const std::size_t begin = walks.size();
    walks.insert(walks.end(), children.begin(), children.end());
    const std::size_t end = walks.size();
    // All children are retained before the first visit, since that visit may drop the references
    // held on later ones.
    for (std::size_t i = begin; i < end; ++i) walks[i]->retain();
    // Indices, not iterators: a nested walk may move the stack's storage.
    for (std::size_t i = begin; i < end; ++i) {
        Node* child = walks[i];
        visit(child);
        child->release();
    }
    // Nested walks cut the stack back to their own start, so only this walk's entries remain here.
    // Shrinking a vector keeps its capacity for later walks.
    walks.resize(begin);
}

Node::Node() = default;

Node::~Node() {
    // A child that someone else still holds outlives this node, so its parent pointer is cleared
    // before the reference is given up.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    for (Component* component : _components) {
        if (!component) continue;
        component->onRemove();
        component->setOwner(nullptr);
        component->release();
    }
    _components.clear();
    // The managers are keyed by this pointer, and scheduled lambdas capture it, so entries must go
    // before the memory does. During shutdown there may be no Director left, and asking for one
    // that is alive avoids the ordinary accessor.
    if (Director* director = Director::getInstanceIfAlive()) {
        director->getScheduler()->removeTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    if (_userObject) _userObject->release();
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

// ---- tree

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

// The single way into the child list. The child must have no parent, must not be this node, and
// must not be one of its ancestors; otherwise it is left out with a warning.
void Node::insertChild(Node* child, int localZOrder) {
    if (child == this || child->_parent || child->isAncestorOf(this)) {
        log::warning("Node: a child already has a parent or would form a cycle; not added");
        return;
    }
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    _children.push_back(child);
    _childrenNeedSorting = true;
    // A child joining a running parent enters at once. Under a parent that is not running it waits
    // for the parent's onEnter to reach it.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // the subtree's exit handlers may drop other references
    // Exit handlers run while the child is still attached, so they can still reach the parent and
    // the scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions stay registered but paused by onExit, so a node added
    // again to a running parent carries on where it stopped.
    if (cleanup) child->cleanup();
    // The handlers may have moved the child; only detach it from here if it is still ours.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        // The reference the parent held is dropped at the end of the frame, not now.
        child->autorelease();
    }
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    // The pointer is looked up in this node's own list, so a node that belongs elsewhere is
    // ignored.
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    forEachOfSnapshot(_children, [this, cleanup](Node* child) {
        // An earlier child's exit handler may already have removed or moved this one.
        if (child->_parent == this) removeChild(child, cleanup);
    });
}

void Node::sortChildrenIfNeeded() const {
    if (!_childrenNeedSorting) return;
    // A stable insertion sort in place: the list is sorted but for the few children added or
    // reordered since the last sort, and a sort that needs no buffer allocates nothing. Each child
    // goes after the ones it ties with, so ties keep their order.
    for (auto it = _children.begin(); it != _children.end(); ++it) {
        // Children already in order cost one comparison and no move.
        if (it == _children.begin() || !drawsBefore(*it, *(it - 1))) continue;
        // The range before it is already sorted, so a binary search finds the place and the rotate
        // shifts the rest up by one. For z orders 0, 2, 1 the last child lands in front of the 2,
        // giving 0, 1, 2.
        auto place = std::upper_bound(_children.begin(), it, *it, drawsBefore);
        std::rotate(place, it, it + 1);
    }
    _childrenNeedSorting = false;
}

// Returns the live list, not a copy: adding or removing children invalidates iterators into it,
// and a later call may reorder it.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return _children;
}

// With duplicate tags the first child in drawing order wins; grandchildren are not searched.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren()) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

std::vector<Node*> Node::getChildrenByTag(int tag) const {
    std::vector<Node*> found;
    for (Node* child : getChildren()) {
        if (child->_tag == tag) found.push_back(child);
    }
    return found;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

// A match among the direct children wins over one deeper down. After that, each child's subtree is
// searched in full before the next child's.
Node* Node::findChildByName(const std::string& name) const {
    const auto& children = getChildren();
    for (Node* child : children) {
        if (child->_name == name) return child;
    }
    for (Node* child : children) {
        if (Node* found = child->findChildByName(name)) return found;
    }
    return nullptr;
}

// A node is not its own ancestor, because the climb starts at the argument's parent; null gives
// false.
bool Node::isAncestorOf(const Node* node) const {
    for (const Node* n = node ? node->_parent : nullptr; n; n = n->_parent) {
        if (n == this) return true;
    }
    return false;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // Null when the topmost node is not a Scene, as in a subtree that has not been attached yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    if (_parent) {
        // Goes through the parent so that its list is marked for sorting. A node without a parent
        // just stores the value, which addChild(child) uses later.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A fresh arrival number puts the child after its equals, even when the z order passed is the
    // one it already had.
    child->_orderOfArrival = nextOrderOfArrival();
    _childrenNeedSorting = true;
}

void Node::setUserObject(Ref* object) {
    // Retaining first keeps the object alive when the same one is set again.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// ---- geometry

void Node::setPosition(const Vec2& position) { _position = position; }

void Node::getPosition(float* x, float* y) const {
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

void Node::setNormalizedPosition(const Vec2& position) {
    const Size parentSize = _parent ? _parent->getContentSize() : Size();
    // Converted once with the parent's size at the time of the call; a later resize of the parent
    // does not move the node. The virtual setPosition is used, so overrides such as the motion
    // streak's see the change.
    setPosition(Vec2(position.x * parentSize.width, position.y * parentSize.height));
}

void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }

// The anchor is a fraction of the content size: (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) { _contentSize = size; }

void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setSkewX(float degrees) { _skewX = degrees; }
void Node::setSkewY(float degrees) { _skewY = degrees; }

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent) {
        if (!n->_visible) return false;
    }
    return true;
}

std::uint8_t Node::getDisplayedOpacity() const {
    // The parent's flag decides, not this node's own, and the recursion stops at the first parent
    // that does not cascade.
    if (!_parent || !_parent->_cascadeOpacity) return _opacity;
    // The product is computed as int, so it cannot overflow, and the division truncates: 128 under
    // a displayed 128 gives 16384 / 255, stored as 64.
    return static_cast<std::uint8_t>(_opacity * _parent->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    // Same rule as for opacity, applied to each channel, with a separate cascade flag.
    if (!_parent || !_parent->_cascadeColor) return _color;
    const Color3B p = _parent->getDisplayedColor();
    return Color3B(static_cast<std::uint8_t>(_color.r * p.r / 255), static_cast<std::uint8_t>(_color.g * p.g / 255),
                   static_cast<std::uint8_t>(_color.b * p.b / 255));
}

// ---- transforms

AffineTransform Node::getNodeToParentTransform() const {
    // Applied to a point, the steps run from last to first: subtract the anchor, scale, skew,
    // rotate, then move to the position. With position (100, 100), anchor offset (50, 25) and
    // scale 2, local (0, 0) becomes (-50, -25), then (-100, -50), then (0, 50).
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 translate = _position;
    // Adding the anchor back cancels the final shift when there is no scale, skew or rotation, so
    // the local origin falls on the position.
    if (_ignoreAnchorPointForPosition) translate += anchor;
    AffineTransform t = AffineTransform::translation(translate.x, translate.y);
    if (_rotation != 0.0f) t = t * AffineTransform::rotationClockwise(_rotation);
    if (_skewX != 0.0f || _skewY != 0.0f) {
        t = t * AffineTransform{1.0f, std::tan(degreesToRadians(_skewY)), std::tan(degreesToRadians(_skewX)), 1.0f,
                                0.0f, 0.0f};
    }
    t = t * AffineTransform::scale(_scaleX, _scaleY);
    if (anchor.x != 0.0f || anchor.y != 0.0f) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
    return t;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each parent goes on the left because it applies after everything below it.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// The AR forms measure from the anchor point instead of the local origin, so a world point lying
// on the anchor converts to (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The result is in the parent's space and covers this node's content rectangle; children that
// stick out are not counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- lifecycle

void Node::onEnter() {
    // Indexed, since a handler may add components and move the storage. Null entries are
    // components removed during an update pass.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (_components[i]) _components[i]->onEnter();
    }
    forEachOfSnapshot(getChildren(), [this](Node* child) {
        // The running check skips a child that has already entered, so it does not enter twice.
        if (child->_parent == this && !child->_running) child->onEnter();
    });
    // The node's own timers, actions and listeners resume after its children have entered, and it
    // counts as running last of all.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    forEachOfSnapshot(getChildren(), [this](Node* child) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    });
}

void Node::onExitTransitionDidStart() {
    forEachOfSnapshot(getChildren(), [this](Node* child) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    });
}

void Node::onExit() {
    // The reverse of onEnter: the node pauses and stops counting as running before its children
    // exit, so a child added from an exit handler is not entered.
    pause();
    _running = false;
    forEachOfSnapshot(getChildren(), [this](Node* child) {
        if (child->_parent == this && child->_running) child->onExit();
    });
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (_components[i]) _components[i]->onExit();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    // Also clears _updateScheduled, which MotionStreak::restart reads to decide whether to
    // schedule again.
    unscheduleUpdate();
    forEachOfSnapshot(getChildren(), [](Node* child) { child->cleanup(); });
}

// Affects this node's own entries in the three managers; children are left as they are.
void Node::pause() {
    _paused = true;
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- timers

void Node::scheduleUpdate() {
    // Scheduled paused while the node is not running; the resume in onEnter starts it. The lambda
    // holds a bare pointer, which the destructor's removeTarget accounts for.
    getScheduler()->scheduleUpdate(this, kUpdateSlot, [this](float dt) { update(dt); }, !_running);
    _updateScheduled = true;
}

void Node::unscheduleUpdate() {
    if (!_updateScheduled) return;
    getScheduler()->unscheduleUpdate(this, kUpdateSlot);
    _updateScheduled = false;
}

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The key names the callback for unschedule and isScheduled on this node.
    getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is off the scene or paused starts paused, and resume sets it
    // going.
    getActionManager()->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- components

bool Node::addComponent(Component* component) {
    // A component belongs to one node at a time, and its name must be unique within the node
    // because getComponent looks it up by name.
    if (!component || component->getOwner()) return false;
    if (getComponent(component->getName())) return false;
    component->retain();
    // The owner is set before onAdd so the handler can reach its node.
    component->setOwner(this);
    _components.push_back(component);
    component->onAdd();
    if (_running) component->onEnter();
    getScheduler()->scheduleUpdate(this, kComponentsSlot, [this](float dt) { updateComponents(dt); }, !_running);
    return true;
}

Component* Node::getComponent(const std::string& name) const {
    for (Component* component : _components) {
        if (component && component->getName() == name) return component;
    }
    return nullptr;
}

bool Node::removeComponent(Component* component) {
    auto it = std::find(_components.begin(), _components.end(), component);
    if (!component || it == _components.end()) return false;
    // Handlers run while the owner is still set; onExit comes first and is skipped when the node
    // is not running, mirroring addComponent.
    if (_running) component->onExit();
    component->onRemove();
    component->setOwner(nullptr);
    // Same slot may have moved if the handlers changed the list.
    it = std::find(_components.begin(), _components.end(), component);
    if (it != _components.end()) {
        // During an update pass the slot is nulled, not erased, so the indices of the components
        // still to be updated do not shift.
        if (_componentIterationDepth > 0) {
            *it = nullptr;
        } else {
            _components.erase(it);
        }
    }
    // Freed at the end of the frame, so a component may remove itself from its own update.
    component->autorelease();
    return true;
}

bool Node::removeComponent(const std::string& name) { return removeComponent(getComponent(name)); }

void Node::removeAllComponents() {
    // removeComponent edits the member list, so the loop runs over a copy.
    std::vector<Component*> components = _components;
    for (Component* component : components) {
        if (component) removeComponent(component);
    }
}

void Node::updateComponents(float dt) {
    ++_componentIterationDepth;
    // The count is taken up front, so a component added during the pass gets its first update in
    // the next one.
    const std::size_t count = _components.size();
    for (std::size_t i = 0; i < count && i < _components.size(); ++i) {
        if (Component* component = _components[i]) component->update(dt);
    }
    // Nulled slots are squeezed out when the outermost pass ends; doing so in a nested pass would
    // shift the entries under the outer loop.
    if (--_componentIterationDepth == 0) {
        _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
    }
}

// ---- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, since the children are not visited either.
    if (!_visible) return;
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    const auto& children = getChildren();
    std::size_t i = 0;
    // Relies on the sorted list: children with negative z draw behind the node, the rest on top.
    // With z orders -1, 0 and 2 the sequence is -1, the node itself, 0, 2.
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(renderer, toWorld);
}

void Node::draw(Renderer*, const AffineTransform&) {}

// Follows the same order as visit but does not test visibility, so hidden nodes are passed to the
// visitor too.
void Node::visitInDrawOrder(const std::function<void(Node*)>& visitor) {
    const auto& children = getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->_localZOrder < 0; ++i) children[i]->visitInDrawOrder(visitor);
    visitor(this);
    for (; i < children.size(); ++i) children[i]->visitInDrawOrder(visitor);
}

}  // namespace engine
