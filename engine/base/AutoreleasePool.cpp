#include "engine/base/AutoreleasePool.h"

#include <algorithm>
#include <atomic>

#include "engine/base/Ref.h"
#include "engine/director/Director.h"

namespace engine {

namespace {
std::atomic<std::thread::id> engineThreadId{std::thread::id()};
}

void engine_thread::setCurrentAsEngineThread() { engineThreadId.store(std::this_thread::get_id()); }

bool engine_thread::isEngineThread() {
    std::thread::id expected{};
    // The first thread to ask becomes the engine thread.
    engineThreadId.compare_exchange_strong(expected, std::this_thread::get_id());
    return engineThreadId.load() == std::this_thread::get_id();
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (!object) return;
    if (!engine_thread::isEngineThread()) {
        // Queued behind any completion the caller posts afterwards, so the object is still alive
        // when that completion runs.
        Director::runOnEngineThread([object] { AutoreleasePool::getInstance().addObject(object); });
        return;
    }
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // A release that clears the pool again leaves the work to the loop already running it.
    if (_clearing) return;
    _clearing = true;
    while (!_objects.empty()) {
        _releasing.swap(_objects);
        for (Ref* object : _releasing) object->release();
        _releasing.clear();
    }
    _clearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace engine
