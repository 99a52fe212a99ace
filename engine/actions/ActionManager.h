#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once per frame. Targets are visited in the order their first
// action was added; actions of a target in the order they were run. An action run during the
// pass (from a callback) is first stepped in the next frame. The manager holds a reference to
// each action and to each target with actions. Removing a running action stops it, so an action
// that changed its target for the time being (a blink) puts it back. The bookkeeping of a target
// whose actions are over is kept for the next target, so running actions in a steady scene
// allocates nothing in the manager.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions awaiting compaction
        bool paused = false;
    };

    // Held while the manager walks its lists: an action's step or stop may come back into the
    // manager, so empty slots are only compacted once the outermost walk ends.
    class WalkGuard {
    public:
        explicit WalkGuard(ActionManager& manager);
        ~WalkGuard();
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        ActionManager& _manager;
    };

    struct TargetEntry {
        const Node* target;
        Element* element;
    };

    Element* find(const Node* target) const;
    // Where the target's entry is or would go in _byTarget.
    std::vector<TargetEntry>::const_iterator entryPlace(const Node* target) const;
    // A cleared element from the spare ones when there is one, else a new one.
    Element* newElement(Node* target, bool paused);
    void removeActionAt(Element& element, std::size_t index);
    void compact();

    std::vector<Element*> _elements;
    // Sorted by target, for the lookups: a list keeps its room as targets come and go, where a
    // map made an entry for each new one.
    std::vector<TargetEntry> _byTarget;
    // Elements of targets whose actions are over, waiting to be used again.
    std::vector<std::unique_ptr<Element>> _spareElements;
    // The targets a compaction lets go of, kept between compactions for its room.
    std::vector<Node*> _released;
    int _walkDepth = 0;
    bool _needsCompaction = false;
};

}  // namespace engine
