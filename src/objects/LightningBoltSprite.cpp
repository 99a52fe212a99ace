/*
 * Generates a random branching bolt and draws it as textured quads. genSeges splits the line
 * between the end points pass by pass into segments, genMesh turns these into quads and uploads
 * them, and onDraw hands the uploaded copies to the renderer. New segments become visible only
 * after genMesh, so the two are called in that order; setStartAndEnd instead bends an existing
 * bolt to new ends and rebuilds the mesh itself. Segments and arrays are reused between bolts to
 * avoid allocation.
 */
#include "objects/LightningBoltSprite.h"

#include <algorithm>
#include <cmath>

#include "engine/nodes/Creation.h"
#include "engine/platform/FileUtils.h"

namespace {
// The holder takes over the one reference a new object is born with.
template <class T>
engine::RefPtr<T> adopt(T* object) {
    engine::RefPtr<T> held(object);
    // The holder's own reference makes the count 2; this release brings it back to 1, so the
    // object dies with its holder.
    if (object) object->release();
    return held;
}
}  // namespace

void Cmesh::clear() {
    positions.clear();
    texCoords.clear();
    colors.clear();
    triangles.clear();
}

LightningBoltSprite* LightningBoltSprite::create() {
    return engine::createAutoreleasedWith<LightningBoltSprite>([](LightningBoltSprite* bolt) { return bolt->init(); });
}

LightningBoltSprite::LightningBoltSprite() { updateGenerationCount(); }

LightningBoltSprite::~LightningBoltSprite() = default;

bool LightningBoltSprite::init() {
    if (!engine::Sprite::init()) return false;
    initProgram();
    setTexture(_textureFile);
    setAnchorPoint(engine::Vec2::ZERO);
    setBlendFunc(engine::BlendFunc::ADDITIVE);
    if (_texture) _texture->setAntiAliasTexParameters();
    _mesh = adopt(new (std::nothrow) Cmesh());
    _buffers = adopt(new (std::nothrow) IndexVBO());
    // The nothrow allocations yield null on failure, which makes init, and so create, fail.
    if (!_mesh || !_buffers) return false;
    // Without names the buffers would ignore everything genMesh uploads.
    _buffers->genBuffers();
    return true;
}

void LightningBoltSprite::initProgram() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string vertex = files.getStringFromFile(files.fullPathForFilename(_vertexShaderFile));
    const std::string fragment = files.getStringFromFile(files.fullPathForFilename(_fragmentShaderFile));
    GLProgramWithUnifos* program = GLProgramWithUnifos::createWithByteArrays(vertex, fragment);
    // A missing program does not fail init; onDraw then skips the uniforms and still submits the
    // triangles.
    if (!program) return;
    // Linking comes first because uniform locations exist only in a linked program.
    program->link();
    program->updateUniforms();
    program->attachUniform("u_opacity");
    _program = program;
}

// ---- the bolt's shape

std::int32_t LightningBoltSprite::generationCountFor(float length, float displacementRatio, float minSegmentLength) {
    // A half whose middle is pushed out by the full ratio is length * sqrt(ratio² + 0.25) long;
    // this starts at twice that and halves per pass. With length 100, ratio 0 and minimum 10 it
    // runs 100, 50, 25, 12.5, 6.25, giving 4 passes if the cap allows. A length of 0 gives none.
    float reach = 2.0f * length * std::sqrt(displacementRatio * displacementRatio + 0.25f);
    std::int32_t count = 0;
    while (reach > minSegmentLength && count < kMaxGenerationCount) {
        ++count;
        reach *= 0.5f;
    }
    return count;
}

void LightningBoltSprite::updateGenerationCount() {
    _generationCount = generationCountFor(_startPoint.distance(_endPoint), _displacementRatio, _minSegmentLength);
}

// A split yields at most two halves and one branch, so the bound triples per pass: 4 passes allow
// 81 segments.
std::size_t LightningBoltSprite::mostSegmentsFor(std::int32_t passes) {
    std::size_t most = 1;
    for (std::int32_t pass = 0; pass < passes; ++pass) most *= 3;
    return most;
}

void LightningBoltSprite::makeRoomForLargestBolt() {
    const std::size_t most = mostSegmentsFor(_generationCount);
    // While a pass is built, the pass before it (a third at most) is still held.
    const std::size_t held = most + most / 3;
    _segments.reserve(most);
    _nextSegments.reserve(most);
    _spareSegments.reserve(held);
    // Segments in use count too, since genSeges returns them to the spares right afterwards.
    while (_spareSegments.size() + _segments.size() < held) {
        _spareSegments.push_back(std::make_unique<LineSeg>(engine::Vec2::ZERO, engine::Vec2::ZERO, 0));
    }
    if (_mesh) {
        // Each segment becomes one quad: 4 corners and 2 triangles.
        _mesh->positions.reserve(4 * most);
        _mesh->texCoords.reserve(4 * most);
        _mesh->colors.reserve(4 * most);
        _mesh->triangles.reserve(2 * most);
    }
    // Four corners take 8 floats for positions, 8 for texture coordinates and 16 for colours, and
    // two triangles take 6 indices. 81 segments thus need 648, 648, 1296 and 486.
    _positionFloats.reserve(8 * most);
    _texCoordFloats.reserve(8 * most);
    _colorFloats.reserve(16 * most);
    _indexValues.reserve(6 * most);
    if (_buffers) _buffers->reserve(8 * most, 8 * most, 16 * most, 6 * most);
}

void LightningBoltSprite::genSeges() {
    // The segments of the last bolt are made over, not made anew: a flashing post allocates
    // nothing for its bolts once it has made room for the largest of its length.
    makeRoomForLargestBolt();
    recycleSegments(_segments);
    _segments.push_back(makeSegment(_startPoint, _endPoint, 0));
    // Starts at 1 because splitSeg derives the branching chance from pass - 1.
    for (std::int32_t pass = 1; pass <= _generationCount; ++pass) {
        _nextSegments.clear();
        for (const std::unique_ptr<LineSeg>& segment : _segments) splitSeg(*segment, pass, _nextSegments);
        // Only after the whole pass is split: splitSeg reads these segments, and a recycled one
        // could be handed out and overwritten at once.
        recycleSegments(_segments);
        // Swapping keeps the room of both lists for the next pass.
        _segments.swap(_nextSegments);
    }
    // splitSeg appends the first half first and the second half last, so the front still begins at
    // the start point and the back still ends at the end point. Both pointers are borrowed from
    // the list and must be renewed whenever it is rebuilt.
    _headSegment = _segments.front().get();
    _tailSegment = _segments.back().get();
}

std::unique_ptr<LineSeg> LightningBoltSprite::makeSegment(const engine::Vec2& start, const engine::Vec2& end,
                                                          std::int32_t branchLevel) {
    if (_spareSegments.empty()) return std::make_unique<LineSeg>(start, end, branchLevel);
    std::unique_ptr<LineSeg> segment = std::move(_spareSegments.back());
    _spareSegments.pop_back();
    // A recycled segment still holds values from an earlier use, so each of the three is
    // overwritten.
    segment->start = start;
    segment->end = end;
    segment->branchLevel = branchLevel;
    return segment;
}

void LightningBoltSprite::recycleSegments(std::vector<std::unique_ptr<LineSeg>>& segments) {
    for (std::unique_ptr<LineSeg>& segment : segments) _spareSegments.push_back(std::move(segment));
    // The moves leave null pointers behind, which must not stay in the list.
    segments.clear();
}

void LightningBoltSprite::splitSeg(const LineSeg& segment, std::int32_t pass,
                                   std::vector<std::unique_ptr<LineSeg>>& pieces) {
    const engine::Vec2 s = segment.start;
    const engine::Vec2 e = segment.end;
    const std::int32_t level = segment.branchLevel;
    const float reach = _displacementRatio * s.distance(e);
    // The sideways shift scales with the segment's length, so later, shorter segments get a finer
    // jitter.
    const float c = randomInRange(-reach, reach);
    const engine::Vec2 along = unitOrZero(e - s);
    // The middle, moved along the right-hand normal.
    const engine::Vec2 middle((s.x + e.x) / 2.0f + c * along.y, (s.y + e.y) / 2.0f - c * along.x);
    pieces.push_back(makeSegment(s, middle, level));
    // The chance of a branch is 1 in the first pass, then 0.6, then 0.36, so late passes add few.
    if (catchProbability(nPow(0.6f, pass - 1))) {
        const engine::Vec2 direction = rotateVector2(middle - s, randomInRange(-3.0f, 3.0f));
        // A branch is the first half's length times 0.6 at level 0 and 0.72 at level 1.
        const auto reachOfBranch = static_cast<float>(0.6 * static_cast<double>(nPow(1.2f, level)));
        pieces.push_back(makeSegment(middle, middle + direction * reachOfBranch, level + 1));
    }
    pieces.push_back(makeSegment(middle, e, level));
}

// The change is applied to each end separately, so it must map equal points to equal results, or
// joined segments would come apart.
template <class Change>
void LightningBoltSprite::moveEverySegment(Change change) {
    for (const std::unique_ptr<LineSeg>& segment : _segments) {
        segment->start = change(segment->start);
        segment->end = change(segment->end);
    }
}

void LightningBoltSprite::setStartAndEnd(engine::Vec2 start, engine::Vec2 end) {
    _startPoint = start;
    _endPoint = end;
    // Before the first genSeges there is no bolt to move, and only the points and the pass count
    // are updated.
    if (_headSegment && _tailSegment) {
        // The same bolt, moved onto the new start, turned and stretched onto the new end.
        const engine::Vec2 shift = start - _headSegment->start;
        moveEverySegment([&shift](const engine::Vec2& p) { return p + shift; });
        // A copy, because the loops below rewrite the head segment while they still need the
        // pivot. Moving a bolt from (0, 0)-(100, 0) to (10, 0)-(10, 50) shifts its tail to (110,
        // 0), turns it to (10, 100) and halves its reach to end at (10, 50).
        const engine::Vec2 pivot = _headSegment->start;
        const engine::Vec2 turn = calculateCosASinAOfVec1ToVec2(_tailSegment->end - pivot, end - pivot);
        moveEverySegment([&](const engine::Vec2& p) { return pivot + rotateVector2(p - pivot, turn.x, turn.y); });
        const float reach = pivot.distance(_tailSegment->end);
        // A bolt without reach has nothing to stretch, and the test avoids dividing by zero.
        const float stretch = reach == 0.0f ? 1.0f : pivot.distance(end) / reach;
        moveEverySegment([&](const engine::Vec2& p) { return pivot + (p - pivot) * stretch; });
        genMesh();
    }
    // The new count takes effect at the next genSeges; the bolt just moved keeps its segments.
    updateGenerationCount();
}

// ---- the mesh

void LightningBoltSprite::genMesh() {
    if (!_mesh || !_buffers) return;
    _mesh->clear();
    for (const std::unique_ptr<LineSeg>& segment : _segments) {
        const engine::Vec2& s = segment->start;
        const engine::Vec2& e = segment->end;
        const engine::Vec2 along = unitOrZero(e - s);
        // Width falls from 12 to 3.6 to 1.08 by branch level, and alpha from 1 to 0.4 to 0.16.
        const float width = 12.0f * nPow(0.3f, segment->branchLevel);
        const float alpha = nPow(0.4f, segment->branchLevel);
        const engine::Vec2 normal = engine::Vec2(along.y, -along.x) * (width / 2.0f);
        const engine::Vec2 middle = (s + e) / 2.0f;
        // A quad eight times the segment, so the glow of the texture reaches past its ends.
        auto spread = [&middle](const engine::Vec2& p) {
            // Scaling about the middle widens the quad as well: for (0, 0)-(10, 0) at level 0 the
            // corner (10, -6) moves to (45, -48).
            const engine::Vec2 q = middle + (p - middle) * 8.0f;
            return Cv2{q.x, q.y};
        };
        // Indices are 16 bits wide, so the mesh has to stay within 65536 corners, that is 16384
        // segments.
        const auto first = static_cast<std::uint16_t>(_mesh->positions.size());
        _mesh->positions.push_back(spread(e + normal));
        _mesh->positions.push_back(spread(e - normal));
        _mesh->positions.push_back(spread(s - normal));
        _mesh->positions.push_back(spread(s + normal));
        // Listed in the order of the corners above: u is 0 at the segment's end and 1 at its
        // start, v runs across the width.
        for (const Cv2& uv : {Cv2{0, 0}, Cv2{0, 1}, Cv2{1, 1}, Cv2{1, 0}}) _mesh->texCoords.push_back(uv);
        for (int i = 0; i < 4; ++i) _mesh->colors.push_back(Cv4{1.0f, 1.0f, 1.0f, alpha});
        // Both triangles share the corner `first` and the diagonal; the second segment uses 4, 5,
        // 6 and 4, 6, 7.
        _mesh->triangles.push_back(CIDTriangle{{first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2)}});
        _mesh->triangles.push_back(CIDTriangle{{first, static_cast<std::uint16_t>(first + 2), static_cast<std::uint16_t>(first + 3)}});
    }

    // Kept from bolt to bolt for their room.
    std::vector<float>& positions = _positionFloats;
    std::vector<float>& texCoords = _texCoordFloats;
    std::vector<float>& colors = _colorFloats;
    std::vector<std::uint16_t>& indices = _indexValues;
    positions.clear();
    texCoords.clear();
    colors.clear();
    indices.clear();
    positions.reserve(_mesh->positions.size() * 2);
    for (const Cv2& p : _mesh->positions) positions.insert(positions.end(), {p.x, p.y});
    texCoords.reserve(_mesh->texCoords.size() * 2);
    for (const Cv2& t : _mesh->texCoords) texCoords.insert(texCoords.end(), {t.x, t.y});
    colors.reserve(_mesh->colors.size() * 4);
    for (const Cv4& c : _mesh->colors) colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    indices.reserve(_mesh->triangles.size() * 3);
    for (const CIDTriangle& t : _mesh->triangles) indices.insert(indices.end(), std::begin(t.vertices), std::end(t.vertices));
    // An empty array leaves the old buffer contents in place; the counts set below become 0, and
    // onDraw stops on a zero index count.
    if (!positions.empty()) _buffers->uploadPositions(positions);
    if (!texCoords.empty()) _buffers->uploadTexCoords(texCoords);
    if (!colors.empty()) _buffers->uploadColors(colors);
    if (!indices.empty()) _buffers->uploadIndices(indices);
    _buffers->positionFloatCount = static_cast<std::int32_t>(positions.size());
    _buffers->texCoordFloatCount = static_cast<std::int32_t>(texCoords.size());
    _buffers->colorFloatCount = static_cast<std::int32_t>(colors.size());
    _buffers->indexCount = static_cast<std::int32_t>(indices.size());
}

// ---- drawing

void LightningBoltSprite::draw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer) return;
    // Nothing is drawn yet: the command is queued, and onDraw runs with the transform the renderer
    // passes in.
    renderer->addCustomCommand({this, nodeToWorld, getGlobalZOrder(), [this, renderer](const engine::AffineTransform& transform) {
                                    onDraw(renderer, transform);
                                }});
}

void LightningBoltSprite::onDraw(engine::Renderer* renderer, const engine::AffineTransform& nodeToWorld) {
    if (!renderer || !isVisibleInTree() || !_buffers) return;
    // An opacity of 255 gives 1 before the factor; the running fade lowers it from there.
    const float opacity = static_cast<float>(getOpacity()) / 255.0f * _opacityFactor;
    if (_program) {
        _program->use();
        _program->setUniformsForBuiltins(nodeToWorld);
        _program->passUnifoValue1f("u_opacity", opacity);
    }
    if (_buffers->indexCount == 0) return;

    const IndexVBO& buffers = *_buffers;
    const std::size_t vertices = static_cast<std::size_t>(buffers.positionFloatCount / 2);
    const engine::Size texture = _texture ? _texture->getContentSizeInPixels() : engine::Size::ZERO;
    _drawn.texturePath = _texture ? _texture->getPath() : std::string();
    _drawn.textureSize = texture;
    _drawn.positions.clear();
    _drawn.texCoords.clear();
    _drawn.colors.clear();
    // Bounded by both the recorded count and the array itself, so a mismatch cannot read past the
    // end.
    for (std::size_t i = 0; i < vertices && 2 * i + 1 < buffers.getPositions().size(); ++i) {
        const std::vector<float>& p = buffers.getPositions();
        // Corners are put into world space here, before the triangles are handed over.
        _drawn.positions.push_back(nodeToWorld.apply(engine::Vec2(p[2 * i], p[2 * i + 1])));
        const std::vector<float>& t = buffers.getTexCoords();
        const float u = 2 * i + 1 < t.size() ? t[2 * i] : 0.0f;
        const float v = 2 * i + 1 < t.size() ? t[2 * i + 1] : 0.0f;
        // Texture coordinates go out in pixels: u = 1 on a texture 64 wide becomes 64.
        _drawn.texCoords.emplace_back(u * texture.width, v * texture.height);
        const std::vector<float>& c = buffers.getColors();
        // Alpha is the fourth float of each colour, or 1 where none was uploaded. A branch at 0.4
        // with opacity 0.5 gives 0.2, stored as 51; adding 0.5 makes the cast round.
        const float alpha = 4 * i + 3 < c.size() ? c[4 * i + 3] : 1.0f;
        // The shader's choice: the branch fade times the bolt's opacity, added onto what is below.
        const auto shown = static_cast<std::uint8_t>(std::clamp(alpha * opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
        _drawn.colors.emplace_back(255, 255, 255, shown);
    }
    // The smaller of count and size ends the copy, keeping the iterator inside the array.
    _drawn.indices.assign(buffers.getIndices().begin(),
                          buffers.getIndices().begin() +
                              std::min<std::size_t>(static_cast<std::size_t>(buffers.indexCount), buffers.getIndices().size()));
    _drawn.blend = getBlendFunc();
    _drawn.globalZ = getGlobalZOrder();
    renderer->drawTriangles(_drawn);
}
