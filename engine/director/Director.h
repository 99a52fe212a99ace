#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TaskPool;
class TextureCache;
class View;

// Runs the frames: owns the scheduler, the action manager, the event dispatcher, the task pool
// and the texture cache, and the one running scene.
//
// A frame (tick) runs, in order: the functions queued for the engine thread (FIFO), actions,
// per-frame updates of nodes and components, keyed timers, drawing (when a renderer is set),
// then drains the release pool.
class Director {
public:
    // The longest frame the engine steps; longer gaps (a debugger stop, a slow load) are cut.
    static constexpr float kMaxFrameDelta = 0.25f;

    static Director* getInstance();
    // Null when no director exists. While one is being torn down, only the thread tearing it down
    // (whose nodes and components still leave through it) finds it; other threads find none.
    static Director* getInstanceIfAlive();
    // Tears everything down: the running scene, every timer, action, listener and cached
    // texture, then the release pool. The next getInstance starts fresh. Other threads stop
    // finding the director before any of it goes.
    static void reset();
    // Any thread: queues the function for the engine thread's next frame. Without a director (none
    // made yet, or one being torn down) the function is dropped: reports from the SDK and Java
    // threads that arrive while the game ends have nothing left to run on, and must never make a
    // director of their own.
    static void runOnEngineThread(std::function<void()> function);

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    View* getOpenGLView() const { return _view.get(); }
    void setOpenGLView(View* view);
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getContentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float factor) { _contentScaleFactor = factor > 0.0f ? factor : 1.0f; }

    Scene* getRunningScene() const { return _runningScene.get(); }
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    // Ends the game: the running scene leaves at the next frame and frames stop.
    void end();
    bool isEnded() const { return _ended; }

    void setAnimationInterval(double seconds) { _animationInterval = seconds > 0 ? seconds : 1.0 / 60.0; }
    double getAnimationInterval() const { return _animationInterval; }
    void startAnimation() { _animating = true; }
    // Stopped, frames do nothing: no updates, timers or actions; queued work waits.
    void stopAnimation() { _animating = false; }
    bool isAnimating() const { return _animating; }
    void setDisplayStats(bool show) { _displayStats = show; }
    bool isDisplayStats() const { return _displayStats; }

    void tick(float dt);
    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    void drawScene(Renderer* renderer);

    std::uint64_t getTotalFrames() const { return _totalFrames; }
    float getDeltaTime() const { return _deltaTime; }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }
    TaskPool* getTaskPool() const { return _taskPool.get(); }
    TextureCache* getTextureCache() const { return _textureCache.get(); }

private:
    Director();
    ~Director();
    void exitRunningScene();

    static std::atomic<Director*> s_instance;

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    std::unique_ptr<TaskPool> _taskPool;
    std::unique_ptr<TextureCache> _textureCache;
    RefPtr<View> _view;
    RefPtr<Scene> _runningScene;
    Renderer* _renderer = nullptr;

    double _animationInterval = 1.0 / 60.0;
    float _contentScaleFactor = 1.0f;
    float _deltaTime = 0.0f;
    std::uint64_t _totalFrames = 0;
    bool _animating = true;
    bool _displayStats = false;
    bool _ended = false;
    bool _endPending = false;
};

}  // namespace engine
