/*
 * Carries out calls from native code into the simulated Java classes. A call checks its target,
 * finds the callable by exact signature, parses that signature and checks the arguments before it
 * runs anything. Failures go through `raise`, which stores a message in the thread's environment
 * for the caller to test and clear. Objects handed out by `findClass`, `newObject` and
 * `newStringUTF` carry one reference that the caller must delete.
 */
#include "sdk/jni/Jni.h"

#include "sdk/jni/JavaVm.h"

using sdk::jni::JavaArguments;
using sdk::jni::JavaClass;
using sdk::jni::JavaValue;
using sdk::jni::JavaVm;
using sdk::jni::MethodSignature;

namespace {

// A result that fits the signature's result letter; anything else is the Java side's fault.
bool fitsResult(char letter, const JavaValue& value) {
    switch (letter) {
        case 'V': return std::holds_alternative<std::monostate>(value);
        case 'I': return std::holds_alternative<jint>(value);
        case 'J': return std::holds_alternative<jlong>(value);
        case 'Z': return std::holds_alternative<jboolean>(value);
        case 'F': return std::holds_alternative<jfloat>(value);
        default: return std::holds_alternative<jobject>(value);
    }
}

std::string describe(const std::string& className, const std::string& name, const std::string& signature) {
    return className + "." + name + signature;
}

}  // namespace

jclass JNIEnv::findClass(const std::string& slashedName) {
    JavaVm& vm = JavaVm::getInstance();
    const JavaClass* javaClass = vm.findClass(slashedName);
    if (!javaClass) {
        raise("java.lang.NoClassDefFoundError: " + slashedName);
        return nullptr;
    }
    jclass object = vm.classObject(javaClass);
    // The VM keeps its own reference to the class object, so this one takes a fresh count from 1
    // to 2, and deleting it brings the count back to 1.
    vm.retain(object);
    return object;
}

jobject JNIEnv::newObject(jclass javaClass, const std::string& signature, const JavaArguments& arguments) {
    JavaVm& vm = JavaVm::getInstance();
    // Liveness is tested before `described()` so that a freed pointer is not followed.
    if (!javaClass || !vm.isLive(javaClass)) {
        raise("java.lang.NullPointerException: no class");
        return nullptr;
    }
    const JavaClass* described = javaClass->described();
    const JavaClass::Constructor* constructor = described->findConstructor(signature);
    const MethodSignature parsed = MethodSignature::parse(signature);
    // Both tests are needed: a callable can be registered under text that does not parse, and then
    // the arguments could not be checked.
    if (!constructor || !parsed.valid) {
        raise("java.lang.NoSuchMethodError: " + describe(described->name(), "<init>", signature));
        return nullptr;
    }
    if (!parsed.accepts(arguments)) {
        raise("java.lang.IllegalArgumentException: " + describe(described->name(), "<init>", signature));
        return nullptr;
    }
    // The constructor returns an object without a reference of its own. Adoption makes it live and
    // the `retain` below gives the caller the first count; a null passes through as null.
    jobject object = vm.adopt((*constructor)(*this, *described, arguments));
    if (object) vm.retain(object);
    return object;
}

JavaValue JNIEnv::callMethod(jobject object, const std::string& name, const std::string& signature,
                             const JavaArguments& arguments) {
    JavaVm& vm = JavaVm::getInstance();
    if (!object || !vm.isLive(object)) {
        raise("java.lang.NullPointerException: " + name + signature + " on a null object");
        return {};
    }
    // Taken before the call because the object may be gone after the release below, while its
    // class belongs to the VM and can still be named in an error.
    const JavaClass* javaClass = object->javaClass();
    const JavaClass::Method* method = javaClass->findMethod(name, signature);
    const MethodSignature parsed = MethodSignature::parse(signature);
    if (!method || !parsed.valid) {
        raise("java.lang.NoSuchMethodError: " + describe(javaClass->name(), name, signature));
        return {};
    }
    if (!parsed.accepts(arguments)) {
        raise("java.lang.IllegalArgumentException: " + describe(javaClass->name(), name, signature));
        return {};
    }
    // The object stays alive for the call even if the method drops the Java side's own hold.
    vm.retain(object);
    JavaValue result = (*method)(*this, object, arguments);
    vm.release(object);
    // A method that raised and returned an empty value also ends up here when its signature
    // promises a result. Its own message survives, because `raise` keeps the first one.
    if (!fitsResult(parsed.result, result)) {
        raise("java.lang.ClassCastException: result of " + describe(javaClass->name(), name, signature));
        return {};
    }
    return result;
}

JavaValue JNIEnv::callStaticMethod(jclass javaClass, const std::string& name, const std::string& signature,
                                   const JavaArguments& arguments) {
    JavaVm& vm = JavaVm::getInstance();
    if (!javaClass || !vm.isLive(javaClass)) {
        raise("java.lang.NullPointerException: no class");
        return {};
    }
    const JavaClass* described = javaClass->described();
    const JavaClass::StaticMethod* method = described->findStaticMethod(name, signature);
    const MethodSignature parsed = MethodSignature::parse(signature);
    if (!method || !parsed.valid) {
        raise("java.lang.NoSuchMethodError: " + describe(described->name(), name, signature));
        return {};
    }
    if (!parsed.accepts(arguments)) {
        raise("java.lang.IllegalArgumentException: " + describe(described->name(), name, signature));
        return {};
    }
    JavaValue result = (*method)(*this, arguments);
    if (!fitsResult(parsed.result, result)) {
        raise("java.lang.ClassCastException: result of " + describe(described->name(), name, signature));
        return {};
    }
    // An object result is passed on without an added reference, so the method itself decides
    // whether the caller owns one.
    return result;
}

jstring JNIEnv::newStringUTF(const std::string& text) {
    JavaVm& vm = JavaVm::getInstance();
    auto* string = static_cast<jstring>(vm.adopt(new _jstring(vm.stringClass(), text)));
    vm.retain(string);
    return string;
}

// Returns a copy, which stays usable after the string's reference is deleted.
std::string JNIEnv::getStringUTF(jstring text) {
    if (!text || !JavaVm::getInstance().isLive(text)) return "";
    return text->text();
}

// Global and local references share one count, and the environment keeps no list of local ones.
// Nothing here drops them when a call ends, so each successful new reference needs its own delete.
jobject JNIEnv::newGlobalRef(jobject object) { return JavaVm::getInstance().retain(object) ? object : nullptr; }

void JNIEnv::deleteGlobalRef(jobject object) { JavaVm::getInstance().release(object); }

jobject JNIEnv::newLocalRef(jobject object) { return JavaVm::getInstance().retain(object) ? object : nullptr; }

void JNIEnv::deleteLocalRef(jobject object) { JavaVm::getInstance().release(object); }

// The message itself is the flag, so an exception raised with empty text does not count as
// pending.
bool JNIEnv::exceptionCheck() const { return !_pendingException.empty(); }

std::string JNIEnv::exceptionMessage() const { return _pendingException; }

void JNIEnv::exceptionClear() { _pendingException.clear(); }

// The first failure wins. Calls do not look for a pending exception before they run, so one left
// uncleared hides the message of a later failure.
void JNIEnv::raise(std::string message) {
    if (_pendingException.empty()) _pendingException = std::move(message);
}
