#include "engine/director/Director.h"

#include <algorithm>
#include <mutex>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Renderer.h"
#include "engine/director/Scheduler.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/textures/TextureCache.h"

namespace engine {

std::atomic<Director*> Director::s_instance{nullptr};

namespace {
// Held while a function is handed to the director's queue and while the director is unpublished,
// so no hand-off is under way when the teardown starts.
std::mutex& handOffMutex() {
    static std::mutex mutex;
    return mutex;
}
// The director this thread is tearing down: code that the teardown runs (a scene's exit, a node's
// destructor) still reaches it.
thread_local Director* tearingDown = nullptr;
}  // namespace

Director* Director::getInstance() {
    Director* director = s_instance.load(std::memory_order_acquire);
    if (director) return director;
    if (tearingDown) return tearingDown;
    engine_thread::isEngineThread();  // the first user becomes the engine thread
    director = new Director();
    s_instance.store(director, std::memory_order_release);
    return director;
}

Director* Director::getInstanceIfAlive() {
    Director* director = s_instance.load(std::memory_order_acquire);
    return director ? director : tearingDown;
}

void Director::reset() {
    Director* director = nullptr;
    {
        std::lock_guard<std::mutex> lock(handOffMutex());
        director = s_instance.exchange(nullptr, std::memory_order_acq_rel);
    }
    if (!director) return;
    tearingDown = director;
    delete director;
    tearingDown = nullptr;
}

void Director::runOnEngineThread(std::function<void()> function) {
    {
        std::lock_guard<std::mutex> lock(handOffMutex());
        if (Director* director = s_instance.load(std::memory_order_acquire)) {
            director->getScheduler()->runOnEngineThread(std::move(function));
            return;
        }
    }
    // Dropped outside the lock: what it holds may hand off more as it goes.
    function = nullptr;
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {
    _taskPool = std::make_unique<TaskPool>(*_scheduler);
    _textureCache = std::make_unique<TextureCache>();
}

Director::~Director() {
    // Background work first, so nothing new is queued while the rest goes away.
    _taskPool.reset();
    exitRunningScene();
    AutoreleasePool::getInstance().clear();
    _view.reset();
    _eventDispatcher->removeAllEventListeners();
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    AutoreleasePool::getInstance().clear();
    _textureCache.reset();
    AutoreleasePool::getInstance().clear();
}

void Director::setOpenGLView(View* view) { _view = view; }

Size Director::getWinSize() const { return _view ? _view->getDesignResolutionSize() : Size(); }
Size Director::getVisibleSize() const { return _view ? _view->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return _view ? _view->getVisibleOrigin() : Vec2(); }

void Director::exitRunningScene() {
    if (!_runningScene) return;
    RefPtr<Scene> leaving = std::move(_runningScene);
    if (leaving->isRunning()) {
        leaving->onExitTransitionDidStart();
        leaving->onExit();
    }
    leaving->cleanup();
    // Freed at the end of the frame: the call may come from inside the leaving scene.
    leaving->retain();
    leaving->autorelease();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == _runningScene.get()) return;
    RefPtr<Scene> keep(scene);
    exitRunningScene();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::end() { _endPending = true; }

void Director::tick(float dt) {
    if (_endPending) {
        _endPending = false;
        _ended = true;
        exitRunningScene();
        _animating = false;
        AutoreleasePool::getInstance().clear();
        return;
    }
    if (!_animating) return;

    dt = std::clamp(dt, 0.0f, kMaxFrameDelta);
    _deltaTime = dt;
    ++_totalFrames;

    _scheduler->beginFrame();
    _scheduler->runEngineThreadFunctions();
    _actionManager->update(dt);
    _scheduler->runUpdates(dt);
    _scheduler->runTimers(dt);
    if (_renderer) drawScene(_renderer);
    AutoreleasePool::getInstance().clear();
}

void Director::drawScene(Renderer* renderer) {
    if (!renderer) return;
    renderer->beginFrame(getWinSize());
    if (_runningScene) _runningScene->visit(renderer, AffineTransform::IDENTITY);
    renderer->endFrame();
}

}  // namespace engine
