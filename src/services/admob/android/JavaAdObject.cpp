/*
 * Creates, calls and releases the Java objects behind the ad clients through JNI. Creation yields
 * a global reference that the client keeps, the call helpers skip a null object, and release ends
 * the reference's life.
 */
#include "src/services/admob/android/JavaAdObject.h"

#include "sdk/jni/JniBridge.h"

namespace corvane::admob::android::java_ad {

using sdk::jni::JniBridge;

jobject create(const std::string& className, jlong handle) {
    JNIEnv* env = JniBridge::getEnv();
    jobject local = JniBridge::newObject(className, "(Landroid/app/Activity;J)V", {JniBridge::getActivity(), handle});
    if (!local) return nullptr;
    // A local reference ends with its native frame, so the client needs a global one to keep
    // between calls.
    jobject global = env->newGlobalRef(local);
    env->deleteLocalRef(local);
    return global;
}

void call(jobject object, const std::string& method, const std::string& signature,
          const sdk::jni::JavaArguments& arguments) {
    if (object) JniBridge::callMethod(object, method, signature, arguments);
}

void callWithText(jobject object, const std::string& method, const std::string& signature, const std::string& text,
                  const sdk::jni::JavaArguments& more) {
    if (!object) return;
    JNIEnv* env = JniBridge::getEnv();
    jstring javaText = env->newStringUTF(text);
    sdk::jni::JavaArguments arguments{static_cast<jobject>(javaText)};
    // The text comes first and the rest follow in order, as in "(Ljava/lang/String;IZZ)V".
    arguments.insert(arguments.end(), more.begin(), more.end());
    JniBridge::callMethod(object, method, signature, arguments);
    env->deleteLocalRef(javaText);
}

float callFloat(jobject object, const std::string& method) {
    if (!object) return 0.0f;
    return sdk::jni::asFloat(JniBridge::callMethod(object, method, "()F"));
}

void release(jobject& object, bool destroyFirst) {
    if (!object) return;
    if (destroyFirst) JniBridge::callMethod(object, "destroy", "()V");
    JniBridge::getEnv()->deleteGlobalRef(object);
    // The caller's own pointer is cleared, so a second release returns at once.
    object = nullptr;
}

}  // namespace corvane::admob::android::java_ad
