#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/nodes/GLProgram.h"

namespace engine {

// Shader programs by name. The engine's own programs (GLProgram::SHADER_NAME_*) are there from
// the start; the game adds its own under names of its choosing. Engine thread only.
class GLProgramCache {
public:
    static GLProgramCache& getInstance();
    // Drops every program (tests).
    static void destroyInstance();

    // Adds or replaces; a null program or an empty name does nothing.
    void addGLProgram(GLProgram* program, const std::string& name);
    // Null when absent.
    GLProgram* getGLProgram(const std::string& name) const;
    void removeGLProgram(const std::string& name);
    void removeAllGLPrograms();
    // The engine's own programs made afresh (after removeAll, or a lost drawing context).
    void loadDefaultGLPrograms();
    std::size_t getProgramCount() const { return _programs.size(); }

private:
    GLProgramCache();

    std::unordered_map<std::string, RefPtr<GLProgram>> _programs;
};

}  // namespace engine
