#include "MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/platform/AudioEngine.h"
#include "tests/support/TestEngine.h"

using engine::AudioEngine;

namespace {

// A mono 16-bit PCM sound of silence.
void writeWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 22050, samples = static_cast<std::uint32_t>(rate * seconds),
                        bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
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
        backend = std::make_shared<MixerAudioBackend>();
        AudioEngine::setBackend(backend);
        writeWav(engine.resourceRoot() + "short.wav", 0.05);
    }
    void TearDown() override {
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
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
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
    const int looping = AudioEngine::play("short.wav", true, 0.5f);
    AudioEngine::setFinishCallback(looping, [&](int id, const std::string&) { finished.push_back(id); });
    const int stopped = AudioEngine::play("short.wav");
    AudioEngine::setFinishCallback(stopped, [&](int id, const std::string&) { finished.push_back(id); });
    AudioEngine::stop(stopped);

    EXPECT_TRUE(framesUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{once});
    EXPECT_EQ(AudioEngine::getState(looping), engine::AudioState::PLAYING);
    AudioEngine::stop(looping);
    // The channels are free again: as many sounds as channels can start at once.
    for (int i = 0; i < MixerAudioBackend::kChannels; ++i)
        EXPECT_NE(AudioEngine::play("short.wav", true), -1) << i;
    EXPECT_EQ(AudioEngine::play("short.wav", true), AudioEngine::INVALID_AUDIO_ID)
        << "every channel is taken";
}

TEST_F(MixerOnSilentDevice, SoundsThatCannotBeDecodedStaySilent) {
    engine.writeResource("broken.mp3", "not a sound");
    EXPECT_EQ(AudioEngine::play("broken.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play("absent.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_FALSE(backend->preload(engine.resourceRoot() + "broken.mp3"));
    EXPECT_TRUE(backend->preload(engine.resourceRoot() + "short.wav"));
}
