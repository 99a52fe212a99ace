#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

// The four buffers a lightning bolt's mesh is drawn from: positions, texture coordinates, triangle
// indices and colours. Uploading copies an array into its buffer; the drawing reads the copies and
// the counts, never the mesh itself. A buffer exists once it has a name other than 0.
class IndexVBO : public engine::Ref {
public:
    ~IndexVBO() override;

    // Names each buffer that has none yet.
    void genBuffers();
    // Each array replaces its buffer's contents, when the buffer exists.
    void uploadPositions(const std::vector<float>& floats);
    void uploadTexCoords(const std::vector<float>& floats);
    void uploadColors(const std::vector<float>& floats);
    void uploadIndices(const std::vector<std::uint16_t>& indices);
    // Room for uploads up to these sizes, so that later uploads copy without allocating.
    void reserve(std::size_t positionFloats, std::size_t texCoordFloats, std::size_t colorFloats, std::size_t indices);

    std::uint32_t getPositionBuffer() const { return _positionBuffer; }
    std::uint32_t getTexCoordBuffer() const { return _texCoordBuffer; }
    std::uint32_t getIndexBuffer() const { return _indexBuffer; }
    std::uint32_t getColorBuffer() const { return _colorBuffer; }

    std::int32_t indexCount = 0;
    std::int32_t positionFloatCount = 0;
    std::int32_t texCoordFloatCount = 0;
    std::int32_t colorFloatCount = 0;

    const std::vector<float>& getPositions() const { return _positions; }
    const std::vector<float>& getTexCoords() const { return _texCoords; }
    const std::vector<float>& getColors() const { return _colors; }
    const std::vector<std::uint16_t>& getIndices() const { return _indices; }

private:
    static std::uint32_t newBufferName();

    std::uint32_t _positionBuffer = 0;
    std::uint32_t _texCoordBuffer = 0;
    std::uint32_t _indexBuffer = 0;
    std::uint32_t _colorBuffer = 0;
    std::vector<float> _positions;
    std::vector<float> _texCoords;
    std::vector<float> _colors;
    std::vector<std::uint16_t> _indices;
};
