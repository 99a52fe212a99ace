#pragma once

#include <string>

#include "sdk/jni/Jni.h"

namespace sdk::jni {

// The engine's JNI support as the game uses it: static calls by class name, new objects and
// method calls, with the environment and the activity. Class names may be dotted
// ("com.corvane.AdmobHelper") or slashed ("com/corvane/admob/Banner").
//
// A call that the Java side fails (unknown class or method, a thrown exception) is logged once
// per call, its exception cleared, and gives the type's zero value: 0, false, "" or null.
class JniBridge {
public:
    // The engine's own Java helper (device memory).
    static constexpr const char* kEngineHelperClass = "org/sorvath/engine/EngineHelper";

    static JNIEnv* getEnv();
    static jobject getActivity();
    static std::string toSlashedName(const std::string& className);

    // ---- static methods
    static JavaValue callStaticMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const JavaArguments& arguments = {});
    static void callStaticVoidMethod(const std::string& className, const std::string& method);
    static jint callStaticIntMethod(const std::string& className, const std::string& method);
    static bool callStaticBooleanMethod(const std::string& className, const std::string& method);
    // A method returning java.lang.String; "" for a null result.
    static std::string callStaticStringMethod(const std::string& className, const std::string& method);

    // ---- objects
    // A local reference to a new object, or null.
    static jobject newObject(const std::string& className, const std::string& signature,
                             const JavaArguments& arguments);
    static JavaValue callMethod(jobject object, const std::string& method, const std::string& signature,
                                const JavaArguments& arguments = {});

    // ---- strings
    // The UTF-8 text of a Java string; "" for null.
    static std::string toString(jstring text);

private:
    // Logs and clears a pending exception; true when there was one.
    static bool checkException(JNIEnv* env, const std::string& what);
};

}  // namespace sdk::jni
