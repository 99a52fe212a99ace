/*
 * Draws the engine's scene with SDL. Draw calls do not paint at once: each queues a closure with
 * its global z and the clip then in force, and endFrame sorts the queue, clears the output and
 * runs it. beginFrame has to come first, because it empties the queue and sets the transform from
 * design units to output pixels. Polygons, segments and triangles are turned into pixels when
 * queued, quads and text when painted. Images come from _textures, while fonts and rendered text
 * have caches of their own, and text long unused is dropped at the end of a frame.
 */
#include "SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/TextLayout.h"
#include "spine/Attachment.h"
#include "spine/SkeletonAnimation.h"

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

namespace {

// Text textures not drawn for this many frames are let go.
constexpr std::uint64_t kTextKeptFrames = 120;
constexpr int kMaxTextPixels = 400;

SDL_Color toSdl(const engine::Color4B& c) {
    return {c.r, c.g, c.b, c.a};
}
SDL_Color toSdl(const engine::Color4F& c) {
    // Clamped before the cast, since a value past 255 would not fit the byte. 0.5 becomes 127.5
    // and rounds to 128.
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

SDL_BlendMode blendModeOf(const engine::BlendFunc& blend) {
    namespace b = engine::blend;
    // The order of the tests matters: a destination of ONE means adding whatever the source factor
    // is, so ONE with ONE adds as well. Pairs that match no test are drawn with plain alpha
    // blending.
    if (blend.dst == b::ONE) return SDL_BLENDMODE_ADD;
    if (blend.src == b::ONE && blend.dst == b::ZERO) return SDL_BLENDMODE_NONE;
    if (blend.src == b::DST_COLOR) return SDL_BLENDMODE_MUL;
    return SDL_BLENDMODE_BLEND;
}

SDL_Vertex vertex(SDL_FPoint position, SDL_Color color, float u = 0.0f, float v = 0.0f) {
    SDL_Vertex out;
    out.position = position;
    out.color = color;
    out.tex_coord = {u, v};
    return out;
}

// Gives the same number for the same name on every run, which std::hash does not promise, so a
// placeholder keeps its colour. Bytes are read as unsigned so that UTF-8 text is not
// sign-extended, and the multiplication wraps around by the rules of unsigned arithmetic.
std::uint32_t nameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char byte : name) hash = (hash ^ byte) * 16777619u;
    return hash;
}

SDL_Color placeholderColour(const std::string& name, Uint8 alpha) {
    const std::uint32_t hash = nameHash(name);
    // Maps one byte of the hash to 90 to 210: 0 gives 90, 128 gives 150 and 255 gives 210. No
    // channel gets near black or white, so the darker outline and the white label stay visible on
    // it.
    auto channel = [&](int shift) { return static_cast<Uint8>(90 + ((hash >> shift) & 0xff) * 120 / 255); };
    return {channel(0), channel(8), channel(16), alpha};
}

// Bottom left, bottom right, top right, top left.
std::array<Vec2, 4> cornersOf(const Rect& r) {
    // The order runs around the rectangle. The index list 0, 1, 2, 0, 2, 3 and the texture
    // coordinates of the callers depend on it.
    return {r.origin, Vec2(r.origin.x + r.size.width, r.origin.y),
            Vec2(r.origin.x + r.size.width, r.origin.y + r.size.height),
            Vec2(r.origin.x, r.origin.y + r.size.height)};
}

// The smallest pixel rectangle holding the points.
SDL_FRect boundsOf(const std::vector<SDL_FPoint>& points) {
    // Needs at least one point: with none the infinities would remain in the result. pushClip
    // tests for an empty polygon first, and a placeholder passes its four corners.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const SDL_FPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the first line's top lies in the run's box (node space, y up), as the label laid it out:
// a box of free height holds the lines and the outline exactly; a fixed one places them by the
// vertical alignment.
float firstLineTop(const engine::TextRun& run) {
    // Room is the height the lines leave over. A box 50 high with two lines of 20 leaves 10; with
    // an outline of 5 that is exactly the outline above and below, so the first line starts at 45.
    // In a box of 100 without outline the room is 60, and the first line starts at 70 for
    // alignment 1, at 40 for 2 and at 100 otherwise. Room is negative when the lines overflow a
    // fixed box, and they then stick out of it.
    const float room = run.box.height - static_cast<float>(run.lines.size()) * run.lineHeight;
    if (std::fabs(room - 2.0f * run.outlineWidth) < 0.5f) return run.box.height - room * 0.5f;
    switch (run.verticalAlignment) {
        case 1:
            return run.box.height - room * 0.5f;
        case 2:
            return run.box.height - room;
        default:
            return run.box.height;
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fallbackFont)
    : _renderer(renderer), _fallbackFont(std::move(fallbackFont)), _textures(renderer) {}

// The renderer is borrowed and not destroyed here. It has to be alive still, and SDL_ttf not yet
// shut down, when the textures and fonts are released. Both caches can hold null entries for
// things that could not be made.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, text] : _texts) {
        if (text.texture) SDL_DestroyTexture(text.texture);
    }
    for (auto& [key, font] : _fonts) {
        if (font) TTF_CloseFont(font);
    }
}

std::string SdlRenderer::findFallbackFont() {
    namespace fs = std::filesystem;
    // In order of preference: the whole font tree is searched for the first name before the second
    // is tried.
    const char* const names[] = {"LiberationSans-Regular.ttf", "DejaVuSans.ttf"};
    for (const char* name : names) {
        std::error_code ec;
        // The error-code forms are used throughout, so a directory that does not exist or cannot
        // be read ends the search for this name instead of throwing.
        for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename() == name) return it->path().string();
        }
    }
    // With an empty path paintLabel draws nothing, and placeholders go without their names.
    return "";
}

// ---- the frame

void SdlRenderer::beginFrame(const engine::Size& designSize) {
    // The clip stack is emptied too, so a push left without its pop in one frame cannot cut off
    // the next.
    _commands.clear();
    _clips.clear();
    _placeholderImages.clear();
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
    const engine::View* view = _view;
    // A view set on the renderer takes precedence over the director's.
    if (!view) {
        engine::Director* director = engine::Director::getInstanceIfAlive();
        view = director ? director->getOpenGLView() : nullptr;
    }
    if (!view) {
        const float sx = designSize.width > 0 ? outputWidth / designSize.width : 1.0f;
        const float sy = designSize.height > 0 ? outputHeight / designSize.height : 1.0f;
        // Without a view the design area is stretched over the whole output, each axis by its own
        // factor. The y factor is negative because world y runs up and pixel y down: for a 1280 by
        // 720 design on 1920 by 1080, the world point (0, 720) lands on pixel (0, 0).
        _worldToPixels = {sx, 0, 0, -sy, 0, static_cast<float>(outputHeight)};
        return;
    }
    // Design units to frame pixels (origin bottom left), then to the output's pixels (top left).
    const engine::Size frame = view->getFrameSize();
    const Rect viewport = view->getViewPortRect();
    // Output pixels for each frame pixel; they differ when the output is denser than the window.
    // With a frame 640 high, an output 1280 high and a viewport starting 50 above the bottom,
    // design y 0 lands at (640 - 50) * 2 = 1180 pixels from the top.
    const float kx = outputWidth / frame.width, ky = outputHeight / frame.height;
    _worldToPixels = {view->getScaleX() * kx,
                      0,
                      0,
                      -view->getScaleY() * ky,
                      viewport.origin.x * kx,
                      (frame.height - viewport.origin.y) * ky};
}

// Paints the queued frame but does not present it. The skeleton bones are queued before the sort
// so that they take their place by global z, and after all other draw calls, so they lie on top
// where z is equal.
void SdlRenderer::endFrame() {
    if (engine::Director* director = engine::Director::getInstanceIfAlive()) {
        if (engine::Node* scene = director->getRunningScene())
            queueSkeletonBones(scene, AffineTransform::IDENTITY);
    }
    // Stable, because commands of equal z have to keep the order in which the scene was traversed.
    std::stable_sort(_commands.begin(), _commands.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, _clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    SDL_RenderClear(_renderer);
    // The clip now set on the renderer, so that SDL is told only about changes. Once the first
    // comparison finds both present or both absent, command.clip can be read whenever current
    // holds a value.
    std::optional<SDL_Rect> current;
    for (const Command& command : _commands) {
        if (command.clip.has_value() != current.has_value() ||
            (current && (current->x != command.clip->x || current->y != command.clip->y ||
                         current->w != command.clip->w || current->h != command.clip->h))) {
            current = command.clip;
            SDL_RenderSetClipRect(_renderer, current ? &*current : nullptr);
        }
        command.paint();
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _commands.clear();
    // Runs after painting, when the text drawn in this frame already carries this frame's number,
    // and before the number moves on.
    forgetOldText();
    ++_frame;
}

void SdlRenderer::queue(float globalZ, std::function<void()> paint) {
    // The clip is copied now, because the stack will have changed by the time the command is
    // painted.
    _commands.push_back({globalZ, _clips.empty() ? std::nullopt : _clips.back(), std::move(paint)});
}

SDL_FPoint SdlRenderer::toPixels(const Vec2& world) const {
    const Vec2 p = _worldToPixels.apply(world);
    return {p.x, p.y};
}

float SdlRenderer::pixelScale() const {
    // The determinant is the factor for areas, so its root is one length factor for both axes:
    // scales of 2 and 3 give about 2.45. It is negative here because y is flipped, hence the
    // absolute value.
    return std::sqrt(std::fabs(_worldToPixels.determinant()));
}

// ---- primitives

void SdlRenderer::drawQuad(const engine::TexturedQuad& quad) {
    if (quad.color.a == 0) return;
    // The quad is copied into the closure, since the caller's own may be gone by endFrame.
    queue(quad.globalZ, [this, quad] { paintQuad(quad); });
}

void SdlRenderer::drawPolygon(const std::vector<Vec2>& points, const engine::Color4F& fill, float borderWidth,
                              const engine::Color4F& borderColor, float globalZ) {
    // Two points are enough for a border, while the fill below asks for three.
    if (points.size() < 2) return;
    std::vector<SDL_FPoint> pixels;
    for (const Vec2& p : points) pixels.push_back(toPixels(p));
    const float border = borderWidth * pixelScale();
    queue(globalZ, [this, pixels, fill, border, borderColor] {
        if (fill.a > 0.0f && pixels.size() >= 3) paintFill(pixels, toSdl(fill));
        if (border > 0.0f && borderColor.a > 0.0f) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                // The remainder joins the last corner to the first and so closes the outline.
                paintLine(pixels[i], pixels[(i + 1) % pixels.size()], border, toSdl(borderColor));
            }
        }
    });
}

void SdlRenderer::drawSegment(const Vec2& from, const Vec2& to, float width, const engine::Color4F& color,
                              float globalZ) {
    if (color.a <= 0.0f) return;
    const SDL_FPoint a = toPixels(from), b = toPixels(to);
    // At least one pixel, so that a thin line does not vanish when the design is scaled down.
    const float pixels = std::max(1.0f, width * pixelScale());
    queue(globalZ, [this, a, b, pixels, color] { paintLine(a, b, pixels, toSdl(color)); });
}

void SdlRenderer::drawText(const engine::TextRun& text) {
    if (text.lines.empty() || text.color.a == 0) return;
    queue(text.globalZ, [this, text] { text.bitmapFont ? paintBitmapText(text) : paintText(text); });
}

void SdlRenderer::drawTriangles(const engine::TexturedTriangles& triangles) {
    if (triangles.indices.size() < 3) return;
    std::vector<SDL_FPoint> pixels;
    for (const Vec2& p : triangles.positions) pixels.push_back(toPixels(p));
    queue(triangles.globalZ, [this, triangles, pixels] {
        // Three cases follow: no path at all means plain coloured triangles, a loaded image is
        // textured, and an image without a texture is drawn in a placeholder shade.
        const TextureStore::Entry* image = triangles.texturePath.empty()
                                               ? nullptr
                                               : &_textures.get(triangles.texturePath, triangles.grayscale);
        std::vector<SDL_Vertex> vertices;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            SDL_Color color =
                i < triangles.colors.size() ? toSdl(triangles.colors[i]) : SDL_Color{255, 255, 255, 255};
            float u = 0.0f, v = 0.0f;
            if (image && image->texture && i < triangles.texCoords.size()) {
                // Texture coordinates arrive in image pixels while SDL wants fractions: x 64 on an
                // image 256 wide is 0.25.
                u = triangles.texCoords[i].x / static_cast<float>(image->width);
                v = triangles.texCoords[i].y / static_cast<float>(image->height);
            } else if (image) {
                // The image is missing: the shape still shows, in its placeholder colour.
                const SDL_Color shade = placeholderColour(triangles.texturePath, 160);
                // The placeholder's alpha is scaled by the vertex's own, so a fading shape still
                // fades: 128 * 160 / 255 gives 80.
                color = {shade.r, shade.g, shade.b, static_cast<Uint8>(color.a * shade.a / 255)};
            }
            vertices.push_back(vertex(pixels[i], color, u, v));
        }
        std::vector<int> indices;
        for (std::uint16_t index : triangles.indices) {
            if (index < vertices.size()) indices.push_back(index);
        }
        // SDL_RenderGeometry takes whole triangles, so a remainder is cut off: 8 indices become 6.
        indices.resize(indices.size() / 3 * 3);
        SDL_Texture* texture = image ? image->texture : nullptr;
        const SDL_BlendMode mode = blendModeOf(triangles.blend);
        // SDL blends textured geometry by the texture's mode and untextured geometry by the
        // renderer's, so both are set.
        if (texture) SDL_SetTextureBlendMode(texture, mode);
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        SDL_RenderGeometry(_renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
    });
}

void SdlRenderer::addCustomCommand(const engine::CustomCommand& command) {
    // Runs at once and not from the queue. A draw call made inside it is therefore queued at this
    // point of the traversal, under the clip in force now.
    if (command.run) command.run(command.nodeToWorld);
}

void SdlRenderer::pushClip(const std::vector<Vec2>& polygon) {
    // Starts from the enclosing clip, so a nested clip can narrow the area but not widen it. An
    // empty polygon pushes the enclosing clip again, which keeps pushes and pops in pairs.
    std::optional<SDL_Rect> clip = _clips.empty() ? std::nullopt : _clips.back();
    if (!polygon.empty()) {
        std::vector<SDL_FPoint> pixels;
        for (const Vec2& p : polygon) pixels.push_back(toPixels(p));
        const SDL_FRect bounds = boundsOf(pixels);
        // Clipping is by the polygon's bounding rectangle, widened to whole pixels so that no
        // partly covered pixel is lost: from 10.3 to 30.7 becomes x 10 with width 21.
        SDL_Rect box{static_cast<int>(std::floor(bounds.x)), static_cast<int>(std::floor(bounds.y)), 0, 0};
        box.w = std::max(0, static_cast<int>(std::ceil(bounds.x + bounds.w)) - box.x);
        box.h = std::max(0, static_cast<int>(std::ceil(bounds.y + bounds.h)) - box.y);
        SDL_Rect inside = box;
        // Rectangles that do not overlap are given size zero here, which the next test turns into
        // the pixel outside the output.
        if (clip && !SDL_IntersectRect(&*clip, &box, &inside)) inside = {clip->x, clip->y, 0, 0};
        // SDL reads an empty clip rectangle as none: a clip that keeps nothing is kept as one pixel
        // outside the output instead.
        if (inside.w <= 0 || inside.h <= 0) inside = {-2, -2, 1, 1};
        clip = inside;
    }
    _clips.push_back(clip);
}

void SdlRenderer::popClip() {
    // A pop without a push is ignored, as pop_back on an empty vector is undefined.
    if (!_clips.empty()) _clips.pop_back();
}

// ---- painting

void SdlRenderer::paintQuad(const engine::TexturedQuad& quad) {
    const TextureStore::Entry& image = _textures.get(quad.texturePath, quad.grayscale);
    if (!image.texture || quad.textureRect.size.width <= 0 || quad.textureRect.size.height <= 0) {
        paintPlaceholder(quad);
        return;
    }
    // Corners bottom left, bottom right, top right, top left, with their texture coordinates.
    const Rect& r = quad.textureRect;
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    Vec2 uv[4];
    if (!quad.rotated) {
        // Image rows count from the top, so the bottom corners take the larger v.
        const float left = r.origin.x / w, right = (r.origin.x + r.size.width) / w;
        const float top = r.origin.y / h, bottom = (r.origin.y + r.size.height) / h;
        uv[0] = {left, bottom};
        uv[1] = {right, bottom};
        uv[2] = {right, top};
        uv[3] = {left, top};
    } else {
        // Stored turned a quarter clockwise: the picture's left edge is the stored top edge.
        const float left = r.origin.x / w, right = (r.origin.x + r.size.height) / w;
        // The rectangle holds the picture's upright size, so its height runs along the page's x
        // and its width along y: a picture 30 wide and 50 high takes up 50 by 30 on the page.
        const float top = r.origin.y / h, bottom = (r.origin.y + r.size.width) / h;
        uv[0] = {left, top};
        uv[1] = {left, bottom};
        uv[2] = {right, bottom};
        uv[3] = {right, top};
    }
    // Flipping swaps coordinates between corners after the turn has been accounted for, so the
    // same swaps serve turned and upright pictures.
    if (quad.flipX) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (quad.flipY) {
        std::swap(uv[0], uv[3]);
        std::swap(uv[1], uv[2]);
    }
    const std::array<Vec2, 4> corners = cornersOf(quad.quad);
    const SDL_Color color = toSdl(quad.color);
    // A picture stored turned cannot be copied as an upright rectangle and goes straight to the
    // triangles.
    if (!quad.rotated && paintUprightQuad(quad, image, corners, color)) return;
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i)
        vertices[i] = vertex(toPixels(quad.nodeToWorld.apply(corners[i])), color, uv[i].x, uv[i].y);
    // Two triangles that share the diagonal from bottom left to top right.
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(image.texture, blendModeOf(quad.blend));
    SDL_RenderGeometry(_renderer, image.texture, vertices, 4, indices, 6);
}

// Draws the quad and returns true when its edges are level and plumb on screen. Otherwise it
// returns false with nothing drawn, and paintQuad falls back to triangles.
bool SdlRenderer::paintUprightQuad(const engine::TexturedQuad& quad, const TextureStore::Entry& image,
                                   const std::array<Vec2, 4>& corners, SDL_Color color) {
    // SDL's software renderer samples the lower-right triangle of a textured quad from the wrong
    // place once the picture lies away from the left edge of a wide page (a sheet's frames), so a
    // picture that stays upright on screen is copied as a rectangle instead.
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = toPixels(quad.nodeToWorld.apply(corners[i]));
    constexpr float kTolerance = 0.01f;
    auto same = [](float a, float b) { return std::fabs(a - b) <= kTolerance; };
    // Compares the two ends of the bottom, top, left and right edges, in pixels. A quad turned by
    // a quarter or skewed fails; one turned by half passes, and is then drawn as mirrored on both
    // axes.
    if (!same(p[0].y, p[1].y) || !same(p[2].y, p[3].y) || !same(p[0].x, p[3].x) || !same(p[1].x, p[2].x))
        return false;
    const Rect& r = quad.textureRect;
    // SDL takes the source in whole pixels, so fractions in the texture rectangle are rounded.
    const SDL_Rect source{static_cast<int>(std::lround(r.origin.x)), static_cast<int>(std::lround(r.origin.y)),
                          static_cast<int>(std::lround(r.size.width)), static_cast<int>(std::lround(r.size.height))};
    // Built from the smaller coordinates and absolute differences, since SDL wants a positive size
    // even where the corners are mirrored.
    const SDL_FRect target{std::min(p[0].x, p[1].x), std::min(p[0].y, p[3].y), std::fabs(p[1].x - p[0].x),
                           std::fabs(p[3].y - p[0].y)};
    // Mirrored by the node's transform (a negative scale) or by the quad itself.
    const bool horizontal = (p[1].x < p[0].x) != quad.flipX;
    // Pixel y runs down, so the top left corner normally has the smaller y, and a larger one means
    // upside down. The comparison with the quad's flag lets two mirrorings cancel out.
    const bool vertical = (p[3].y > p[0].y) != quad.flipY;
    const int flip = (horizontal ? SDL_FLIP_HORIZONTAL : 0) | (vertical ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureBlendMode(image.texture, blendModeOf(quad.blend));
    SDL_SetTextureColorMod(image.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(image.texture, color.a);
    SDL_RenderCopyExF(_renderer, image.texture, &source, &target, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    // The tint stays on the texture, and other quads share that texture through the store, so it
    // is set back to white.
    SDL_SetTextureColorMod(image.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(image.texture, 255);
    return true;
}

void SdlRenderer::paintPlaceholder(const engine::TexturedQuad& quad) {
    // Gets an entry for each placeholder painted, so one image can be listed several times. The
    // list lasts until the next beginFrame.
    _placeholderImages.push_back(quad.texturePath.empty() ? quad.placeholderLabel : quad.texturePath);
    const std::array<Vec2, 4> corners = cornersOf(quad.quad);
    std::vector<SDL_FPoint> pixels;
    for (const Vec2& corner : corners) pixels.push_back(toPixels(quad.nodeToWorld.apply(corner)));
    const std::string name =
        quad.placeholderLabel.empty() ? "missing image" : baseName(quad.placeholderLabel);
    // The colour comes from the base name, so the same picture looks the same wherever it stands
    // in. Alpha follows the quad's: at 128 the fill gets 170 * 128 / 255 = 85.
    const SDL_Color fill = placeholderColour(name, static_cast<Uint8>(170 * quad.color.a / 255));
    const SDL_Color ink{static_cast<Uint8>(fill.r / 2), static_cast<Uint8>(fill.g / 2),
                        static_cast<Uint8>(fill.b / 2), static_cast<Uint8>(230 * quad.color.a / 255)};
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    paintFill(pixels, fill);
    for (int i = 0; i < 4; ++i) paintLine(pixels[i], pixels[(i + 1) % 4], 2.0f, ink);
    paintLine(pixels[0], pixels[2], 1.0f, ink);
    paintLine(pixels[1], pixels[3], 1.0f, ink);

    // The label is centred in the bounding rectangle and stays level even when the quad is turned.
    paintLabel(name, boundsOf(pixels), {255, 255, 255, static_cast<Uint8>(quad.color.a)});
}

void SdlRenderer::paintLabel(const std::string& text, const SDL_FRect& box, SDL_Color color) {
    if (_fallbackFont.empty()) return;
    // Starts at 40 percent of the box height, at most 28, and shrinks by a fifth until the text
    // fits: a box 50 high tries 20, 16, 12, 9 and 7. If 7 is still too wide, or the box is too low
    // to start at 7, there is no label.
    for (int size = std::min(28, static_cast<int>(box.h * 0.4f)); size >= 7; size = size * 4 / 5) {
        const TextTexture* label = textTexture(_fallbackFont, size, false, 0, text);
        if (!label) return;
        if (label->width > box.w - 4) continue;
        const SDL_FRect target{box.x + (box.w - label->width) / 2, box.y + (box.h - label->height) / 2,
                               static_cast<float>(label->width), static_cast<float>(label->height)};
        SDL_SetTextureColorMod(label->texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(label->texture, color.a);
        SDL_RenderCopyF(_renderer, label->texture, nullptr, &target);
        SDL_SetTextureColorMod(label->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(label->texture, 255);
        return;
    }
}

// Fans out from the first point: five points give the triangles 0 1 2, 0 2 3 and 0 3 4. That fills
// the outline correctly when it is convex. Needs at least three points, which the callers see to.
void SdlRenderer::paintFill(const std::vector<SDL_FPoint>& points, SDL_Color color) {
    std::vector<SDL_Vertex> vertices;
    for (const SDL_FPoint& p : points) vertices.push_back(vertex(p, color));
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::paintLine(SDL_FPoint from, SDL_FPoint to, float pixels, SDL_Color color) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Without a length there is no direction to divide by, so a square of the line's width is
    // drawn around the point. queueSkeletonBones uses this for its joints.
    if (length <= 0.0f) {
        paintFill({{from.x - pixels / 2, from.y - pixels / 2},
                   {from.x + pixels / 2, from.y - pixels / 2},
                   {from.x + pixels / 2, from.y + pixels / 2},
                   {from.x - pixels / 2, from.y + pixels / 2}},
                  color);
        return;
    }
    // Half the width at right angles to the line: from (0, 0) to (10, 0) with width 2 it is (0,
    // 1), so the rectangle reaches from y -1 to y 1.
    const float nx = -dy / length * pixels / 2, ny = dx / length * pixels / 2;
    paintFill({{from.x + nx, from.y + ny},
               {to.x + nx, to.y + ny},
               {to.x - nx, to.y - ny},
               {from.x - nx, from.y - ny}},
              color);
}

void SdlRenderer::paintTexture(SDL_Texture* texture, const Rect& rect, const AffineTransform& toPixels,
                               SDL_Color color) {
    const std::array<Vec2, 4> corners = cornersOf(rect);
    // The rectangle is in node space with y up, while row 0 of the texture is its top, so the
    // bottom corners take v 1.
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = toPixels.apply(corners[i]);
        vertices[i] = vertex({p.x, p.y}, color, uv[i][0], uv[i][1]);
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(_renderer, texture, vertices, 4, indices, 6);
}

// ---- text

void SdlRenderer::paintText(const engine::TextRun& run) {
    const AffineTransform toPixels = _worldToPixels * run.nodeToWorld;
    // Text is rendered at its size on screen and not at the label's nominal size, so it stays
    // sharp when nodes are scaled. At scale 1.5 a 24 point label is rendered at 36 pixels.
    const float scale = std::sqrt(std::fabs(toPixels.determinant()));
    // The scale is a divisor below, and a node scaled to nothing shows no text anyway.
    if (scale <= 0.0f || run.lineHeight <= 0.0f) return;
    const int pixelSize = std::clamp(static_cast<int>(std::lround(run.fontSize * scale)), 1, kMaxTextPixels);
    const int outline = static_cast<int>(std::lround(run.outlineWidth * scale));
    const std::string& fontPath = run.fontPath.empty() ? _fallbackFont : run.fontPath;
    const float top = firstLineTop(run);
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const TextTexture* fill = textTexture(fontPath, pixelSize, run.bold, 0, run.lines[i]);
        // An empty line has no texture but keeps its place, because y is worked out from the
        // line's index.
        if (!fill) continue;
        // Centred on the cell the label measured, so layout and drawing agree where the fonts differ.
        const float width = fill->width / scale, height = fill->height / scale;
        const float start = i < run.lineStarts.size() ? run.lineStarts[i] : 0.0f;
        const float measured = i < run.lineWidths.size() ? run.lineWidths[i] : width;
        // Half the difference goes to each side: text measured at 100 and drawn 96 wide moves 2 to
        // the right.
        const float x = start + (measured - width) / 2;
        // The bottom of the texture, centred in its line's cell: with top 90 and line height 20,
        // the second line's cell starts at 50, and a texture 16 high is placed at 52.
        const float y = top - static_cast<float>(i + 1) * run.lineHeight + (run.lineHeight - height) / 2;
        // Painted from back to front: shadow, outline, then the fill on top.
        if (run.shadow) {
            paintTexture(fill->texture, Rect(x + run.shadowOffset.x, y + run.shadowOffset.y, width, height),
                         toPixels, toSdl(run.shadowColor));
        }
        if (outline > 0) {
            if (const TextTexture* around =
                    textTexture(fontPath, pixelSize, run.bold, outline, run.lines[i])) {
                const float outerWidth = around->width / scale, outerHeight = around->height / scale;
                // The outlined texture is larger on all sides, so it is moved back by half the
                // difference to share the fill's centre.
                paintTexture(around->texture,
                             Rect(x - (outerWidth - width) / 2, y - (outerHeight - height) / 2, outerWidth,
                                  outerHeight),
                             toPixels, toSdl(run.outlineColor));
            }
        }
        paintTexture(fill->texture, Rect(x, y, width, height), toPixels, toSdl(run.color));
    }
}

void SdlRenderer::paintBitmapText(const engine::TextRun& run) {
    const std::shared_ptr<const BitmapFont> font = bitmapFont(run.fontPath);
    if (!font) {
        // A bitmap font that cannot be loaded is replaced by the fallback font: the cleared path
        // makes paintText choose it.
        engine::TextRun plain = run;
        plain.bitmapFont = false;
        plain.fontPath.clear();
        paintText(plain);
        return;
    }
    const AffineTransform toPixels = _worldToPixels * run.nodeToWorld;
    // Glyph measures are in the font's own pixels: a font made at 32 and asked for at 48 is scaled
    // by 1.5.
    const float s = run.fontSize > 0.0f ? run.fontSize / static_cast<float>(font->size()) : 1.0f;
    const SDL_Color color = toSdl(run.color);
    const float top = firstLineTop(run);
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const float lineTop = top - static_cast<float>(i) * run.lineHeight;
        float pen = i < run.lineStarts.size() ? run.lineStarts[i] : 0.0f;
        // Starts again with each line, so the first character is not kerned against the end of the
        // line before.
        char32_t previous = 0;
        for (char32_t character : engine::decodeUtf8(run.lines[i])) {
            const BitmapFont::Glyph* glyph = font->glyph(character);
            if (!glyph) continue;  // as the engine measured it: no room for a character the font lacks
            pen += static_cast<float>(font->kerning(previous, character)) * s;
            // Set only for characters the font has, so kerning is looked up between neighbours
            // that are really laid out.
            previous = character;
            const TextureStore::Entry& page = _textures.get(font->pagePath(glyph->page));
            // A glyph without size, such as a space, paints nothing, but the pen still advances
            // below.
            if (page.texture && glyph->width > 0 && glyph->height > 0) {
                const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
                const float u0 = glyph->x / pw, u1 = (glyph->x + glyph->width) / pw;
                const float v0 = glyph->y / ph, v1 = (glyph->y + glyph->height) / ph;
                // The font's y offset counts down from the line's top, while node space runs up,
                // hence the subtraction.
                const float left = pen + glyph->xOffset * s, glyphTop = lineTop - glyph->yOffset * s;
                const Vec2 corners[4] = {{left, glyphTop - glyph->height * s},
                                         {left + glyph->width * s, glyphTop - glyph->height * s},
                                         {left + glyph->width * s, glyphTop},
                                         {left, glyphTop}};
                const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
                SDL_Vertex vertices[4];
                for (int k = 0; k < 4; ++k) {
                    const Vec2 p = toPixels.apply(corners[k]);
                    vertices[k] = vertex({p.x, p.y}, color, uv[k][0], uv[k][1]);
                }
                const int indices[6] = {0, 1, 2, 0, 2, 3};
                SDL_SetTextureBlendMode(page.texture, SDL_BLENDMODE_BLEND);
                SDL_RenderGeometry(_renderer, page.texture, vertices, 4, indices, 6);
            }
            pen += static_cast<float>(glyph->xAdvance) * s;
        }
    }
}

TTF_Font* SdlRenderer::font(const std::string& path, int pixelSize, bool bold, int outline) {
    // Style and outline are set on the opened font itself, so each combination needs a font of its
    // own.
    const auto key = std::make_tuple(path, pixelSize, bold, outline);
    const auto found = _fonts.find(key);
    if (found != _fonts.end()) return found->second;
    TTF_Font* opened = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (opened) {
        TTF_SetFontStyle(opened, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontOutline(opened, outline);
    }
    _fonts[key] = opened;
    if (!opened && path != _fallbackFont) return font(_fallbackFont, pixelSize, bold, outline);
    return opened;
}

// Returns null for empty text or text that could not be rendered. The pointer leads into the cache
// and is good until forgetOldText at the end of the frame; paintText relies on it staying valid
// while a second texture is made for the outline.
const SdlRenderer::TextTexture* SdlRenderer::textTexture(const std::string& fontPath, int pixelSize,
                                                         bool bold, int outline, const std::string& text) {
    if (text.empty()) return nullptr;
    const TextKey key{fontPath, pixelSize, bold, outline, text};
    auto found = _texts.find(key);
    if (found == _texts.end()) {
        TextTexture made;
        // Rendered white and tinted when drawn, so one texture serves every colour.
        if (TTF_Font* face = font(fontPath, pixelSize, bold, outline)) {
            if (SDL_Surface* surface =
                    TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255})) {
                made.texture = _textures.fromSurface(surface);
                made.width = surface->w;
                // The size is read from the surface, so the surface is freed only after that.
                made.height = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        // A failed rendering is stored as well, without a texture, so that it is not attempted
        // again in every frame.
        found = _texts.emplace(key, made).first;
    }
    // Stamped on a hit too, which is what keeps text in use from growing old.
    found->second.lastFrame = _frame;
    return found->second.texture ? &found->second : nullptr;
}

std::shared_ptr<const BitmapFont> SdlRenderer::bitmapFont(const std::string& path) {
    const auto found = _bitmapFonts.find(path);
    if (found != _bitmapFonts.end()) return found->second;
    // A font that failed to load is remembered as null, so its file is not read again for each
    // label.
    return _bitmapFonts[path] = BitmapFont::load(path);
}

void SdlRenderer::forgetOldText() {
    for (auto it = _texts.begin(); it != _texts.end();) {
        // Text last drawn in frame 10 is kept through frame 130 and dropped at the end of frame
        // 131. A stamp is never ahead of _frame, so the difference cannot fall below zero.
        if (_frame - it->second.lastFrame > kTextKeptFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // erase returns the entry after the removed one, so the loop must not advance as well.
            it = _texts.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- skeletons without art

void SdlRenderer::queueSkeletonBones(engine::Node* node, const AffineTransform& parentToWorld) {
    // A hidden node ends the walk here, so its children show no bones either.
    if (!node || !node->isVisible()) return;
    const AffineTransform toWorld = parentToWorld * node->getNodeToParentTransform();
    if (auto* skeleton = dynamic_cast<spine::SkeletonAnimation*>(node)) {
        bool missingArt = false;
        for (const auto& slot : skeleton->getSkeleton()->getSlots()) {
            const spine::Attachment* attachment = slot->getAttachment();
            // Only region attachments are checked for art; a skeleton without any is not drawn as
            // bones.
            if (!attachment || attachment->getType() != spine::AttachmentType::Region) continue;
            const auto& region = static_cast<const spine::RegionAttachment&>(*attachment);
            // One region without a texture is enough to show the bones of the whole skeleton.
            if (!_textures.get(region.image.texturePath).texture) missingArt = true;
        }
        if (missingArt) {
            std::vector<std::pair<SDL_FPoint, SDL_FPoint>> bones;
            for (const auto& bone : skeleton->getSkeleton()->getBones()) {
                // A bone lies along its own x axis, so its tip is its length along x, taken to the
                // skeleton's space.
                const Vec2 tip = bone->localToWorld(Vec2(bone->getData().length, 0.0f));
                bones.emplace_back(toPixels(toWorld.apply(bone->getWorldPosition())),
                                   toPixels(toWorld.apply(tip)));
            }
            queue(node->getGlobalZOrder(), [this, bones] {
                for (const auto& [from, to] : bones) {
                    paintLine(from, to, 2.0f, {255, 220, 60, 230});
                    // Both ends are the same point, which paintLine draws as a square of 5 pixels:
                    // the joint at the bone's root.
                    paintLine(from, from, 5.0f, {255, 120, 40, 230});
                }
            });
        }
    }
    for (engine::Node* child : node->getChildren()) queueSkeletonBones(child, toWorld);
}
