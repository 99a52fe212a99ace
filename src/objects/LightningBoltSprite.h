#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Renderer.h"
#include "engine/nodes/Sprite.h"
#include "objects/GLProgramWithUnifos.h"
#include "objects/IndexVBO.h"
#include "objects/LineSeg.h"

struct Cv2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Cv4 {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct CIDTriangle {
    std::uint16_t vertices[3] = {0, 0, 0};
};

// A bolt's mesh in main memory: one quad of four vertices per segment, two triangles each.
class Cmesh : public engine::Ref {
public:
    void clear();

    std::vector<Cv2> positions;
    std::vector<Cv2> texCoords;
    std::vector<Cv4> colors;
    std::vector<CIDTriangle> triangles;
};

// A procedural lightning bolt between two points of its parent's space: a jagged main stroke
// with thinner, fainter branches, made by repeated midpoint displacement and drawn as one
// additive, textured triangle mesh in a custom draw command. The bolt changes only when asked: a
// new random bolt (genSeges), or the current one moved, turned and stretched onto new ends.
class LightningBoltSprite : public engine::Sprite {
public:
    // Past this many passes a bolt could need more vertices than 16-bit indices name (3^n
    // segments at worst): 8 passes make at most 26,244 vertices.
    static constexpr std::int32_t kMaxGenerationCount = 8;

    static LightningBoltSprite* create();
    LightningBoltSprite();
    ~LightningBoltSprite() override;

    bool init() override;
    // Moves, turns and stretches the current bolt onto the new ends.
    void setStartAndEnd(engine::Vec2 start, engine::Vec2 end);
    // A new random bolt between the ends.
    void genSeges();
    // The mesh and its buffers from the segments.
    void genMesh();
    void draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) override;
    // Submits the mesh (nothing while the sprite or an ancestor is hidden).
    void onDraw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld);

    const engine::Vec2& getStartPoint() const { return _startPoint; }
    const engine::Vec2& getEndPoint() const { return _endPoint; }
    std::int32_t getGenerationCount() const { return _generationCount; }
    const std::vector<std::unique_ptr<LineSeg>>& getSegments() const { return _segments; }
    const Cmesh* getMesh() const { return _mesh.get(); }
    const IndexVBO* getBuffers() const { return _buffers.get(); }
    GLProgramWithUnifos* getProgram() const { return _program.get(); }

    static std::int32_t generationCountFor(float length, float displacementRatio, float minSegmentLength);
    // The most segments a bolt of that many passes can have: a pass at most triples them.
    static std::size_t mostSegmentsFor(std::int32_t passes);

protected:
    void initProgram();
    void updateGenerationCount();
    // Appends the segment's two halves, and now and then a branch between them, to the pieces.
    void splitSeg(const LineSeg& segment, std::int32_t pass, std::vector<std::unique_ptr<LineSeg>>& pieces);
    // A segment taken from the spare ones when there is one.
    std::unique_ptr<LineSeg> makeSegment(const engine::Vec2& start, const engine::Vec2& end, std::int32_t branchLevel);
    // Every segment of the list goes to the spare ones; the list is left empty.
    void recycleSegments(std::vector<std::unique_ptr<LineSeg>>& segments);
    // Segments, lists and buffers enough for the largest bolt of the current pass count, made
    // once, so that every later bolt of that length is drawn in the room already there.
    void makeRoomForLargestBolt();
    // Every start and end point through the function.
    template <class Change>
    void moveEverySegment(Change change);

    engine::RefPtr<GLProgramWithUnifos> _program;
    engine::Vec2 _startPoint;
    engine::Vec2 _endPoint;
    std::vector<std::unique_ptr<LineSeg>> _segments;
    // The pass being built, and the segments of earlier bolts waiting to be used again.
    std::vector<std::unique_ptr<LineSeg>> _nextSegments;
    std::vector<std::unique_ptr<LineSeg>> _spareSegments;
    std::int32_t _generationCount = 0;
    LineSeg* _headSegment = nullptr;
    LineSeg* _tailSegment = nullptr;
    engine::RefPtr<Cmesh> _mesh;
    engine::RefPtr<IndexVBO> _buffers;
    std::string _textureFile = "lighting_seg.pvr.ccz";
    std::string _vertexShaderFile = "shaders/lightningBolt.vsh";
    std::string _fragmentShaderFile = "shaders/lightningBolt.fsh";
    float _displacementRatio = 0.02f;
    float _minSegmentLength = 10.0f;
    float _opacityFactor = 1.2f;
    // The frame's triangles, kept so that drawing a steady bolt allocates nothing.
    engine::TexturedTriangles _drawn;
    // The arrays the buffers are filled from.
    std::vector<float> _positionFloats;
    std::vector<float> _texCoordFloats;
    std::vector<float> _colorFloats;
    std::vector<std::uint16_t> _indexValues;
};
