/*
 * Puts the process-wide engine singletons into a known state for one test and drives them by hand.
 * The constructor and the destructor share one reset, so a test neither inherits engine state nor
 * leaves it behind; for the same reason two of these objects cannot live side by side. Frames go
 * through the director, and touches through its view in screen coordinates. Resource files are
 * written to a temporary folder that FileUtils is pointed at, and background tasks wait until the
 * test asks for them.
 */
#include "tests/support/TestEngine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/GLProgramCache.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RandomEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/textures/SpriteFrameCache.h"

namespace fs = std::filesystem;
using namespace engine;

namespace testing_support {

namespace {
void resetEngineSingletons() {
    // The director first: its teardown drops queued engine-thread work (audio finish reports too).
    Director::reset();
    SpriteFrameCache::destroyInstance();
    GLProgramCache::destroyInstance();
    AudioEngine::reset();
    Application::resetDeviceState();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    // The pool is cleared last, so that it also releases objects handed to it while the singletons
    // above were being destroyed.
    AutoreleasePool::getInstance().clear();
}
}  // namespace

// The order matters: old state goes first, then the folders, clock and random numbers are set, and
// the scene starts last, when the task pool is already manual and a view exists.
TestEngine::TestEngine() {
    resetEngineSingletons();
    engine_thread::setCurrentAsEngineThread();

    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable buffer, and each engine gets a folder of its own.
    std::string pattern = (fs::temp_directory_path() / "sorvath-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    _baseFolder = pattern;
    _resourceRoot = _baseFolder + "/res/";
    _writablePath = _baseFolder + "/data/";
    fs::create_directories(_resourceRoot);
    fs::create_directories(_writablePath);

    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(_resourceRoot);
    files.setWritablePath(_writablePath);

    // The clock and the random engine are not covered by resetEngineSingletons, so they are set
    // here and the clock is handed back to system time in the destructor.
    Clock::getInstance().setFixedTime(kDefaultTime);
    Clock::getInstance().setUtcOffset(0);
    RandomEngine::getInstance().seed(12345);
    RandomEngine::getInstance().clearQueued();

    Director* director = Director::getInstance();
    director->getTaskPool()->setMode(TaskPool::Mode::MANUAL);
    setFrameSize(1280, 720);
    director->runWithScene(Scene::create());
}

TestEngine::~TestEngine() {
    // The singletons go down while their folders still exist. The error_code form of remove_all
    // below reports a failed deletion without throwing out of the destructor.
    resetEngineSingletons();
    Clock::getInstance().useSystemTime();
    Clock::getInstance().useSystemTimeZone();
    RandomEngine::getInstance().clearQueued();
    std::error_code ec;
    fs::remove_all(_baseFolder, ec);
}

void TestEngine::tick(float dt) { Director::getInstance()->tick(dt); }

void TestEngine::advance(float seconds, float step) {
    // Count whole steps so float drift never adds or drops a frame.
    const int frames = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < frames; ++i) tick(step);
}

Scene* TestEngine::scene() const { return Director::getInstance()->getRunningScene(); }

void TestEngine::setFrameSize(float width, float height, float designWidth, float designHeight,
                              ResolutionPolicy policy) {
    Director* director = Director::getInstance();
    View* view = director->getOpenGLView();
    if (!view) {
        view = View::create("Sorvath test", Size(width, height));
        director->setOpenGLView(view);
    }
    view->setFrameSize(width, height);
    view->setDesignResolutionSize(designWidth, designHeight, policy);
    // The size is read back from the director after the policy is applied, not taken from the
    // arguments. The constructor calls this before runWithScene, hence the null check.
    if (Scene* running = director->getRunningScene()) running->setContentSize(director->getWinSize());
}

namespace {
Vec2 toScreen(const Vec2& design) { return Director::getInstance()->getOpenGLView()->designToScreen(design); }
}  // namespace

void TestEngine::touchDown(const Vec2& point, int id) {
    Director::getInstance()->getOpenGLView()->handleTouchBegan(id, toScreen(point));
}
void TestEngine::touchMove(const Vec2& point, int id) {
    Director::getInstance()->getOpenGLView()->handleTouchMoved(id, toScreen(point));
}
void TestEngine::touchUp(const Vec2& point, int id) {
    Director::getInstance()->getOpenGLView()->handleTouchEnded(id, toScreen(point));
}
void TestEngine::touchCancel(const Vec2& point, int id) {
    Director::getInstance()->getOpenGLView()->handleTouchCancelled(id, toScreen(point));
}

// No frame passes between down and up, so a test that needs the pressed state on screen must call
// touchDown, tick and touchUp itself.
void TestEngine::tap(const Vec2& point, int id) {
    touchDown(point, id);
    touchUp(point, id);
}

// The default 0.2 seconds makes 12 frames, and move i lands i/12 of the way along. The last move
// reaches `to` before the finger lifts, and even a zero duration gives one frame and one move.
void TestEngine::drag(const Vec2& from, const Vec2& to, float seconds, int id) {
    touchDown(from, id);
    const float step = 1.0f / 60.0f;
    const int frames = std::max(1, static_cast<int>(seconds / step + 0.5f));
    for (int i = 1; i <= frames; ++i) {
        tick(step);
        touchMove(from.lerp(to, static_cast<float>(i) / frames), id);
    }
    touchUp(to, id);
}

void TestEngine::pressBack() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKeyboardEvent(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKeyboardEvent(EventKeyboard::KeyCode::KEY_BACK, false);
}

void TestEngine::writeResourceBytes(const std::string& relativePath, const std::string& bytes) const {
    const fs::path path = fs::path(_resourceRoot) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Lookups remembered from before the write could hide the new file or return the old one.
    FileUtils::getInstance().purgeCachedEntries();
}

void TestEngine::writeResource(const std::string& relativePath, const std::string& content) const {
    writeResourceBytes(relativePath, content);
}

void TestEngine::writePng(const std::string& relativePath, int width, int height) const {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit lengths keep the zero bytes, at which a plain C string would end. The chunk
    // length 0x0d is 13: four bytes of width, four of height and the five appended last.
    png += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores integers with the highest byte first, so a width of 1280 (0x500) becomes 00 00 05
    // 00.
    auto be32 = [&](unsigned v) {
        png.push_back(static_cast<char>((v >> 24) & 0xFF));
        png.push_back(static_cast<char>((v >> 16) & 0xFF));
        png.push_back(static_cast<char>((v >> 8) & 0xFF));
        png.push_back(static_cast<char>(v & 0xFF));
    };
    be32(static_cast<unsigned>(width));
    be32(static_cast<unsigned>(height));
    png += std::string("\x08\x06\0\0\0", 5);
    writeResourceBytes(relativePath, png);
}

std::string TestEngine::sourcePath(const std::string& relativePath) {
    return std::string(SORVATH_SOURCE_DIR) + "/" + relativePath;
}

std::string TestEngine::readSourceFile(const std::string& relativePath) {
    std::ifstream in(sourcePath(relativePath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TestEngine::runBackgroundTasks() {
    Director::getInstance()->getTaskPool()->runPendingTasks();
    tick();
}

}  // namespace testing_support
