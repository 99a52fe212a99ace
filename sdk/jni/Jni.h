#pragma once

// Our own minimal JNI: the value types the app's Java side and the native entry points pass to
// each other, Java objects as reference-counted native objects, and the per-thread environment
// through which native code finds classes, makes objects and calls methods. On the desktop the
// Java side is simulated in C++ (sdk/java); the game only ever sees these types.

#include <atomic>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using jint = std::int32_t;
using jlong = std::int64_t;
using jboolean = std::uint8_t;
using jfloat = float;

constexpr jboolean JNI_FALSE = 0;
constexpr jboolean JNI_TRUE = 1;

namespace sdk::jni {
class JavaClass;
class JavaVm;
}

// A Java object. Its lifetime is counted in references: each local or global reference that
// native code holds, and each the Java side keeps for itself.
class _jobject {
public:
    explicit _jobject(const sdk::jni::JavaClass* javaClass) : _class(javaClass) {}
    virtual ~_jobject() = default;
    _jobject(const _jobject&) = delete;
    _jobject& operator=(const _jobject&) = delete;

    const sdk::jni::JavaClass* javaClass() const { return _class; }

private:
    friend class sdk::jni::JavaVm;
    const sdk::jni::JavaClass* _class;
    std::atomic<int> _references{0};
};

// A java.lang.String, held as UTF-8.
class _jstring : public _jobject {
public:
    _jstring(const sdk::jni::JavaClass* javaClass, std::string text) : _jobject(javaClass), _text(std::move(text)) {}
    const std::string& text() const { return _text; }

private:
    std::string _text;
};

// A java.lang.Class.
class _jclass : public _jobject {
public:
    _jclass(const sdk::jni::JavaClass* classClass, const sdk::jni::JavaClass* described)
        : _jobject(classClass), _described(described) {}
    const sdk::jni::JavaClass* described() const { return _described; }

private:
    const sdk::jni::JavaClass* _described;
};

using jobject = _jobject*;
using jstring = _jstring*;
using jclass = _jclass*;

namespace sdk::jni {

// One argument or result of a Java call. Which alternative a signature letter takes:
// I int, J long, Z boolean, F float, L...; and [ objects, V nothing.
using JavaValue = std::variant<std::monostate, jint, jlong, jboolean, jfloat, jobject>;

inline jint asInt(const JavaValue& value) {
    const jint* v = std::get_if<jint>(&value);
    return v ? *v : 0;
}
inline jlong asLong(const JavaValue& value) {
    const jlong* v = std::get_if<jlong>(&value);
    return v ? *v : 0;
}
inline bool asBool(const JavaValue& value) {
    const jboolean* v = std::get_if<jboolean>(&value);
    return v && *v != JNI_FALSE;
}
inline jfloat asFloat(const JavaValue& value) {
    const jfloat* v = std::get_if<jfloat>(&value);
    return v ? *v : 0.0f;
}
inline jobject asObject(const JavaValue& value) {
    const jobject* v = std::get_if<jobject>(&value);
    return v ? *v : nullptr;
}

using JavaArguments = std::vector<JavaValue>;

}  // namespace sdk::jni

// The environment of one thread: the only door from native code into the Java side. Every call
// that fails (unknown class or method, arguments that do not fit the signature) leaves a pending
// exception and returns null or nothing; `exceptionCheck` tells, `exceptionClear` forgets it.
struct JNIEnv {
    // "com/corvane/admob/Banner"; the dotted form is not accepted here (the bridge converts).
    // A local reference, or null.
    jclass findClass(const std::string& slashedName);
    // A local reference to a new object made by the constructor of that signature, or null.
    jobject newObject(jclass javaClass, const std::string& signature, const sdk::jni::JavaArguments& arguments);
    sdk::jni::JavaValue callMethod(jobject object, const std::string& name, const std::string& signature,
                                   const sdk::jni::JavaArguments& arguments);
    sdk::jni::JavaValue callStaticMethod(jclass javaClass, const std::string& name, const std::string& signature,
                                         const sdk::jni::JavaArguments& arguments);

    // A local reference to a new string.
    jstring newStringUTF(const std::string& text);
    // The UTF-8 text; "" for a null string.
    std::string getStringUTF(jstring text);

    jobject newGlobalRef(jobject object);
    void deleteGlobalRef(jobject object);
    jobject newLocalRef(jobject object);
    void deleteLocalRef(jobject object);

    bool exceptionCheck() const;
    // The message of the pending exception, "" when none.
    std::string exceptionMessage() const;
    void exceptionClear();

    // Leaves a pending exception (the Java side's way of failing a call).
    void raise(std::string message);

private:
    std::string _pendingException;
};
