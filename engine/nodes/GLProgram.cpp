/*
 * Keeps a shader program's sources, uniform names, attribute indices and uniform values in memory,
 * without calling the graphics API. Initialization scans both sources for uniforms, and a name's
 * position in the resulting list is its location. The named and typed setters all lead to store(),
 * which files the value under the uniform's name for getUniformValue() to read. Initialization
 * must therefore come before any setter, as values for unknown uniforms are dropped. The built-in
 * matrices are derived from a node's transform and the director's window size.
 */
#include "engine/nodes/GLProgram.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "engine/director/Director.h"
#include "engine/nodes/Creation.h"
#include "engine/platform/FileUtils.h"

namespace engine {

// A shader has to declare its inputs under these exact names, because the built-in attributes and
// uniforms are looked up by them.
const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "u_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "u_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "u_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "u_texture";
const char* const GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgram::SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgram::SHADER_NAME_GRAYSCALE = "ShaderGrayscale";

namespace {

using Matrix4 = std::array<float, 16>;  // column-major

std::string withoutComments(const std::string& source) {
    std::string out;
    out.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            while (i < source.size() && source[i] != '\n') ++i;
            out += '\n';
        } else if (source.compare(i, 2, "/*") == 0) {
            const std::size_t end = source.find("*/", i + 2);
            if (end == std::string::npos) break;
            // Stops on the closing '/', which the loop's own increment then steps over.
            i = end + 1;
            out += ' ';
        } else {
            out += source[i];
        }
    }
    return out;
}

bool isPrecision(const std::string& word) {
    return word == "lowp" || word == "mediump" || word == "highp";
}

// The names a `uniform` statement declares: "uniform highp vec2 a, b[4]" gives a and b.
std::vector<std::string> declaredNames(const std::string& statement) {
    std::string text = statement;
    std::replace(text.begin(), text.end(), ',', ' ');
    std::istringstream words(text);
    std::string word;
    // The statement has to begin with `uniform`; functions, attributes and plain variables yield
    // no names.
    if (!(words >> word) || word != "uniform") return {};
    std::vector<std::string> names;
    bool typeSeen = false;
    while (words >> word) {
        if (isPrecision(word)) continue;
        // The first word that is not a precision is the type, and the words after it are names.
        if (!typeSeen) {
            typeSeen = true;
            continue;
        }
        const std::size_t bracket = word.find('[');
        if (bracket != std::string::npos) word.resize(bracket);
        // Drops what spaced brackets leave behind: "b [4]" splits into "b" and "[4]", and the
        // second is empty once cut at the bracket.
        if (!word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_'))
            names.push_back(word);
    }
    return names;
}

// Each group of four is a column, with the translation in the last one, so x becomes a*x + c*y +
// tx and y becomes b*x + d*y + ty.
Matrix4 fromAffine(const AffineTransform& t) {
    return {t.a, t.b, 0, 0, t.c, t.d, 0, 0, 0, 0, 1, 0, t.tx, t.ty, 0, 1};
}

// The result applies `right` first and `left` second. Element (row, column) sits at column * 4 +
// row.
Matrix4 multiply(const Matrix4& left, const Matrix4& right) {
    Matrix4 out{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += left[k * 4 + row] * right[column * 4 + k];
            out[column * 4 + row] = sum;
        }
    }
    return out;
}

// The design area onto clip space: x 0..width and y 0..height to -1..1.
Matrix4 projection() {
    Director* director = Director::getInstanceIfAlive();
    // Without a director, or with a side of zero, the size counts as 1 so that the divisions below
    // stay finite.
    const Size size = director ? director->getWinSize() : Size(1, 1);
    const float width = size.width > 0 ? size.width : 1.0f;
    const float height = size.height > 0 ? size.height : 1.0f;
    // For a width of 960, x = 0 maps to -1, 480 to 0 and 960 to 2 - 1 = 1. The z axis is negated.
    return {2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
}

}  // namespace

GLProgram* GLProgram::createWithByteArrays(const std::string& vertexSource,
                                           const std::string& fragmentSource) {
    return createAutoreleasedWith<GLProgram>(
        [&](GLProgram* program) { return program->initWithByteArrays(vertexSource, fragmentSource); });
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    return createAutoreleasedWith<GLProgram>(
        [&](GLProgram* program) { return program->initWithFilenames(vertexFile, fragmentFile); });
}

bool GLProgram::initWithByteArrays(const std::string& vertexSource, const std::string& fragmentSource) {
    // Tested before anything is stored, so a failed call leaves the earlier sources and values as
    // they were.
    if (vertexSource.empty() || fragmentSource.empty()) return false;
    _vertexSource = vertexSource;
    _fragmentSource = fragmentSource;
    // Locations are positions in this list, so it is rebuilt from nothing, and values set for the
    // previous sources go with it.
    _uniformNames.clear();
    _values.clear();
    // Vertex uniforms are numbered first, then those the fragment source adds.
    parseUniforms(vertexSource);
    parseUniforms(fragmentSource);
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
    return true;
}

bool GLProgram::initWithFilenames(const std::string& vertexFile, const std::string& fragmentFile) {
    FileUtils& files = FileUtils::getInstance();
    return initWithByteArrays(files.getStringFromFile(vertexFile), files.getStringFromFile(fragmentFile));
}

// Cuts the source into statements at semicolons and braces. A name found in both shaders is kept
// once and so has one location: with u_a in the vertex source and u_b, u_a in the fragment source,
// u_a is 0 and u_b is 1.
void GLProgram::parseUniforms(const std::string& source) {
    const std::string code = withoutComments(source);
    std::size_t start = 0;
    while (start < code.size()) {
        std::size_t end = code.find_first_of(";{}", start);
        if (end == std::string::npos) end = code.size();
        for (const std::string& name : declaredNames(code.substr(start, end - start))) {
            if (std::find(_uniformNames.begin(), _uniformNames.end(), name) == _uniformNames.end()) {
                _uniformNames.push_back(name);
            }
        }
        start = end + 1;
    }
}

void GLProgram::bindAttribLocation(const std::string& name, int index) {
    _attributes[name] = index;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    auto found = _attributes.find(name);
    return found == _attributes.end() ? -1 : found->second;
}

// Compiles nothing: the program counts as linked once both sources are present.
bool GLProgram::link() {
    _linked = !_vertexSource.empty() && !_fragmentSource.empty();
    return _linked;
}

// Needs the uniform list, so call it after initialization; in a program without the sampler it
// changes nothing.
void GLProgram::updateUniforms() {
    // The built-in uniforms have no values until a node's transform is set; the sampler is unit 0.
    setUniformInt(UNIFORM_NAME_SAMPLER0, 0);
}

int GLProgram::getUniformLocation(const std::string& name) const {
    auto found = std::find(_uniformNames.begin(), _uniformNames.end(), name);
    return found == _uniformNames.end() ? -1 : static_cast<int>(found - _uniformNames.begin());
}

// Ignores locations outside the list, including the -1 that getUniformLocation() returns for an
// unknown name, so callers can set a uniform without checking that the shader has it. An accepted
// value replaces the old one, whatever its type, and only accepted values are counted.
void GLProgram::store(int location, UniformValue value) {
    if (location < 0 || location >= static_cast<int>(_uniformNames.size())) return;
    _values[_uniformNames[static_cast<std::size_t>(location)]] = std::move(value);
    ++_uniformSetCount;
}

void GLProgram::setUniformLocationWith1f(int location, float v0) {
    store(location, {UniformType::FLOAT, {v0}, {}});
}

void GLProgram::setUniformLocationWith2f(int location, float v0, float v1) {
    store(location, {UniformType::FLOAT, {v0, v1}, {}});
}

void GLProgram::setUniformLocationWith3f(int location, float v0, float v1, float v2) {
    store(location, {UniformType::FLOAT, {v0, v1, v2}, {}});
}

void GLProgram::setUniformLocationWith4f(int location, float v0, float v1, float v2, float v3) {
    store(location, {UniformType::FLOAT, {v0, v1, v2, v3}, {}});
}

void GLProgram::setUniformLocationWith1i(int location, int v0) {
    store(location, {UniformType::INT, {}, {v0}});
}

void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrix, unsigned count) {
    if (!matrix) return;
    // Copies 16 floats per matrix, so `matrix` must point to at least 16 * count of them; a count
    // of 2 reads 32.
    store(location, {UniformType::MATRIX, std::vector<float>(matrix, matrix + 16 * count), {}});
}

void GLProgram::setUniformFloat(const std::string& name, float v0) {
    setUniformLocationWith1f(getUniformLocation(name), v0);
}

void GLProgram::setUniformVec2(const std::string& name, float v0, float v1) {
    setUniformLocationWith2f(getUniformLocation(name), v0, v1);
}

void GLProgram::setUniformInt(const std::string& name, int v0) {
    setUniformLocationWith1i(getUniformLocation(name), v0);
}

void GLProgram::setUniformsForBuiltins(const AffineTransform& nodeToWorld) {
    const Matrix4 modelView = fromAffine(nodeToWorld);
    const Matrix4 proj = projection();
    // The model-view matrix acts first, taking node points to world space, and the projection then
    // takes them to clip space.
    const Matrix4 both = multiply(proj, modelView);
    // All three matrices are offered, and store() keeps just those the shader declares.
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_P_MATRIX), proj.data(), 1);
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_MV_MATRIX), modelView.data(), 1);
    setUniformLocationWithMatrix4fv(getUniformLocation(UNIFORM_NAME_MVP_MATRIX), both.data(), 1);
}

// Null means the uniform is unknown or has not been set yet. The pointer leads into the stored
// values, so do not keep it across another initialization, which clears them.
const GLProgram::UniformValue* GLProgram::getUniformValue(const std::string& name) const {
    auto found = _values.find(name);
    return found == _values.end() ? nullptr : &found->second;
}

}  // namespace engine
