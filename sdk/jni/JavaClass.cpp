/*
 * Describes the simulated Java classes and checks calls against JNI signatures. A class is filled
 * through the chained registration methods, which store callables under the exact signature text,
 * and the environment later looks them up with the same text. `MethodSignature::parse` reduces
 * that text to letters, and `accepts` compares the letters with the arguments before a callable
 * runs.
 */
#include "sdk/jni/JavaClass.h"

namespace sdk::jni {

// Reads the parameters up to ')' and then the result. For "(Ljava/lang/String;IZZ)V" it gives
// parameters "LIZZ" and result 'V'. `valid` is set only at the very end, so an early return may
// leave some parameters filled in; callers must test `valid` before they use the rest.
MethodSignature MethodSignature::parse(const std::string& signature) {
    MethodSignature parsed;
    // The shortest signature is "()V", three characters.
    if (signature.size() < 3 || signature[0] != '(') return parsed;
    std::size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        char letter = signature[i];
        // Arrays are objects; skip the dimensions and read the element type as one object.
        bool isArray = false;
        while (letter == '[') {
            isArray = true;
            if (++i >= signature.size()) return parsed;
            letter = signature[i];
        }
        // An object type runs to its ';', and this branch also serves arrays of objects:
        // "[Ljava/lang/String;" becomes a single 'L'.
        if (letter == 'L') {
            const std::size_t end = signature.find(';', i);
            if (end == std::string::npos) return parsed;
            i = end + 1;
            parsed.parameters += 'L';
            continue;
        }
        if (letter != 'I' && letter != 'J' && letter != 'Z' && letter != 'F') return parsed;
        // "[[I" has had its brackets skipped by now and counts as one 'L', not as an 'I'.
        parsed.parameters += isArray ? 'L' : letter;
        ++i;
    }
    if (i >= signature.size()) return parsed;
    const std::string resultPart = signature.substr(i + 1);
    char result = resultPart.empty() ? '\0' : resultPart[0];
    // An object result must end at its first ';', so trailing text after the type makes the
    // signature invalid.
    if (result == '[' || (result == 'L' && resultPart.size() > 2 && resultPart.back() == ';' &&
                          resultPart.find(';') == resultPart.size() - 1)) {
        result = 'L';
    } else if (resultPart.size() != 1 || (result != 'V' && result != 'I' && result != 'J' && result != 'Z' &&
                                          result != 'F')) {
        return parsed;
    }
    parsed.result = result;
    parsed.valid = true;
    return parsed;
}

// The stored alternative must match exactly, with no widening: a jint passed for 'J' is refused. A
// null object still fits 'L' as long as it is stored as a jobject.
bool MethodSignature::accepts(const JavaArguments& arguments) const {
    if (!valid || arguments.size() != parameters.size()) return false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const JavaValue& value = arguments[i];
        switch (parameters[i]) {
            case 'I': if (!std::holds_alternative<jint>(value)) return false; break;
            case 'J': if (!std::holds_alternative<jlong>(value)) return false; break;
            case 'Z': if (!std::holds_alternative<jboolean>(value)) return false; break;
            case 'F': if (!std::holds_alternative<jfloat>(value)) return false; break;
            default: if (!std::holds_alternative<jobject>(value)) return false; break;
        }
    }
    return true;
}

JavaClass& JavaClass::constructor(const std::string& signature, Constructor constructor) {
    _constructors[signature] = std::move(constructor);
    return *this;
}

JavaClass& JavaClass::method(const std::string& name, const std::string& signature, Method method) {
    // Registering the same name and signature again replaces the earlier callable; another
    // signature adds an overload.
    _methods[{name, signature}] = std::move(method);
    return *this;
}

JavaClass& JavaClass::staticMethod(const std::string& name, const std::string& signature, StaticMethod method) {
    _staticMethods[{name, signature}] = std::move(method);
    return *this;
}

const JavaClass::Constructor* JavaClass::findConstructor(const std::string& signature) const {
    auto it = _constructors.find(signature);
    return it == _constructors.end() ? nullptr : &it->second;
}

// The pointer leads into the map. Adding other methods leaves it usable, but replacing the whole
// class description does not.
const JavaClass::Method* JavaClass::findMethod(const std::string& name, const std::string& signature) const {
    auto it = _methods.find({name, signature});
    return it == _methods.end() ? nullptr : &it->second;
}

const JavaClass::StaticMethod* JavaClass::findStaticMethod(const std::string& name,
                                                           const std::string& signature) const {
    auto it = _staticMethods.find({name, signature});
    return it == _staticMethods.end() ? nullptr : &it->second;
}

}  // namespace sdk::jni
