#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Ref.h"

namespace engine {

// A shader program made of vertex and fragment source text. Headless nothing is compiled or
// executed: the program keeps its sources, the uniforms they declare and every value set on
// them, so tests and the drawing backend can read what the game asked for.
//
// A uniform's location is its index among the `uniform` declarations of the two sources
// (vertex first, in source order); an undeclared name has location -1 and setting it does
// nothing, as a graphics driver would behave.
class GLProgram : public Ref {
public:
    // Vertex attributes the engine feeds, at fixed indices.
    static constexpr int VERTEX_ATTRIB_POSITION = 0;
    static constexpr int VERTEX_ATTRIB_COLOR = 1;
    static constexpr int VERTEX_ATTRIB_TEX_COORD = 2;
    static const char* const ATTRIBUTE_NAME_POSITION;   // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;      // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;  // "a_texCoord"
    // Built-in uniforms set from the node's transform by setUniformsForBuiltins.
    static const char* const UNIFORM_NAME_P_MATRIX;    // "u_PMatrix"
    static const char* const UNIFORM_NAME_MV_MATRIX;   // "u_MVMatrix"
    static const char* const UNIFORM_NAME_MVP_MATRIX;  // "u_MVPMatrix"
    static const char* const UNIFORM_NAME_SAMPLER0;    // "u_texture"
    // Names of the programs the cache provides.
    static const char* const SHADER_NAME_POSITION_TEXTURE_COLOR;
    static const char* const SHADER_NAME_POSITION_COLOR;
    static const char* const SHADER_NAME_GRAYSCALE;

    enum class UniformType { FLOAT, INT, MATRIX };
    struct UniformValue {
        UniformType type = UniformType::FLOAT;
        std::vector<float> floats;
        std::vector<int> ints;
    };

    // Null for empty source text.
    static GLProgram* createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource);
    // Sources read through the file search paths; null when either file is missing or empty.
    static GLProgram* createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    bool initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource);
    bool initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile);

    void bindAttribLocation(const std::string& name, int index);
    // -1 when unbound.
    int getAttribLocation(const std::string& name) const;
    bool link();
    bool isLinked() const { return _linked; }
    // Looks up the built-in uniforms (after link).
    void updateUniforms();
    void use() { ++_useCount; }
    int getUseCount() const { return _useCount; }

    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }
    // Declared uniform names, in location order.
    const std::vector<std::string>& getUniformNames() const { return _uniformNames; }

    int getUniformLocation(const std::string& name) const;
    void setUniformLocationWith1f(int location, float v0);
    void setUniformLocationWith2f(int location, float v0, float v1);
    void setUniformLocationWith3f(int location, float v0, float v1, float v2);
    void setUniformLocationWith4f(int location, float v0, float v1, float v2, float v3);
    void setUniformLocationWith1i(int location, int v0);
    void setUniformLocationWithMatrix4fv(int location, const float* matrix, unsigned count);
    // By name; nothing for an undeclared name.
    void setUniformFloat(const std::string& name, float v0);
    void setUniformVec2(const std::string& name, float v0, float v1);
    void setUniformInt(const std::string& name, int v0);
    // The node's transform as the model-view matrix, the projection of the design area, and
    // their product, on whichever built-in uniforms the sources declare.
    void setUniformsForBuiltins(const AffineTransform& nodeToWorld);

    // Null when the uniform was never set.
    const UniformValue* getUniformValue(const std::string& name) const;
    // Times values were set, over all uniforms (tests).
    int getUniformSetCount() const { return _uniformSetCount; }

public:
    GLProgram() = default;

private:
    void parseUniforms(const std::string& source);
    void store(int location, UniformValue value);

    std::string _vertexSource;
    std::string _fragmentSource;
    std::vector<std::string> _uniformNames;
    std::unordered_map<std::string, int> _attributes;
    std::unordered_map<std::string, UniformValue> _values;
    bool _linked = false;
    int _useCount = 0;
    int _uniformSetCount = 0;
};

}  // namespace engine
