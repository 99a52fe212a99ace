#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "sdk/jni/Jni.h"

namespace sdk::jni {

// The parameter and result letters of a JNI method signature such as "(Ljava/lang/String;IZZ)V":
// one letter per parameter (I, J, Z, F, L for any object or array) and the result letter.
struct MethodSignature {
    std::string parameters;
    char result = 'V';
    bool valid = false;

    static MethodSignature parse(const std::string& signature);
    // Whether the arguments fit the parameters, one for one.
    bool accepts(const JavaArguments& arguments) const;
};

// A class of the Java side: its constructors, methods and static methods by name and signature.
class JavaClass {
public:
    using Constructor = std::function<jobject(JNIEnv& env, const JavaClass& javaClass, const JavaArguments& arguments)>;
    using Method = std::function<JavaValue(JNIEnv& env, jobject self, const JavaArguments& arguments)>;
    using StaticMethod = std::function<JavaValue(JNIEnv& env, const JavaArguments& arguments)>;

    explicit JavaClass(std::string slashedName) : _name(std::move(slashedName)) {}

    const std::string& name() const { return _name; }

    JavaClass& constructor(const std::string& signature, Constructor constructor);
    JavaClass& method(const std::string& name, const std::string& signature, Method method);
    JavaClass& staticMethod(const std::string& name, const std::string& signature, StaticMethod method);

    const Constructor* findConstructor(const std::string& signature) const;
    const Method* findMethod(const std::string& name, const std::string& signature) const;
    const StaticMethod* findStaticMethod(const std::string& name, const std::string& signature) const;

private:
    std::string _name;
    std::map<std::string, Constructor> _constructors;
    std::map<std::pair<std::string, std::string>, Method> _methods;
    std::map<std::pair<std::string, std::string>, StaticMethod> _staticMethods;
};

}  // namespace sdk::jni
