/*
 * Wraps the environment for the game so that callers need not handle class references or
 * exceptions. A static call or a construction converts the class name, finds the class, makes the
 * call, drops the class reference and checks for an exception. The typed helpers build on
 * `callStaticMethod` with a fixed signature and rely on an empty value turning into zero, false or
 * null.
 */
#include "sdk/jni/JniBridge.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "sdk/jni/JavaVm.h"

namespace sdk::jni {

JNIEnv* JniBridge::getEnv() { return JavaVm::getInstance().getEnv(); }

jobject JniBridge::getActivity() { return JavaVm::getInstance().getActivity(); }

// The class registry is keyed by slashed names: "com.corvane.AdmobHelper" becomes
// "com/corvane/AdmobHelper", and a slashed name comes back unchanged.
std::string JniBridge::toSlashedName(const std::string& className) {
    std::string slashed = className;
    std::replace(slashed.begin(), slashed.end(), '.', '/');
    return slashed;
}

bool JniBridge::checkException(JNIEnv* env, const std::string& what) {
    if (!env->exceptionCheck()) return false;
    engine::log::warning("JNI call " + what + " failed: " + env->exceptionMessage());
    // Without clearing, the old message would stay and the next call on this thread would be taken
    // as failed.
    env->exceptionClear();
    return true;
}

JavaValue JniBridge::callStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const JavaArguments& arguments) {
    JNIEnv* env = getEnv();
    const std::string slashed = toSlashedName(className);
    jclass javaClass = env->findClass(slashed);
    // Stops here on an unknown class, so the call below does not run with a null class.
    if (checkException(env, slashed + "." + method)) return {};
    JavaValue result = env->callStaticMethod(javaClass, method, signature, arguments);
    // Deleted before the check so that the reference is dropped on failure as well.
    env->deleteLocalRef(javaClass);
    if (checkException(env, slashed + "." + method)) return {};
    return result;
}

void JniBridge::callStaticVoidMethod(const std::string& className, const std::string& method) {
    callStaticMethod(className, method, "()V");
}

jint JniBridge::callStaticIntMethod(const std::string& className, const std::string& method) {
    // The method must be registered with exactly "()I"; under another signature it is not found
    // and the result is 0.
    return asInt(callStaticMethod(className, method, "()I"));
}

bool JniBridge::callStaticBooleanMethod(const std::string& className, const std::string& method) {
    return asBool(callStaticMethod(className, method, "()Z"));
}

std::string JniBridge::callStaticStringMethod(const std::string& className, const std::string& method) {
    JNIEnv* env = getEnv();
    // The signature check only proves that the result is an object, so the cast relies on the
    // method really returning a string.
    auto* text = static_cast<jstring>(asObject(callStaticMethod(className, method, "()Ljava/lang/String;")));
    std::string result = toString(text);
    // The method must hand over a reference of its own, which ends here once the text has been
    // copied.
    if (text) env->deleteLocalRef(text);
    return result;
}

jobject JniBridge::newObject(const std::string& className, const std::string& signature,
                             const JavaArguments& arguments) {
    JNIEnv* env = getEnv();
    const std::string slashed = toSlashedName(className);
    jclass javaClass = env->findClass(slashed);
    if (checkException(env, slashed + ".<init>")) return nullptr;
    jobject object = env->newObject(javaClass, signature, arguments);
    env->deleteLocalRef(javaClass);
    if (checkException(env, slashed + ".<init>")) return nullptr;
    // The caller owns this reference and must delete it.
    return object;
}

JavaValue JniBridge::callMethod(jobject object, const std::string& method, const std::string& signature,
                                const JavaArguments& arguments) {
    JNIEnv* env = getEnv();
    // An object result comes back as the method returned it, with no reference added.
    JavaValue result = env->callMethod(object, method, signature, arguments);
    if (checkException(env, method + signature)) return {};
    return result;
}

std::string JniBridge::toString(jstring text) { return getEnv()->getStringUTF(text); }

}  // namespace sdk::jni
