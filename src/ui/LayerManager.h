#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "src/app/Singleton.h"

namespace engine {
class Node;
}

class BaseLayer;

// An animated screen change. `action` animates the screen and calls the completion when it is
// done; the stack changes only then.
class Transition {
public:
    virtual ~Transition() = default;
    virtual void action(BaseLayer* layer, const std::function<void()>& completion) = 0;
};

// The stack of screens on the game's one scene, bottom first. It is the only way screens change:
// push a popup over the top, pop it, replace the top, or replace the whole stack with one screen.
// It also keeps the banner in step with the top screen (every frame) and tells the native-ad
// placement of every change of the top screen. Every change of the top screen is announced as the
// engine's custom event kScreenChangedEvent, its user data the new top screen (null once the stack
// is empty), so that whoever drives the game (the desktop host's trace) can follow the screens.
// Engine thread only.
//
// The scene owns its screens as children. The stack also holds a reference to each stacked
// screen, so that a screen that leaves the scene some other way than through the stack stays a
// valid (if orphaned) entry until it is popped, instead of a dangling one.
class LayerManager : public Singleton<LayerManager> {
public:
    static constexpr const char* kBannerUpdateKey = "updateBanner";
    static constexpr const char* kScreenChangedEvent = "screen_changed";

    // The one instance, built at library load and never destroyed: it holds references to
    // screens, which must not be released by a static destructor after the engine is gone.
    static LayerManager* getInstance();

    // Binds the stack to a scene and starts the banner hook on it. The screens of a previously
    // bound scene stay in that scene; only the stack forgets them.
    void setScene(engine::Node* scene);
    engine::Node* getScene() const { return _scene; }

    // Puts a screen over the top. With pause the covered screen is sent its exit notification: it
    // stays in the scene, drawn below, but its updates, timers, actions, touches and back key stop
    // until it is on top again. A null screen, or one already stacked, is ignored.
    void pushLayer(BaseLayer* screen, bool pause, Transition* transition = nullptr);
    // Removes the top screen; the one below is entered again when the push had paused it.
    void popLayer(Transition* transition = nullptr);
    // Removes the top screen (if any) and puts the given one in its place.
    void replaceLayer(BaseLayer* screen, Transition* transition = nullptr);
    // Removes every screen, top first, and makes the given one the only screen.
    void setLayer(BaseLayer* screen, Transition* transition = nullptr);

    // Null when the stack is empty.
    BaseLayer* getTopLayer() const;
    // The lowest stacked screen whose node name is exactly the name; null when none.
    BaseLayer* getLayerByName(const std::string& name) const;
    std::size_t getLayerCount() const { return _stack.size(); }
    // Bottom first.
    const std::vector<engine::RefPtr<BaseLayer>>& getLayers() const { return _stack; }
    bool contains(const BaseLayer* screen) const;

    // Forgets the scene and every screen without touching either (tests, whose engine and scene
    // are torn down between cases).
    void resetForTesting();

    LayerManager() = default;
    ~LayerManager() override = default;

private:
    void removeTop();
    void appendAndAdd(BaseLayer* screen);
    void enterTopIfExited();
    void notifyNativeAds(bool keepPrevious);
    // Dispatches kScreenChangedEvent when the top screen is not the one last announced.
    void announceTopScreen();
    void updateBanner();

    std::vector<engine::RefPtr<BaseLayer>> _stack;
    engine::Node* _scene = nullptr;
    // Compared only, never followed: the stack holds the announced screen until the change that
    // removes it, and that change announces its successor.
    const BaseLayer* _announcedTop = nullptr;
};
