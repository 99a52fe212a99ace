#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/director/View.h"

namespace engine {
class Scene;
}

namespace testing_support {

// A fresh engine for one test: a director with a 1280x720 frame and design size, a running
// scene, temporary resource and writable folders, a fixed clock in UTC, seeded randomness and a
// task pool that runs only when asked. Everything is torn down with the object.
class TestEngine {
public:
    static constexpr double kDefaultTime = 1773144000.0;  // 2026-03-10 12:00:00 UTC, a Tuesday

    TestEngine();
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    // ---- frames
    void tick(float dt = 1.0f / 60.0f);
    // Ticks in steps until `seconds` of frame time have passed.
    void advance(float seconds, float step = 1.0f / 60.0f);
    engine::Scene* scene() const;
    // A new frame and design size; the policy as the game sets it.
    void setFrameSize(float width, float height, float designWidth = 1280, float designHeight = 720,
                      engine::ResolutionPolicy policy = engine::ResolutionPolicy::FIXED_HEIGHT);

    // ---- input at design points (converted to screen points and back, as a device would)
    void touchDown(const engine::Vec2& point, int id = 0);
    void touchMove(const engine::Vec2& point, int id = 0);
    void touchUp(const engine::Vec2& point, int id = 0);
    void touchCancel(const engine::Vec2& point, int id = 0);
    void tap(const engine::Vec2& point, int id = 0);
    // Down at `from`, moves over `seconds` in frame steps, up at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, float seconds = 0.2f, int id = 0);
    void pressBack();

    // ---- folders
    const std::string& resourceRoot() const { return _resourceRoot; }
    const std::string& writablePath() const { return _writablePath; }
    // Writes a file under the resource root (folders created).
    void writeResource(const std::string& relativePath, const std::string& content) const;
    void writeResourceBytes(const std::string& relativePath, const std::string& bytes) const;
    // A minimal valid PNG header of the given size (only the size is ever read headless).
    void writePng(const std::string& relativePath, int width, int height) const;
    // Absolute path of a file in the source tree (fixtures, the sample content pack).
    static std::string sourcePath(const std::string& relativePath);
    // The bytes of a file in the source tree; empty when it cannot be read.
    static std::string readSourceFile(const std::string& relativePath);

    // ---- background work
    // Runs queued background tasks, then a frame so their completions reach the engine thread.
    void runBackgroundTasks();

private:
    std::string _baseFolder;
    std::string _resourceRoot;
    std::string _writablePath;
};

}  // namespace testing_support
