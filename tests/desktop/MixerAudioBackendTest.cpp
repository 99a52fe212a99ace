/*
 * Plays short silent sounds through AudioEngine on a MixerAudioBackend and checks which plays are
 * accepted and which ends are reported. One fixture uses SDL's dummy driver, so playback runs in
 * real time without hardware; the other sets up environments in which opening a device fails. Both
 * choose the driver through environment variables before a backend exists and shut SDL's audio
 * down afterwards, so that the next test starts anew. Finish callbacks are awaited by ticking the
 * engine under a deadline, which keeps a lost callback from hanging the test.
 */
#include "MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/platform/AudioEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using engine::AudioEngine;

namespace {

// A mono 16-bit PCM sound of silence.
void writeWav(const std::string& path, double seconds) {
    // The sample count is cut to a whole number: 0.05 seconds give 1102 samples, or 2204 bytes.
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds),
                        bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Numbers are written in the machine's byte order, so the helper relies on a little-endian
    // host, as WAV fields are little-endian.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size leaves out the first 8 bytes of the file: 36 bytes of header remain, followed by
    // the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel with 2 bytes per sample.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out << std::string(bytes, '\0');
}

// The mixer on SDL's silent device, which plays in real time without any sound card.
class MixerOnSilentDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Created after the driver is chosen, since SDL looks at the variable when its audio is
        // initialised.
        backend = std::make_shared<MixerAudioBackend>();
        AudioEngine::setBackend(backend);
        writeWav(engine.resourceRoot() + "short.wav", 0.05);
    }
    void TearDown() override {
        // The backend is released by AudioEngine and then by the fixture, before SDL's audio is
        // shut down beneath it.
        AudioEngine::setBackend(nullptr);
        backend.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Frames until the condition holds or a generous deadline passes.
    template <typename Condition>
    bool framesUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            engine.tick();
            // The device plays in real time, so the loop has to let time pass; a sound of 0.05
            // seconds needs about ten rounds.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asked once more, so the result is right even when the condition came true in the last
        // round.
        return condition();
    }

    testing_support::TestEngine engine;
    std::shared_ptr<MixerAudioBackend> backend;
};

}  // namespace

TEST_F(MixerOnSilentDevice, ANaturalEndIsReportedAndAStopIsNot) {
    std::vector<int> finished;
    const int once = AudioEngine::play("short.wav");
    ASSERT_NE(once, AudioEngine::INVALID_AUDIO_ID);
    ASSERT_TRUE(backend->isOpen());
    AudioEngine::setFinishCallback(once, [&](int id, const std::string&) { finished.push_back(id); });
    // Loops over the same short file, so it is still playing when the first sound has ended.
    const int looping = AudioEngine::play("short.wav", true, 0.5f);
    AudioEngine::setFinishCallback(looping, [&](int id, const std::string&) { finished.push_back(id); });
    const int stopped = AudioEngine::play("short.wav");
    AudioEngine::setFinishCallback(stopped, [&](int id, const std::string&) { finished.push_back(id); });
    AudioEngine::stop(stopped);

    EXPECT_TRUE(framesUntil([&] { return !finished.empty(); }));
    // Holds only the sound that ran out: the stopped one has a callback too, but a stop does not
    // call it.
    EXPECT_EQ(finished, std::vector<int>{once});
    EXPECT_EQ(AudioEngine::getState(looping), engine::AudioState::PLAYING);
    AudioEngine::stop(looping);
    // The channels are free again: as many sounds as channels can start at once.
    for (int i = 0; i < MixerAudioBackend::kChannels; ++i)
        EXPECT_NE(AudioEngine::play("short.wav", true), -1) << i;
    // Looping sounds never free a channel on their own, so this one more than kChannels is sure to
    // find none.
    EXPECT_EQ(AudioEngine::play("short.wav", true), AudioEngine::INVALID_AUDIO_ID)
        << "every channel is taken";
}

TEST_F(MixerOnSilentDevice, SoundsThatCannotBeDecodedStaySilent) {
    engine.writeResource("broken.mp3", "not a sound");
    EXPECT_EQ(AudioEngine::play("broken.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play("absent.wav"), AudioEngine::INVALID_AUDIO_ID);
    // preload is given a full path here, while play takes the name of a resource. The good file on
    // the next line shows that the refusal comes from the content and not from the path.
    EXPECT_FALSE(backend->preload(engine.resourceRoot() + "broken.mp3"));
    EXPECT_TRUE(backend->preload(engine.resourceRoot() + "short.wav"));
}

namespace {

// What the process writes to its standard error while it lives (libraries print there directly).
class StandardErrorCapture {
public:
    // Works on the file descriptor, so it also catches C libraries that write past the C++
    // streams. Flushing first sends earlier text to the old target, and closing the file leaves
    // the duplicated descriptor open.
    explicit StandardErrorCapture(std::string path) : _path(std::move(path)) {
        std::fflush(stderr);
        _saved = ::dup(STDERR_FILENO);
        std::FILE* file = std::fopen(_path.c_str(), "w");
        ::dup2(::fileno(file), STDERR_FILENO);
        std::fclose(file);
    }
    ~StandardErrorCapture() { restore(); }
    // Ends the capture: standard error is put back first, which also flushes the remaining text
    // into the file before it is read.
    std::string text() {
        restore();
        std::ifstream in(_path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    // Runs at most once in effect: _saved becomes -1, so the destructor does nothing after text()
    // was called.
    void restore() {
        if (_saved < 0) return;
        std::fflush(stderr);
        ::dup2(_saved, STDERR_FILENO);
        ::close(_saved);
        _saved = -1;
    }
    std::string _path;
    int _saved = -1;
};

struct MissingDevice {
    const char* what;
    // SDL_AUDIODRIVER has to stay the first entry, as the test reads the driver's name from there.
    std::vector<std::pair<const char*, const char*>> environment;
};
// GoogleTest finds this by argument type and prints the description instead of raw bytes.
void PrintTo(const MissingDevice& device, std::ostream* out) {
    *out << device.what;
}

// Machines whose sound device cannot be had, each made so on any machine: a driver that is not
// there, a driver whose device cannot be opened, and ALSA asked for a sound card that is not there.
const MissingDevice kMissingDevices[] = {
    {"an unknown driver", {{"SDL_AUDIODRIVER", "no-such-driver"}}},
    {"a device that cannot open", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/no-such-folder/sound.raw"}}},
    {"ALSA without the card", {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CARD", "97"}}},
};

class MixerWithoutDevice : public ::testing::TestWithParam<MissingDevice> {
protected:
    void SetUp() override {
        for (const auto& [name, value] : GetParam().environment) ::setenv(name, value, 1);
        writeWav(engine.resourceRoot() + "short.wav", 0.05);
    }
    void TearDown() override {
        AudioEngine::setBackend(nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        for (const auto& entry : GetParam().environment) ::unsetenv(entry.first);
    }
    testing_support::TestEngine engine;
};

}  // namespace

TEST_P(MixerWithoutDevice, PlaysSilentlyWithOneWarning) {
    testing_support::LogCapture log;
    // Set up before the backend, so that messages from opening the device are caught as well.
    StandardErrorCapture standardError(engine.resourceRoot() + "stderr.txt");
    auto backend = std::make_shared<MixerAudioBackend>();
    AudioEngine::setBackend(backend);
    std::vector<int> finished;
    std::vector<int> started;
    // Several plays, so that a warning given for each sound would show up in the count.
    for (int i = 0; i < 4; ++i) {
        const int id = AudioEngine::play("short.wav");
        AudioEngine::setFinishCallback(id, [&](int done, const std::string&) { finished.push_back(done); });
        started.push_back(id);
    }
    EXPECT_TRUE(backend->preload(engine.resourceRoot() + "short.wav"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (finished.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        engine.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Started again after a shutdown, the device asks for nothing more either.
    AudioEngine::end();
    // The fifth sound is not waited for, so five ids are checked below but only four ends.
    started.push_back(AudioEngine::play("short.wav"));
    // Read before any check, so standard error is back in place when results are reported.
    const std::string printed = standardError.text();
    // A machine's ALSA settings may still provide a working device; the case then does not arise
    // and is skipped.
    if (!backend->isSilent() && GetParam().environment.front().second == std::string("alsa"))
        GTEST_SKIP() << "ALSA opened a device of its own configuration";

    EXPECT_TRUE(backend->isSilent());
    for (int id : started) EXPECT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(finished.size(), 4u) << "sounds on the silent device still end in their own time";
    EXPECT_EQ(log.warningsNaming("No sound device").size(), 1u);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(Machines, MixerWithoutDevice, ::testing::ValuesIn(kMissingDevices),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "an
                             // unknown driver" becomes "an_unknown_driver".
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
