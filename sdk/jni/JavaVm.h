#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "sdk/jni/JavaClass.h"
#include "sdk/jni/Jni.h"

namespace sdk::jni {

// The Java side's virtual machine as native code sees it: the registry of classes, the live
// objects, one environment per thread, the app's activity, and the lookup of native methods.
//
// Native methods are found as a JVM finds them: first in the table filled by `registerNative`
// (as the app's RegisterNatives would), then by their symbol name among the loaded libraries.
class JavaVm {
public:
    static JavaVm& getInstance();

    // The calling thread's environment.
    JNIEnv* getEnv();
    // The app's activity, "android/app/Activity"; lives as long as the VM.
    jobject getActivity();

    // Adds a class, replacing one of the same name. Classes are never removed, so a jclass or
    // an object's class stays valid.
    JavaClass& registerClass(const std::string& slashedName);
    const JavaClass* findClass(const std::string& slashedName) const;
    // The java.lang.String class.
    const JavaClass* stringClass() const { return _stringClass; }

    // ---- objects
    // Takes a new object into the set of live ones (with no reference yet).
    jobject adopt(jobject object);
    bool isLive(jobject object) const;
    std::size_t liveObjectCount() const;
    // Reference counting; a release of the last reference frees the object. A reference to an
    // object that is not live is refused (logged), never followed.
    bool retain(jobject object);
    void release(jobject object);

    // ---- native methods
    void registerNative(const std::string& symbol, void* function);
    void unregisterNative(const std::string& symbol);
    // Null when no library provides it.
    void* findNative(const std::string& symbol) const;
    template <typename Function>
    Function* findNative(const std::string& symbol) const {
        return reinterpret_cast<Function*>(findNative(symbol));
    }

private:
    JavaVm();
    void registerCoreClasses();

    mutable std::mutex _mutex;
    std::unordered_map<std::string, std::unique_ptr<JavaClass>> _classes;
    std::unordered_map<std::string, std::unique_ptr<_jclass>> _classObjects;
    std::unordered_set<_jobject*> _live;
    std::unordered_map<std::string, void*> _natives;
    const JavaClass* _stringClass = nullptr;
    const JavaClass* _classClass = nullptr;
    jobject _activity = nullptr;

    friend struct ::JNIEnv;
    jclass classObject(const JavaClass* javaClass);
};

}  // namespace sdk::jni
