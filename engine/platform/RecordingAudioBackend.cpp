/*
 * Keeps a list of playbacks and a set of cached paths in place of real sound, all under one mutex.
 * play appends an entry, and the later calls look it up by id and change its volume or status. The
 * queries return copies, so a caller holds nothing that points into the guarded data. finish also
 * reports to AudioEngine, once the lock is released.
 */
#include "engine/platform/RecordingAudioBackend.h"

#include "engine/platform/AudioEngine.h"

namespace engine {

// Call with the lock held. The search runs from the newest entry, so an id played twice gives its
// latest playback. The pointer leads into the vector and may dangle after the next play, so it
// must not outlive the lock.
RecordingAudioBackend::Playback* RecordingAudioBackend::findLocked(int audioId) {
    for (auto it = _playbacks.rbegin(); it != _playbacks.rend(); ++it) {
        if (it->audioId == audioId) return &*it;
    }
    return nullptr;
}

bool RecordingAudioBackend::play(int audioId, const std::string& fullPath, bool loop, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    _playbacks.push_back(Playback{audioId, fullPath, loop, volume, Status::PLAYING});
    return true;
}

void RecordingAudioBackend::stop(int audioId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Playback* playback = findLocked(audioId);
    // A finished sound keeps its FINISHED status, and an unknown id is ignored.
    if (playback && (playback->status == Status::PLAYING || playback->status == Status::PAUSED)) {
        playback->status = Status::STOPPED;
    }
}

void RecordingAudioBackend::pause(int audioId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Playback* playback = findLocked(audioId);
    if (playback && playback->status == Status::PLAYING) playback->status = Status::PAUSED;
}

void RecordingAudioBackend::resume(int audioId) {
    std::lock_guard<std::mutex> lock(_mutex);
    Playback* playback = findLocked(audioId);
    // Only a paused sound goes on; a stopped or finished one is not revived.
    if (playback && playback->status == Status::PAUSED) playback->status = Status::PLAYING;
}

void RecordingAudioBackend::setVolume(int audioId, float volume) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The volume is recorded whatever the status, even after a stop.
    if (Playback* playback = findLocked(audioId)) playback->volume = volume;
}

bool RecordingAudioBackend::preload(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The path is not checked against the disk, and preloading it twice leaves one entry.
    _cached.insert(fullPath);
    return true;
}

void RecordingAudioBackend::uncache(const std::string& fullPath) {
    std::lock_guard<std::mutex> lock(_mutex);
    _cached.erase(fullPath);
}

void RecordingAudioBackend::uncacheAll() {
    std::lock_guard<std::mutex> lock(_mutex);
    _cached.clear();
}

void RecordingAudioBackend::shutdown() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Only counted: the playbacks and cached paths stay readable afterwards.
    ++_shutdownCount;
}

std::vector<RecordingAudioBackend::Playback> RecordingAudioBackend::getPlaybacks() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _playbacks;
}

std::optional<RecordingAudioBackend::Playback> RecordingAudioBackend::getPlayback(int audioId) const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The same newest-first search as findLocked, which a const method cannot call.
    for (auto it = _playbacks.rbegin(); it != _playbacks.rend(); ++it) {
        if (it->audioId == audioId) return *it;
    }
    return std::nullopt;
}

bool RecordingAudioBackend::isCached(const std::string& fullPath) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _cached.count(fullPath) > 0;
}

std::vector<std::string> RecordingAudioBackend::getCachedFiles() const {
    std::lock_guard<std::mutex> lock(_mutex);
    // The set hands the paths over sorted.
    return std::vector<std::string>(_cached.begin(), _cached.end());
}

int RecordingAudioBackend::getShutdownCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _shutdownCount;
}

bool RecordingAudioBackend::finish(int audioId) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        Playback* playback = findLocked(audioId);
        // The check and the change of status share one lock, so two calls racing on one playback
        // cannot both report its end.
        if (!playback || playback->status != Status::PLAYING || playback->loop) return false;
        playback->status = Status::FINISHED;
    }
    // The mutex is not recursive, so it is released before this call; otherwise a report that led
    // back into this object on the same thread would deadlock.
    AudioEngine::reportFinished(audioId);
    return true;
}

}  // namespace engine
