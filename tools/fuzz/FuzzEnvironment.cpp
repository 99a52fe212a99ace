/*
 * Sets the engine up once per process over two temporary folders, then lets fuzz targets replace
 * files, step frames and release autoreleased objects. The constructor sets the folders and search
 * paths, then the clock and seed, before it creates the view and scene. The folders outlive a
 * single input, so a written file stays until it is overwritten or removed.
 */
#include "FuzzEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/director/View.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RandomEngine.h"

namespace fs = std::filesystem;

namespace fuzzing {

namespace {

std::string makeTemporaryFolder(const fs::path& base) {
    // mkdtemp replaces the X's in place, so it needs this writable copy. Callers get the path with
    // a trailing slash.
    std::string pattern = (base / "sorvath-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern + "/";
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // Truncating keeps the tail of a longer earlier input out of a shorter one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

FuzzEnvironment& FuzzEnvironment::get() {
    static FuzzEnvironment* environment = new FuzzEnvironment();
    return *environment;
}

FuzzEnvironment::FuzzEnvironment() {
    engine::log::setLevel(engine::log::Level::Silent);
    std::error_code ec;
    const fs::path memory("/dev/shm");
    _resourceRoot = makeTemporaryFolder(fs::temp_directory_path());
    // With the error code passed, a missing /dev/shm gives false instead of throwing, and the
    // ordinary temporary folder is used.
    _writablePath = makeTemporaryFolder(fs::is_directory(memory, ec) ? memory : fs::temp_directory_path());

    engine::FileUtils& files = engine::FileUtils::getInstance();
    files.setResourceRoot(_resourceRoot);
    files.setWritablePath(_writablePath);
    // The game's own search paths, each under the resource root and, behind it, under the pack.
    std::vector<std::string> paths;
    const char* pack = std::getenv("SORVATH_FUZZ_ASSETS");
    // With a pack at /p, "maps/" adds "maps/" and then "/p/maps/", while the empty entry adds only
    // "/p/".
    for (const char* folder : {"", "maps/", "anims/", "images/", "background/", "fonts/", "sounds/menu/"}) {
        if (*folder) paths.push_back(folder);
        if (pack && *pack) paths.push_back(std::string(pack) + "/" + folder);
    }
    files.setSearchPaths(paths);

    // A fixed day and fixed randomness: the same input reads the same way every time.
    engine::Clock::getInstance().setFixedTime(1773144000.0);
    engine::Clock::getInstance().setUtcOffset(0);
    engine::RandomEngine::getInstance().seed(12345);

    engine::engine_thread::setCurrentAsEngineThread();
    engine::Director* director = engine::Director::getInstance();
    // In manual mode queued tasks wait for frame() to run them, so their timing does not hang on
    // thread scheduling.
    director->getTaskPool()->setMode(engine::TaskPool::Mode::MANUAL);
    engine::View* view = engine::View::create("Sorvath fuzz", engine::Size(1280, 720));
    director->setOpenGLView(view);
    view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::FIXED_HEIGHT);
    director->runWithScene(engine::Scene::create());
    frame();
}

std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    // The explicit length of 16 keeps the zero bytes, which would otherwise end the string early.
    // Each size follows with its highest byte first: 640 becomes 00 00 02 80.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(char((value >> shift) & 0xFF));
    }
    return png + std::string("\x08\x06\0\0\0", 5);
}

void FuzzEnvironment::writeResource(const std::string& relativePath, const std::string& bytes) const {
    writeFile(fs::path(_resourceRoot) / relativePath, bytes);
    // Purged after the write, so a lookup cached earlier cannot hide the new file.
    engine::FileUtils::getInstance().purgeCachedEntries();
}

void FuzzEnvironment::writeWritable(const std::string& name, const std::string& bytes) const {
    writeFile(fs::path(_writablePath) / name, bytes);
    engine::FileUtils::getInstance().purgeCachedEntries();
}

void FuzzEnvironment::frame(float dt) const {
    engine::Director* director = engine::Director::getInstance();
    director->getTaskPool()->runPendingTasks();
    director->tick(dt);
}

void FuzzEnvironment::releaseFrameObjects() const {
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace fuzzing
