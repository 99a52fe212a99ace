#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/director/Director.h"
#include "engine/director/TaskPool.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// A file name as play was given it and the full path it was found at. Shared by the lookup below
// and every audio playing it, so that a play copies no text.
struct ResolvedFile {
    std::string fileName;
    std::string fullPath;
    // Built once: checking that the file is still there then makes no path of its own.
    fs::path path;
};

struct Audio {
    int id = AudioEngine::INVALID_AUDIO_ID;
    std::shared_ptr<const ResolvedFile> file;
    bool loop = false;
    float volume = 1.0f;
    AudioState state = AudioState::PLAYING;
    AudioEngine::FinishCallback onFinish;
};

// Engine-thread state.
struct AudioSystem {
    // Room for a busy moment's sounds at once from the start, so that none makes room in play.
    AudioSystem() { audios.reserve(64); }

    std::shared_ptr<AudioBackend> backend = std::make_shared<RecordingAudioBackend>();
    // Ordered by id, so "all" operations act in the order audios started. Ids only grow, so a new
    // audio goes at the end; the storage is kept for the next ones.
    std::vector<Audio> audios;
    int nextId = 0;
    // The files played so far, by the name given to play; valid while the file lookup's version
    // stays the one they were found under.
    std::unordered_map<std::string, std::shared_ptr<const ResolvedFile>> resolved;
    std::uint64_t resolvedVersion = 0;
};

AudioSystem& audioSystem() {
    static AudioSystem system;
    return system;
}

std::vector<Audio>::iterator findEntry(int audioId) {
    auto& audios = audioSystem().audios;
    auto found = std::lower_bound(audios.begin(), audios.end(), audioId,
                                  [](const Audio& audio, int id) { return audio.id < id; });
    return found != audios.end() && found->id == audioId ? found : audios.end();
}

Audio* findAudio(int audioId) {
    auto found = findEntry(audioId);
    return found == audioSystem().audios.end() ? nullptr : &*found;
}

float clampVolume(float volume) {
    return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool stillThere(const ResolvedFile& file) {
    std::error_code ec;
    return fs::is_regular_file(file.path, ec);
}

// The file lookup is asked only for a name not played before, after the search paths or the root
// changed, or when the file found last time has gone; null when the file cannot be found.
std::shared_ptr<const ResolvedFile> resolveFile(const std::string& fileName) {
    AudioSystem& system = audioSystem();
    FileUtils& files = FileUtils::getInstance();
    const std::uint64_t version = files.getLookupVersion();
    if (version != system.resolvedVersion) {
        system.resolved.clear();
        system.resolvedVersion = version;
    }
    auto cached = system.resolved.find(fileName);
    if (cached != system.resolved.end()) {
        if (stillThere(*cached->second)) return cached->second;
        system.resolved.erase(cached);
    }
    std::string fullPath = files.fullPathForFilename(fileName);
    if (fullPath.empty()) return nullptr;
    auto file = std::make_shared<const ResolvedFile>(ResolvedFile{fileName, fullPath, fs::path(fullPath)});
    system.resolved.emplace(fileName, file);
    return file;
}

}  // namespace

int AudioEngine::play(const std::string& fileName, bool loop, float volume) {
    AudioSystem& system = audioSystem();
    std::shared_ptr<const ResolvedFile> file = resolveFile(fileName);
    if (!file) return INVALID_AUDIO_ID;
    const int audioId = system.nextId;
    volume = clampVolume(volume);
    if (!system.backend->play(audioId, file->fullPath, loop, volume)) return INVALID_AUDIO_ID;
    ++system.nextId;
    system.audios.push_back(Audio{audioId, std::move(file), loop, volume, AudioState::PLAYING, {}});
    return audioId;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    if (Audio* audio = findAudio(audioId)) audio->onFinish = std::move(callback);
}

void AudioEngine::stop(int audioId) {
    AudioSystem& system = audioSystem();
    auto found = findEntry(audioId);
    if (found == system.audios.end()) return;
    system.audios.erase(found);
    system.backend->stop(audioId);
}

void AudioEngine::stopAll() {
    AudioSystem& system = audioSystem();
    std::vector<Audio> stopping;
    stopping.swap(system.audios);
    for (const Audio& audio : stopping) system.backend->stop(audio.id);
    // The storage comes back for the next audios, unless a stop started some meanwhile.
    stopping.clear();
    if (system.audios.empty()) system.audios.swap(stopping);
}

void AudioEngine::pause(int audioId) {
    Audio* audio = findAudio(audioId);
    if (!audio || audio->state != AudioState::PLAYING) return;
    audio->state = AudioState::PAUSED;
    audioSystem().backend->pause(audioId);
}

void AudioEngine::pauseAll() {
    auto& audios = audioSystem().audios;
    for (std::size_t i = 0; i < audios.size(); ++i) pause(audios[i].id);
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
    auto& audios = audioSystem().audios;
    for (std::size_t i = 0; i < audios.size(); ++i) {
        if (audios[i].id != audioId) resume(audios[i].id);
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

bool AudioEngine::prepare(const std::string& fileName) {
    // A file found already is looked at again by its next play, not here: entities prepare their
    // sounds again and again as they change what an effect plays.
    const AudioSystem& system = audioSystem();
    if (system.resolvedVersion == FileUtils::getInstance().getLookupVersion() && system.resolved.count(fileName)) {
        return true;
    }
    return resolveFile(fileName) != nullptr;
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
    for (const Audio& audio : system.audios) {
        if (audio.file->fullPath == fullPath) playing.push_back(audio.id);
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
    auto found = findEntry(audioId);
    if (found == system.audios.end()) return;  // stopped before the report arrived
    // Forget the audio first: the callback may start the next track.
    Audio finished = std::move(*found);
    system.audios.erase(found);
    if (finished.onFinish) finished.onFinish(audioId, finished.file->fileName);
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
