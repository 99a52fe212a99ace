#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What every fuzz target of the game's readers stands on: the engine as the game runs it, headless,
// over a temporary resource folder that the input is written into (searched first) and the
// assembled sample content pack behind it (SORVATH_FUZZ_ASSETS), so a target replaces one file and
// reads the rest as shipped. The writable folder (settings, save store, device files) is temporary
// too, in memory where the system has a memory file system, so the save store's writes stay cheap.
// Logging is silenced: a damaged file is reported once per path, and every input is one.
namespace fuzzing {

class FuzzEnvironment {
public:
    // Made on the first call, from LLVMFuzzerInitialize or the first input; never destroyed, as
    // the engine's singletons it sets up are not.
    static FuzzEnvironment& get();

    const std::string& resourceRoot() const { return _resourceRoot; }
    const std::string& writablePath() const { return _writablePath; }

    // Writes (or replaces) a file under the resource root, folders made; forgets cached lookups.
    void writeResource(const std::string& relativePath, const std::string& bytes) const;
    // Writes a file into the writable folder.
    void writeWritable(const std::string& name, const std::string& bytes) const;

    // One frame, with the background tasks queued so far run first, as a loading screen sees them.
    void frame(float dt = 1.0f / 60.0f) const;
    // Drops what the frames left to release (autoreleased nodes of the input just read).
    void releaseFrameObjects() const;

private:
    FuzzEnvironment();

    std::string _resourceRoot;
    std::string _writablePath;
};

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The first bytes of a PNG file down to the size of its image: all the headless engine reads.
std::string pngHeader(std::uint32_t width, std::uint32_t height);

}  // namespace fuzzing
