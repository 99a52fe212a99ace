/*
 * Holds the state shared by the simulated Java side: classes, live objects and native functions,
 * guarded by one mutex. A new object is first adopted into the live set, then retained, and is
 * deleted when its last reference is released. The mutex is not recursive, so a method that holds
 * it must not call another one that locks it.
 */
#include "sdk/jni/JavaVm.h"

#include "engine/base/Log.h"

namespace sdk::jni {

namespace {
const char* const kActivityClass = "android/app/Activity";
}

JavaVm& JavaVm::getInstance() {
    // Left alive at exit: Java objects may still be referenced by static objects of the game.
    static JavaVm* instance = new JavaVm();
    return *instance;
}

JavaVm::JavaVm() { registerCoreClasses(); }

// Runs in the constructor and works on the members directly, since `getInstance` is not ready yet.
// `_classClass` must be set before the first class object is made.
void JavaVm::registerCoreClasses() {
    _stringClass = &registerClass("java/lang/String");
    _classClass = &registerClass("java/lang/Class");
    const JavaClass& activityClass = registerClass(kActivityClass);
    _activity = adopt(new _jobject(&activityClass));
    retain(_activity);  // held by the VM for good
}

// One per thread, so an exception pending on one thread is not seen on another. The pointer must
// not outlive its thread.
JNIEnv* JavaVm::getEnv() {
    thread_local JNIEnv env;
    return &env;
}

jobject JavaVm::getActivity() { return _activity; }

JavaClass& JavaVm::registerClass(const std::string& slashedName) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto& slot = _classes[slashedName];
    if (slot) {
        // Keep the old description alive: objects of it may still exist. Replace in place.
        *slot = JavaClass(slashedName);
    } else {
        slot = std::make_unique<JavaClass>(slashedName);
    }
    // The description sits behind a unique_ptr, so this reference survives growth of the map.
    return *slot;
}

const JavaClass* JavaVm::findClass(const std::string& slashedName) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _classes.find(slashedName);
    return it == _classes.end() ? nullptr : it->second.get();
}

jclass JavaVm::classObject(const JavaClass* javaClass) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto& slot = _classObjects[javaClass->name()];
    if (!slot) {
        slot = std::make_unique<_jclass>(_classClass, javaClass);
        _live.insert(slot.get());
        // Set directly because `retain` would lock the mutex again.
        slot->_references = 1;  // the VM's own, never released
    }
    return slot.get();
}

// The count is still 0 here, and the caller must follow with `retain`. Before adoption `retain`
// refuses the object.
jobject JavaVm::adopt(jobject object) {
    if (!object) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    _live.insert(object);
    return object;
}

bool JavaVm::isLive(jobject object) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return object && _live.count(object) > 0;
}

std::size_t JavaVm::liveObjectCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // Class objects and the activity live for good; count only what native code can free.
    return _live.size() - _classObjects.size() - 1;
}

bool JavaVm::retain(jobject object) {
    if (!object) return false;
    std::lock_guard<std::mutex> lock(_mutex);
    // Looking the pointer up in the set does not dereference it, so a stale one is caught before
    // its count is touched.
    if (_live.count(object) == 0) {
        engine::log::error("JNI: reference to an object that is no longer alive");
        return false;
    }
    ++object->_references;
    return true;
}

void JavaVm::release(jobject object) {
    if (!object) return;
    _jobject* freed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_live.count(object) == 0) {
            engine::log::error("JNI: reference deleted twice or never made");
            return;
        }
        if (--object->_references <= 0) {
            _live.erase(object);
            freed = object;
        }
    }
    // Deleted after the lock is gone, so a destructor that releases other objects can take the
    // mutex again. The object has already left the live set.
    delete freed;
}

void JavaVm::registerNative(const std::string& symbol, void* function) {
    std::lock_guard<std::mutex> lock(_mutex);
    _natives[symbol] = function;
}

void JavaVm::unregisterNative(const std::string& symbol) {
    std::lock_guard<std::mutex> lock(_mutex);
    _natives.erase(symbol);
}

// A table entry wins even if it is null; after `unregisterNative` the symbol lookup applies again.
void* JavaVm::findNative(const std::string& symbol) const {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _natives.find(symbol);
        if (it != _natives.end()) return it->second;
    }
    return dlsym(RTLD_DEFAULT, symbol.c_str());
}

}  // namespace sdk::jni
