/*
 * Keeps four named arrays in memory that stand in for vertex and index buffers. genBuffers must
 * come before the uploads, which are dropped while a buffer's name is 0; the public counts are not
 * touched by an upload, so the uploader sets them itself.
 */
#include "objects/IndexVBO.h"

IndexVBO::~IndexVBO() {
    // Every named buffer goes with the set.
    _positionBuffer = _texCoordBuffer = _indexBuffer = _colorBuffer = 0;
}

std::uint32_t IndexVBO::newBufferName() {
    static std::uint32_t last = 0;
    // The counter is shared by all sets; after 4294967295 it wraps to 0 and is stepped on to 1.
    if (++last == 0) ++last;  // 0 names no buffer
    return last;
}

void IndexVBO::genBuffers() {
    for (std::uint32_t* name : {&_positionBuffer, &_texCoordBuffer, &_indexBuffer, &_colorBuffer}) {
        // Existing names are kept, so a repeated call changes nothing.
        if (*name == 0) *name = newBufferName();
    }
}

void IndexVBO::uploadPositions(const std::vector<float>& floats) {
    if (_positionBuffer) _positions.assign(floats.begin(), floats.end());
}

void IndexVBO::uploadTexCoords(const std::vector<float>& floats) {
    if (_texCoordBuffer) _texCoords.assign(floats.begin(), floats.end());
}

void IndexVBO::uploadColors(const std::vector<float>& floats) {
    if (_colorBuffer) _colors.assign(floats.begin(), floats.end());
}

void IndexVBO::uploadIndices(const std::vector<std::uint16_t>& indices) {
    if (_indexBuffer) _indices.assign(indices.begin(), indices.end());
}

void IndexVBO::reserve(std::size_t positionFloats, std::size_t texCoordFloats, std::size_t colorFloats,
                       std::size_t indices) {
    _positions.reserve(positionFloats);
    _texCoords.reserve(texCoordFloats);
    _colors.reserve(colorFloats);
    _indices.reserve(indices);
}
