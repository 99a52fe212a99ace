/*
 * Draws small scenes with the renderer into an in-memory surface and judges the result by reading
 * pixels back. Each drawing test builds an engine first, then a canvas, submits work between begin
 * and end, and samples only after end, when the surface holds the finished frame. Art and font
 * descriptions are mostly written to the engine's resource folder by the test itself, so the
 * expected positions and colours follow from numbers in the test. Bitmap font parsing is also
 * checked alone, without drawing.
 */
#include "SdlRenderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "BitmapFont.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/View.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "spine/SkeletonAnimation.h"
#include "tests/support/TestEngine.h"

using engine::AffineTransform;
using engine::Color4B;
using engine::Color4F;
using engine::Rect;
using engine::Vec2;

namespace {

// Channels are widened to int so that gtest prints them as plain numbers, not as characters.
struct Pixel {
    int r, g, b, a;
};

// A software renderer over a small surface whose view maps design units one to one onto pixels
// (design origin bottom left, surface origin top left).
class Canvas {
public:
    // The initialisers run in the order of the private members below: the software renderer draws
    // into the surface, so the surface has to be declared first. The public renderer is filled in
    // the body, once the image and font libraries are up.
    explicit Canvas(int width = 64, int height = 64)
        : _surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          _software(SDL_CreateSoftwareRenderer(_surface)),
          _view(engine::View::create("canvas",
                                     engine::Size(static_cast<float>(width), static_cast<float>(height)))) {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
        renderer = std::make_unique<SdlRenderer>(_software, SdlRenderer::findFallbackFont());
        renderer->setView(_view.get());
    }
    // Tear down in reverse: our renderer goes first, while the SDL renderer and the font library
    // it works with still exist, then the SDL renderer, then the surface it draws on.
    ~Canvas() {
        renderer.reset();
        SDL_DestroyRenderer(_software);
        SDL_FreeSurface(_surface);
        TTF_Quit();
    }

    void begin() {
        renderer->beginFrame(engine::Size(static_cast<float>(_surface->w), static_cast<float>(_surface->h)));
    }
    // The present matters even without a window: SDL may hold drawing calls back in a batch, and
    // this flushes them into the surface that at() reads.
    void end() {
        renderer->endFrame();
        SDL_RenderPresent(_software);
    }
    // At design point (x, y), y up.
    Pixel at(int x, int y) const {
        // Rows are stored from the top, so y is mirrored: on a surface 64 high, y = 0 reads row
        // 63. The pitch counts bytes, hence the cast before adding. Neither coordinate is checked,
        // so stay inside the surface.
        const auto* row =
            static_cast<const Uint8*>(_surface->pixels) + (_surface->h - 1 - y) * _surface->pitch;
        // RGBA32 means the bytes lie in the order r, g, b, a on any machine, four to a pixel.
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Design-space box of the pixels brighter than `threshold` in any channel; empty when none.
    Rect brightBox(int threshold = 128) const {
        // The bounds start inside out, so the first bright pixel sets all four, and right stays at
        // -1 if there is none.
        int left = _surface->w, right = -1, bottom = _surface->h, top = -1;
        for (int y = 0; y < _surface->h; ++y) {
            for (int x = 0; x < _surface->w; ++x) {
                const Pixel p = at(x, y);
                if (std::max({p.r, p.g, p.b}) <= threshold) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
        if (right < 0) return Rect::ZERO;
        // Both ends are included, hence the + 1: bright columns 4 to 19 give a width of 16.
        return Rect(static_cast<float>(left), static_cast<float>(bottom),
                    static_cast<float>(right - left + 1), static_cast<float>(top - bottom + 1));
    }

    std::unique_ptr<SdlRenderer> renderer;

private:
    SDL_Surface* _surface;
    SDL_Renderer* _software;
    engine::RefPtr<engine::View> _view;
};

// A PNG whose left half is red and right half blue, top half opaque and bottom half dim.
std::string writeTwoColourPng(const testing_support::TestEngine& engine, const std::string& name, int w,
                              int h) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The right part takes what is left after the division, so an odd width is still filled
    // completely.
    SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
    SDL_FillRect(image, &left, SDL_MapRGBA(image->format, 255, 0, 0, 255));
    SDL_FillRect(image, &right, SDL_MapRGBA(image->format, 0, 0, 255, 255));
    // The name is joined on as it is, so the resource root has to end with a separator.
    const std::string path = engine.resourceRoot() + name;
    IMG_SavePNG(image, path.c_str());
    SDL_FreeSurface(image);
    return path;
}

// Maps the whole of a square texture onto a square of the same size with its corner at the local
// origin. Tests change single fields afterwards.
engine::TexturedQuad quadOf(const std::string& path, float size, const AffineTransform& toWorld) {
    engine::TexturedQuad quad;
    quad.texturePath = path;
    quad.textureSize = engine::Size(size, size);
    quad.textureRect = Rect(0, 0, size, size);
    quad.quad = Rect(0, 0, size, size);
    quad.nodeToWorld = toWorld;
    return quad;
}

// The limits leave room for blending and filtering, yet a half transparent red over black (about
// 128) does not count as red.
bool isRed(const Pixel& p) {
    return p.r > 200 && p.g < 50 && p.b < 50;
}
bool isBlue(const Pixel& p) {
    return p.b > 200 && p.r < 50 && p.g < 50;
}

}  // namespace

TEST(SdlRenderer, QuadsFollowTheirTransformFlipsAndStoredRotation) {
    testing_support::TestEngine engine;
    const std::string png = writeTwoColourPng(engine, "halves.png", 16, 16);
    Canvas canvas;
    struct Case {
        const char* what;
        bool flipX;
        bool rotated;
        float rotation;  // degrees clockwise
        bool leftRed;    // the left half of the drawn picture
        bool topRed;     // the top half (stored rotation and quarter turns move the red half)
    };
    // The last two columns are each used by only some rows: leftRed by the two unturned ones,
    // topRed by the two turned ones. A quarter turn clockwise carries the red left half to the
    // top. A picture stored turned clockwise is turned back when drawn, which carries it to the
    // bottom.
    const Case cases[] = {
        {"plain", false, false, 0, true, true},
        {"flipped", true, false, 0, false, true},
        {"stored turned clockwise", false, true, 0, false, false},
        {"node turned a quarter clockwise", false, false, 90, false, true},
    };
    for (const Case& c : cases) {
        // A 16x16 picture scaled to 32x32 and centred at (32, 32).
        const AffineTransform toWorld = AffineTransform::translation(32, 32) *
                                        AffineTransform::rotationClockwise(c.rotation) *
                                        AffineTransform::scale(2, 2) * AffineTransform::translation(-8, -8);
        // The transform applies from right to left. Corner (0, 0) goes to (-8, -8), is scaled to
        // (-16, -16) and lands on (16, 16), so the picture covers 16 to 48 on both axes, and a
        // rotation turns it about its own centre.
        engine::TexturedQuad quad = quadOf(png, 16, toWorld);
        quad.flipX = c.flipX;
        quad.rotated = c.rotated;
        canvas.begin();
        canvas.renderer->drawQuad(quad);
        canvas.end();
        EXPECT_EQ(canvas.renderer->getPlaceholderCount(), 0) << c.what;
        // Sample along the axis on which the colours are split. (20, 32) and (44, 32) lie 12 left
        // and right of the centre, well away from the seam in the middle.
        if (c.rotation == 0 && !c.rotated) {
            EXPECT_EQ(isRed(canvas.at(20, 32)), c.leftRed) << c.what;
            EXPECT_EQ(isBlue(canvas.at(44, 32)), c.leftRed) << c.what;
        }
        // Here the seam is horizontal, so the samples lie 12 above and below the centre.
        if (c.rotated || c.rotation != 0) {
            EXPECT_EQ(isRed(canvas.at(32, 44)), c.topRed) << c.what;
            EXPECT_EQ(isBlue(canvas.at(32, 20)), c.topRed) << c.what;
        }
        EXPECT_EQ(canvas.at(4, 4).r + canvas.at(4, 4).b, 0) << c.what << ": drawn outside its 32x32 box";
    }
}

TEST(SdlRenderer, TintAndOpacityModulateAndMissingArtBecomesAPlaceholder) {
    testing_support::TestEngine engine;
    const std::string png = writeTwoColourPng(engine, "halves.png", 16, 16);
    Canvas canvas;
    canvas.begin();
    engine::TexturedQuad faded = quadOf(png, 16, AffineTransform::translation(0, 0));
    // White leaves the colours alone, so only the alpha of 128 acts: red 255 over black comes out
    // near 128.
    faded.color = Color4B(255, 255, 255, 128);
    canvas.renderer->drawQuad(faded);
    engine::TexturedQuad missing = quadOf("", 16, AffineTransform::translation(40, 40));
    missing.placeholderLabel = "hero_idle";
    canvas.renderer->drawQuad(missing);
    // A path that is set but leads to no image has to end in a placeholder as well, just like the
    // empty path above, which makes two in the count below.
    engine::TexturedQuad undecodable =
        quadOf(engine.resourceRoot() + "no-such.png", 16, AffineTransform::translation(40, 0));
    canvas.renderer->drawQuad(undecodable);
    canvas.end();

    // (4, 8) lies in the red left half of the 16 wide picture, so blue has to stay at zero.
    const Pixel half = canvas.at(4, 8);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.b, 0);
    EXPECT_EQ(canvas.renderer->getPlaceholderCount(), 2);
    // The missing picture belongs at 40 to 56 on both axes. (44, 50) is inside it, and (34, 50)
    // below is 6 to the left of it.
    const Pixel placeholder = canvas.at(44, 50);
    EXPECT_GT(placeholder.r + placeholder.g + placeholder.b, 150)
        << "the placeholder box is drawn where the image goes";
    const Pixel beside = canvas.at(34, 50);
    EXPECT_EQ(beside.r + beside.g + beside.b, 0);
}

TEST(SdlRenderer, GlobalZOrdersDrawingAndClipsKeepDrawingInside) {
    testing_support::TestEngine engine;
    Canvas canvas;
    const std::vector<Vec2> square{{8, 8}, {40, 8}, {40, 40}, {8, 40}};
    canvas.begin();
    // The last argument is the global z. Both squares cover the same area, so (24, 24) shows red
    // only if the order follows z and not the order of the calls.
    canvas.renderer->drawPolygon(square, Color4F::RED, 0, Color4F(), 1.0f);  // emitted first, drawn last
    canvas.renderer->drawPolygon(square, Color4F::BLUE, 0, Color4F(), 0.0f);
    // The clip is a strip from x = 48 to 56, and the green line runs through it from 44 to 62. The
    // samples at 45 and 60 are on the line but outside the strip, so any green there got past the
    // clip.
    canvas.renderer->pushClip({{48, 0}, {56, 0}, {56, 64}, {48, 64}});
    canvas.renderer->drawSegment(Vec2(44, 32), Vec2(62, 32), 4, Color4F::GREEN, 0.0f);
    canvas.renderer->popClip();
    // Runs over the full width after the pop, so that x = 10, far outside the old strip, proves
    // the clip is gone.
    canvas.renderer->drawSegment(Vec2(4, 56), Vec2(60, 56), 2, Color4F::WHITE, 0.0f);
    canvas.end();

    EXPECT_TRUE(isRed(canvas.at(24, 24)));
    EXPECT_GT(canvas.at(52, 32).g, 200);
    EXPECT_EQ(canvas.at(45, 32).g, 0) << "drawn left of the clip";
    EXPECT_EQ(canvas.at(60, 32).g, 0) << "drawn right of the clip";
    EXPECT_GT(canvas.at(10, 56).r, 200) << "the clip outlived its pop";
}

TEST(SdlRenderer, LabelsAreDrawnInsideTheBoxTheEngineLaidOut) {
    testing_support::TestEngine engine;
    const std::string font = SdlRenderer::findFallbackFont();
    // Stop here without a font, since no label could be laid out or drawn for the checks below.
    ASSERT_FALSE(font.empty()) << "no font package installed";
    Canvas canvas(256, 128);
    struct Case {
        const char* text;
        engine::TextHAlignment alignment;
        int outline;
    };
    const Case cases[] = {{"Start", engine::TextHAlignment::LEFT, 0},
                          {"Start\nGame", engine::TextHAlignment::CENTER, 3},
                          {"12,345", engine::TextHAlignment::RIGHT, 2}};
    for (const Case& c : cases) {
        engine::Label* label = engine::Label::createWithTTF(c.text, font, 28);
        label->setAlignment(c.alignment);
        if (c.outline > 0) label->enableOutline(Color4B::BLACK, c.outline);
        label->setPosition(Vec2(128, 64));
        // Take the previous label out first, or its pixels would widen the bright box measured for
        // this one.
        engine.scene()->removeAllChildren();
        engine.scene()->addChild(label);
        canvas.begin();
        // The label sits directly in the scene, which is visited with the identity transform, so
        // its bounding box and the canvas pixels share one coordinate system.
        engine.scene()->visit(canvas.renderer.get(), AffineTransform::IDENTITY);
        canvas.end();

        // Only the bright fill is measured. The black outline stays below the threshold and cannot
        // be told from the black background, so the checks are about the text itself.
        const Rect drawn = canvas.brightBox();
        const Rect laidOut = label->getBoundingBox();
        // Rules out an empty picture before the edges are compared, as brightBox returns a zero
        // rectangle when nothing was drawn.
        ASSERT_GT(drawn.size.width, 20.0f) << c.text;
        EXPECT_GE(drawn.getMinX(), laidOut.getMinX() - 2) << c.text;
        EXPECT_LE(drawn.getMaxX(), laidOut.getMaxX() + 2) << c.text;
        EXPECT_GE(drawn.getMinY(), laidOut.getMinY() - 2) << c.text;
        EXPECT_LE(drawn.getMaxY(), laidOut.getMaxY() + 2) << c.text;
        // Ink reaches most of the measured width: the text is not drawn at some other size.
        EXPECT_GT(drawn.size.width, laidOut.size.width * 0.8f) << c.text;
    }
}

TEST(SdlRenderer, BitmapFontsDrawTheirGlyphsFromThePage) {
    testing_support::TestEngine engine;
    // A page with one 8x8 white cell for "1" and a description that places it at the line top.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect cell{0, 0, 8, 8};
    SDL_FillRect(page, &cell, SDL_MapRGBA(page->format, 255, 255, 255, 255));
    IMG_SavePNG(page, (engine.resourceRoot() + "digits_page.png").c_str());
    SDL_FreeSurface(page);
    // Character 49 is "1". Its cell is 8 wide but advances by 9, so neighbouring glyphs are one
    // unit apart at the font's own size.
    engine.writeResource(
        "digits.fnt",
        "info face=\"Digits\" size=8\ncommon lineHeight=10 base=8\npage id=0 file=\"digits_page.png\"\n"
        "char id=49 x=0 y=0 width=8 height=8 xoffset=0 yoffset=1 xadvance=9 page=0\n");
    Canvas canvas;
    engine::Label* label = engine::Label::createWithBMFont(engine.resourceRoot() + "digits.fnt", "111");
    ASSERT_NE(label, nullptr);
    label->setBMFontSize(16);  // twice the font's own size
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(4, 4));
    engine.scene()->addChild(label);
    canvas.begin();
    engine.scene()->visit(canvas.renderer.get(), AffineTransform::IDENTITY);
    canvas.end();

    // Three glyphs 16 wide, 18 apart; the line is 20 high and each glyph starts 2 below its top.
    const Rect drawn = canvas.brightBox();
    // The label starts at x = 4. The third glyph begins at 4 + 36 = 40 and ends at 56, and the top
    // edge is 4 + 20 - 2 = 22.
    EXPECT_NEAR(drawn.getMinX(), 4, 1);
    EXPECT_NEAR(drawn.getMaxX(), 4 + 18 * 2 + 16, 1);
    EXPECT_NEAR(drawn.getMaxY(), 4 + 20 - 2, 1);
    // The first glyph covers columns 4 to 19 and the second starts at 22, so column 21 has to stay
    // dark. Row 14 is inside the glyphs' height, from 6 to 22.
    EXPECT_EQ(canvas.at(4 + 17, 14).r, 0) << "the gap between two glyphs";
}

TEST(SdlRenderer, BitmapFontDescriptionsKeepPagesBesideThem) {
    const auto font = BitmapFont::parse(
        "info size=-20\ncommon lineHeight=24 base=20\npage id=0 file=\"a b.png\"\npage id=1 "
        "file=\"../secret.png\"\n"
        "page id=2 file=\"/etc/passwd\"\nchar id=65 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7 "
        "page=0\n"
        "kerning first=65 second=65 amount=-2\n",
        "/pack/fonts/");
    ASSERT_NE(font, nullptr);
    // A negative size in the description is read as its absolute value.
    EXPECT_EQ(font->size(), 20);
    // Page names are joined to the directory passed to parse, and a quoted name may hold spaces. A
    // name that climbs out of that directory or starts at the root yields no path, while the rest
    // of the font still loads.
    EXPECT_EQ(font->pagePath(0), "/pack/fonts/a b.png");
    EXPECT_EQ(font->pagePath(1), "");
    EXPECT_EQ(font->pagePath(2), "");
    ASSERT_NE(font->glyph(U'A'), nullptr);
    EXPECT_EQ(font->glyph(U'A')->xAdvance, 7);
    // Kerning is looked up by the pair of characters, and here the pair is "A" followed by itself.
    EXPECT_EQ(font->kerning(U'A', U'A'), -2);
    // A description with nothing but its info line gives no font at all.
    EXPECT_EQ(BitmapFont::parse("info size=20\n", "/"), nullptr);
}

TEST(SdlRenderer, SkeletonsWithoutArtShowPlaceholderBoxesAndBones) {
    testing_support::TestEngine engine;
    engine.writeResource("knight.json", R"({
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0, "y": 10, "length": 40}],
      "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
      "skins": [{"name": "default", "attachments": {"body": {"body": {"width": 10, "height": 10}}}}]
    })");
    spine::SkeletonAnimation* knight =
        spine::SkeletonAnimation::createWithJsonFile(engine.resourceRoot() + "knight.json", "missing.atlas");
    // The atlas does not exist, yet the skeleton has to be created, as its bones and slots come
    // from the JSON.
    ASSERT_NE(knight, nullptr);
    knight->setPosition(Vec2(10, 20));
    engine.scene()->addChild(knight);
    engine.tick();
    Canvas canvas;
    canvas.begin();
    engine.scene()->visit(canvas.renderer.get(), AffineTransform::IDENTITY);
    canvas.end();

    // One slot has an attachment, so one missing picture is counted. The bones add nothing to the
    // count.
    EXPECT_EQ(canvas.renderer->getPlaceholderCount(), 1);
    // The arm starts 10 above the root at (10, 30) and runs 40 to the right, to (50, 30). The
    // sample is on that line and clear of the 10x10 body box at the root.
    const Pixel bone = canvas.at(35, 30);  // halfway along the arm, 10 above the root
    // Strong red and green with little blue is a yellow tone, which neither the black background
    // nor a white line would pass.
    EXPECT_GT(bone.r, 200);
    EXPECT_GT(bone.g, 150);
    EXPECT_LT(bone.b, 120);
}

TEST(SdlRenderer, CustomCommandsDrawWhatTheirCallablesSubmitAndCompressedTexturesShowTheirPixels) {
    testing_support::TestEngine engine;
    Canvas canvas;
    // A square from the glow texture of the lightning bolt: bright along its middle, dark at its edges.
    engine::TexturedTriangles glow;
    glow.texturePath = testing_support::TestEngine::sourcePath("assets/images/lighting_seg.pvr.ccz");
    glow.textureSize = engine::Size(64, 64);
    glow.positions = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    // Texture coordinates are in pixels with rows counted from the top, while positions have y up.
    // The bottom corners therefore take v = 64 and the top corners v = 0.
    glow.texCoords = {{0, 64}, {64, 64}, {64, 0}, {0, 0}};
    glow.colors.assign(4, Color4B::WHITE);
    // Two triangles that share the diagonal from corner 0 to corner 2 fill the square.
    glow.indices = {0, 1, 2, 0, 2, 3};
    glow.blend = engine::BlendFunc::ADDITIVE;
    int runs = 0;
    canvas.begin();
    // The callable draws through the same renderer that runs it, so submitting triangles from
    // inside a command has to work.
    canvas.renderer->addCustomCommand({nullptr, AffineTransform::IDENTITY, 0.0f, [&](const AffineTransform&) {
                                           ++runs;
                                           canvas.renderer->drawTriangles(glow);
                                       }});
    // A command without a callable must be skipped, because calling an empty std::function throws.
    canvas.renderer->addCustomCommand({nullptr, AffineTransform::IDENTITY, 0.0f, {}});
    canvas.end();

    EXPECT_EQ(runs, 1);
    // The three samples climb from the middle row to 8 and then 30 above it. They have to differ
    // from one another, which shows that the compressed file was decoded.
    const Pixel middle = canvas.at(32, 32);
    EXPECT_GT(middle.r, 200);
    EXPECT_GT(middle.b, 200);
    const Pixel aside = canvas.at(32, 40);
    EXPECT_GT(aside.b, aside.r) << "the glow's blue rim";
    const Pixel edge = canvas.at(32, 62);
    EXPECT_LT(edge.r + edge.g + edge.b, 30) << "a placeholder would be one flat colour";
}
