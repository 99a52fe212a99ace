/*
 * Stands in for a drawing backend by storing what it is given and drawing nothing. Each override
 * appends the primitive to the list for its kind and a word to the shared log, so the lists hold
 * the details and the log holds the order across kinds. Nothing is ever cleared, so a test that
 * wants one frame alone uses a fresh recorder.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/director/Renderer.h"

namespace testing_support {

// Keeps every primitive a frame draws, in order, so tests can read what nodes emitted.
class RecordingRenderer : public engine::Renderer {
public:
    // Filled by position in drawPolygon, so the order of the members matters; the same holds for
    // Segment and drawSegment.
    struct Polygon {
        std::vector<engine::Vec2> points;
        engine::Color4F fill;
        float borderWidth = 0.0f;
        engine::Color4F borderColor;
    };
    struct Segment {
        engine::Vec2 from, to;
        float width = 0.0f;
        engine::Color4F color;
    };

    std::vector<engine::TexturedQuad> quads;
    std::vector<Polygon> polygons;
    std::vector<Segment> segments;
    std::vector<engine::TextRun> texts;
    std::vector<engine::TexturedTriangles> meshes;
    std::vector<engine::ClipRegion> clips;
    std::vector<engine::CustomCommand> commands;
    // The order of events: "quad", "polygon", "segment", "text", "mesh", "push", "pop", "custom".
    std::vector<std::string> log;

    void drawQuad(const engine::TexturedQuad& quad) override {
        quads.push_back(quad);
        log.push_back("quad");
    }
    // The last float is not recorded, so tests cannot read it back from here.
    void drawPolygon(const std::vector<engine::Vec2>& points, const engine::Color4F& fill, float borderWidth,
                     const engine::Color4F& borderColor, float) override {
        polygons.push_back({points, fill, borderWidth, borderColor});
        log.push_back("polygon");
    }
    void drawSegment(const engine::Vec2& from, const engine::Vec2& to, float width,
                     const engine::Color4F& color, float) override {
        segments.push_back({from, to, width, color});
        log.push_back("segment");
    }
    void drawText(const engine::TextRun& text) override {
        texts.push_back(text);
        log.push_back("text");
    }
    void drawTriangles(const engine::TexturedTriangles& triangles) override {
        meshes.push_back(triangles);
        log.push_back("mesh");
    }
    void pushClipRegion(const engine::ClipRegion& region) override {
        clips.push_back(region);
        log.push_back("push");
    }
    // A pop carries no data, so the log is its only trace.
    void popClipRegion() override { log.push_back("pop"); }
    // The command is kept but not run. A test may run it later, as long as whatever its function
    // captured still exists.
    void addCustomCommand(const engine::CustomCommand& command) override {
        commands.push_back(command);
        log.push_back("custom");
    }
};

}  // namespace testing_support
