/*
 * Builds a shader program and caches uniform locations by name, so a value reaches the shader only
 * after its name was attached.
 */
#include "objects/GLProgramWithUnifos.h"

#include "engine/nodes/Creation.h"

GLProgramWithUnifos* GLProgramWithUnifos::createWithByteArrays(const std::string& vertexSource,
                                                               const std::string& fragmentSource) {
    return engine::createAutoreleasedWith<GLProgramWithUnifos>(
        [&](GLProgramWithUnifos* program) { return program->initWithByteArrays(vertexSource, fragmentSource); });
}

// The location is read once, here, so attach after linking, as LightningBoltSprite::initProgram
// does.
void GLProgramWithUnifos::attachUniform(const std::string& name) { _uniforms[name] = getUniformLocation(name); }

void GLProgramWithUnifos::passUnifoValue1f(const std::string& name, float value) {
    // Uses find because operator[] would insert the missing name with location 0.
    auto found = _uniforms.find(name);
    if (found != _uniforms.end()) setUniformLocationWith1f(found->second, value);
}

int GLProgramWithUnifos::getAttachedLocation(const std::string& name) const {
    auto found = _uniforms.find(name);
    return found == _uniforms.end() ? -1 : found->second;
}
