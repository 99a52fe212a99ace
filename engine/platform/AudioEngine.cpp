#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"

namespace engine {

namespace {

struct Audio {
    std::string fileName;
    std::string fullPath;
    bool loop = false;
    float volume = 1.0f;
    AudioState state = AudioState::PLAYING;
    AudioEngine::FinishCallback onFinish;
};

// Engine-thread state. Ordered by id, so "all" operations act in the order audios started.
struct AudioSystem {
    std::shared_ptr<AudioBackend> backend = std::make_shared<RecordingAudioBackend>();
    std::map<int, Audio> audios;
    int nextId = 0;
};

AudioSystem& audioSystem() {
    static AudioSystem system;
    return system;
}

Audio* findAudio(int audioId) {
    auto& audios = audioSystem().audios;
    auto found = audios.find(audioId);
    return found == audios.end() ? nullptr : &found->second;
}

float clampVolume(float volume) {
    return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

int AudioEngine::play(const std::string& fileName, bool loop, float volume) {
    AudioSystem& system = audioSystem();
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(fileName);
    if (fullPath.empty()) return INVALID_AUDIO_ID;
    const int audioId = system.nextId;
    volume = clampVolume(volume);
    if (!system.backend->play(audioId, fullPath, loop, volume)) return INVALID_AUDIO_ID;
    ++system.nextId;
    system.audios.emplace(audioId, Audio{fileName, fullPath, loop, volume, AudioState::PLAYING, {}});
    return audioId;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    if (Audio* audio = findAudio(audioId)) audio->onFinish = std::move(callback);
}

void AudioEngine::stop(int audioId) {
    AudioSystem& system = audioSystem();
    auto found = system.audios.find(audioId);
    if (found == system.audios.end()) return;
    system.audios.erase(found);
    system.backend->stop(audioId);
}

void AudioEngine::stopAll() {
    AudioSystem& system = audioSystem();
    std::map<int, Audio> stopping;
    stopping.swap(system.audios);
    for (const auto& entry : stopping) system.backend->stop(entry.first);
}

void AudioEngine::pause(int audioId) {
    Audio* audio = findAudio(audioId);
    if (!audio || audio->state != AudioState::PLAYING) return;
    audio->state = AudioState::PAUSED;
    audioSystem().backend->pause(audioId);
}

void AudioEngine::pauseAll() {
    for (auto& entry : audioSystem().audios) pause(entry.first);
}

void AudioEngine::resume(int audioId) {
    Audio* audio = findAudio(audioId);
    if (!audio || audio->state != AudioState::PAUSED) return;
    audio->state = AudioState::PLAYING;
    audioSystem().backend->resume(audioId);
}

void AudioEngine::resumeAll() {
    resumeAllExcept(INVALID_AUDIO_ID);
}

void AudioEngine::resumeAllExcept(int audioId) {
    for (auto& entry : audioSystem().audios) {
        if (entry.first != audioId) resume(entry.first);
    }
}

AudioState AudioEngine::getState(int audioId) {
    const Audio* audio = findAudio(audioId);
    return audio ? audio->state : AudioState::NONE;
}

void AudioEngine::setVolume(int audioId, float volume) {
    Audio* audio = findAudio(audioId);
    if (!audio) return;
    audio->volume = clampVolume(volume);
    audioSystem().backend->setVolume(audioId, audio->volume);
}

float AudioEngine::getVolume(int audioId) {
    const Audio* audio = findAudio(audioId);
    return audio ? audio->volume : 0.0f;
}

bool AudioEngine::isLoop(int audioId) {
    const Audio* audio = findAudio(audioId);
    return audio && audio->loop;
}

std::size_t AudioEngine::getAudioCount() {
    return audioSystem().audios.size();
}

void AudioEngine::preload(const std::string& fileName, PreloadCallback completion) {
    // The worker holds its own reference to the backend, so a backend swapped meanwhile lives on.
    std::shared_ptr<AudioBackend> backend = audioSystem().backend;
    auto loaded = std::make_shared<bool>(false);
    Director::getInstance()->getTaskPool()->enqueue(
        [backend, fileName, loaded] {
            const std::string fullPath = FileUtils::getInstance().fullPathForFilename(fileName);
            *loaded = !fullPath.empty() && backend->preload(fullPath);
        },
        [loaded, completion = std::move(completion)] {
            if (completion) completion(*loaded);
        });
}

void AudioEngine::uncache(const std::string& fileName) {
    AudioSystem& system = audioSystem();
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(fileName);
    if (fullPath.empty()) return;
    // The file's data goes away, so what still plays from it stops.
    std::vector<int> playing;
    for (const auto& [audioId, audio] : system.audios) {
        if (audio.fullPath == fullPath) playing.push_back(audioId);
    }
    for (int audioId : playing) stop(audioId);
    system.backend->uncache(fullPath);
}

void AudioEngine::uncacheAll() {
    stopAll();
    audioSystem().backend->uncacheAll();
}

void AudioEngine::end() {
    uncacheAll();
    audioSystem().backend->shutdown();
}

void AudioEngine::reportFinished(int audioId) {
    Director::runOnEngineThread([audioId] { deliverFinished(audioId); });
}

void AudioEngine::deliverFinished(int audioId) {
    AudioSystem& system = audioSystem();
    auto found = system.audios.find(audioId);
    if (found == system.audios.end()) return;  // stopped before the report arrived
    // Forget the audio first: the callback may start the next track.
    Audio finished = std::move(found->second);
    system.audios.erase(found);
    if (finished.onFinish) finished.onFinish(audioId, finished.fileName);
}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    AudioSystem& system = audioSystem();
    system.audios.clear();
    system.backend = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
}

AudioBackend* AudioEngine::getBackend() {
    return audioSystem().backend.get();
}

RecordingAudioBackend* AudioEngine::getRecordingBackend() {
    return dynamic_cast<RecordingAudioBackend*>(audioSystem().backend.get());
}

void AudioEngine::reset() {
    audioSystem() = AudioSystem();
}

}  // namespace engine
