#pragma once

#include <string>
#include <unordered_map>

#include "engine/nodes/GLProgram.h"

// A shader program that keeps the locations of the uniforms it is asked to remember, so that a
// value is set by name without looking the location up again.
class GLProgramWithUnifos : public engine::GLProgram {
public:
    // Null when either source is empty.
    static GLProgramWithUnifos* createWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);

    // Remembers the uniform's location under its name.
    void attachUniform(const std::string& name);
    // Sets the remembered float uniform; nothing for a name never attached.
    void passUnifoValue1f(const std::string& name, float value);
    // -1 when not attached.
    int getAttachedLocation(const std::string& name) const;

private:
    std::unordered_map<std::string, int> _uniforms;
};
