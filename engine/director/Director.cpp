#include "engine/director/Director.h"

#include <algorithm>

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

Director* Director::getInstance() {
    Director* director = s_instance.load(std::memory_order_acquire);
    if (!director) {
        engine_thread::isEngineThread();  // the first user becomes the engine thread
        director = new Director();
        s_instance.store(director, std::memory_order_release);
    }
    return director;
}

Director* Director::getInstanceIfAlive() { return s_instance.load(std::memory_order_acquire); }

void Director::reset() {
    Director* director = s_instance.load(std::memory_order_acquire);
    if (!director) return;
    delete director;
    s_instance.store(nullptr, std::memory_order_release);
}

void Director::runOnEngineThread(std::function<void()> function) {
    getInstance()->getScheduler()->runOnEngineThread(std::move(function));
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
