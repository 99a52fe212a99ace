#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "BitmapFont.h"
#include "TextureStore.h"
#include "engine/director/Renderer.h"

namespace engine {
class Node;
class View;
}  // namespace engine

// Draws the engine's frames with an SDL renderer: a window's, or a software renderer over a
// surface (screenshots, with no display at all).
//
// Every primitive of a frame is queued with the clip in force, then drawn in global z order (the
// order of emission within one z). Textured quads and triangles become SDL geometry, so rotation,
// scale, flips, tint and opacity all apply; text is rendered through SDL_ttf (outline, shadow and
// bold included) or from a bitmap font's page; polygons are filled as fans. Clips are the pixel
// bounding boxes of their polygons, SDL clipping to rectangles only. Skeletons whose images are
// missing get their bones drawn as lines over their placeholder boxes. A custom command's callable
// runs as the command arrives, so what it draws takes its place in the frame; shader programs
// themselves are not executed (a command without a callable draws nothing).
class SdlRenderer : public engine::Renderer {
public:
    // `fallbackFont`: the TrueType file for system fonts and fonts that cannot be opened.
    SdlRenderer(SDL_Renderer* renderer, std::string fallbackFont);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The view that maps design units to the frame; the director's when none is set.
    void setView(const engine::View* view) { _view = view; }
    // The colour the frame is cleared to.
    void setClearColor(SDL_Color color) { _clearColor = color; }

    void beginFrame(const engine::Size& designSize) override;
    void endFrame() override;
    void drawQuad(const engine::TexturedQuad& quad) override;
    void drawPolygon(const std::vector<engine::Vec2>& points, const engine::Color4F& fill, float borderWidth,
                     const engine::Color4F& borderColor, float globalZ) override;
    void drawSegment(const engine::Vec2& from, const engine::Vec2& to, float width,
                     const engine::Color4F& color, float globalZ) override;
    void drawText(const engine::TextRun& text) override;
    void drawTriangles(const engine::TexturedTriangles& triangles) override;
    void addCustomCommand(const engine::CustomCommand& command) override;
    void pushClip(const std::vector<engine::Vec2>& polygon) override;
    void popClip() override;

    // Quads drawn as placeholders in the last frame (missing or undecodable images).
    int getPlaceholderCount() const { return static_cast<int>(_placeholderImages.size()); }
    // The image of each of those quads, in drawing order: its file, else the name the node was
    // given, else "".
    const std::vector<std::string>& getPlaceholderImages() const { return _placeholderImages; }
    // A TrueType font found among the installed font packages, for the fallback; "" when none.
    static std::string findFallbackFont();

private:
    struct Command {
        float globalZ = 0.0f;
        std::optional<SDL_Rect> clip;
        std::function<void()> paint;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastFrame = 0;
    };
    using TextKey = std::tuple<std::string, int, bool, int, std::string>;  // font, size, bold, outline, text

    void queue(float globalZ, std::function<void()> paint);
    SDL_FPoint toPixels(const engine::Vec2& world) const;
    float pixelScale() const;

    void paintQuad(const engine::TexturedQuad& quad);
    // A quad that stays an upright rectangle on screen, copied as one; false for any other.
    bool paintUprightQuad(const engine::TexturedQuad& quad, const TextureStore::Entry& image,
                          const std::array<engine::Vec2, 4>& corners, SDL_Color color);
    void paintPlaceholder(const engine::TexturedQuad& quad);
    void paintText(const engine::TextRun& run);
    void paintBitmapText(const engine::TextRun& run);
    void paintFill(const std::vector<SDL_FPoint>& points, SDL_Color color);
    void paintLine(SDL_FPoint from, SDL_FPoint to, float pixels, SDL_Color color);
    // A texture drawn over the node-space rectangle `rect` through `toPixels`.
    void paintTexture(SDL_Texture* texture, const engine::Rect& rect, const engine::AffineTransform& toPixels,
                      SDL_Color color);
    void paintLabel(const std::string& text, const SDL_FRect& box, SDL_Color color);
    void queueSkeletonBones(engine::Node* node, const engine::AffineTransform& parentToWorld);

    TTF_Font* font(const std::string& path, int pixelSize, bool bold, int outline);
    const TextTexture* textTexture(const std::string& fontPath, int pixelSize, bool bold, int outline,
                                   const std::string& text);
    std::shared_ptr<const BitmapFont> bitmapFont(const std::string& path);
    void forgetOldText();

    SDL_Renderer* _renderer;
    std::string _fallbackFont;
    TextureStore _textures;
    const engine::View* _view = nullptr;
    SDL_Color _clearColor{0, 0, 0, 255};

    engine::AffineTransform _worldToPixels;
    std::vector<Command> _commands;
    std::vector<std::optional<SDL_Rect>> _clips;
    std::map<std::tuple<std::string, int, bool, int>, TTF_Font*> _fonts;
    std::map<TextKey, TextTexture> _texts;
    std::map<std::string, std::shared_ptr<const BitmapFont>> _bitmapFonts;
    std::uint64_t _frame = 0;
    std::vector<std::string> _placeholderImages;
};
