/*
 * Keeps shader programs by name in a single instance made on first use, whose constructor fills
 * the map with three programs built from the source strings below. Each of these is created,
 * linked and has its uniforms looked up before it is stored, so a lookup returns a program that
 * has been through those steps. Loading them again replaces the entries under their names and
 * leaves other names alone.
 */
#include "engine/nodes/GLProgramCache.h"

#include <memory>

namespace engine {

namespace {

std::unique_ptr<GLProgramCache> s_instance;

// Paired with both the textured and the grayscale fragment source, so its varyings must keep
// matching the declarations in each of them.
const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorFragment = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* const kPositionColorFragment = R"(
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// The weights add up to 1, so white stays white, while pure red becomes a grey of 0.299. Alpha
// passes through unchanged.
const char* const kGrayscaleFragment = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a);
}
)";

}  // namespace

GLProgramCache& GLProgramCache::getInstance() {
    // After destroyInstance the next call builds a new cache holding just the built-in programs,
    // and references taken earlier are no longer valid.
    if (!s_instance) s_instance.reset(new GLProgramCache());
    return *s_instance;
}

void GLProgramCache::destroyInstance() {
    s_instance.reset();
}

GLProgramCache::GLProgramCache() {
    loadDefaultGLPrograms();
}

void GLProgramCache::loadDefaultGLPrograms() {
    const struct {
        const char* name;
        const char* vertex;
        const char* fragment;
    } defaults[] = {
        {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, kPositionTextureColorVertex,
         kPositionTextureColorFragment},
        {GLProgram::SHADER_NAME_POSITION_COLOR, kPositionColorVertex, kPositionColorFragment},
        {GLProgram::SHADER_NAME_GRAYSCALE, kPositionTextureColorVertex, kGrayscaleFragment},
    };
    for (const auto& program : defaults) {
        GLProgram* made = GLProgram::createWithByteArrays(program.vertex, program.fragment);
        // A program that could not be made is skipped, and whatever its name already held stays in
        // place.
        if (!made) continue;
        made->link();
        made->updateUniforms();
        addGLProgram(made, program.name);
    }
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (!program || name.empty()) return;
    _programs[name] = program;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) const {
    // find is used rather than operator[], which would insert a null entry for an unknown name and
    // raise the program count.
    auto found = _programs.find(name);
    return found == _programs.end() ? nullptr : found->second.get();
}

void GLProgramCache::removeGLProgram(const std::string& name) {
    _programs.erase(name);
}

void GLProgramCache::removeAllGLPrograms() {
    _programs.clear();
}

}  // namespace engine
