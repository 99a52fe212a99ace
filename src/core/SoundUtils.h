#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

// The game's one entry to the audio engine: the effect and music volumes (0 to 1, kept in the settings
// store as "sound_vol" and "music_vol"), sound effects, the one current music track and the last track
// asked for, and preloading of sound lists for the resource preloader. Static state only; engine thread.
class SoundUtils {
public:
    using FinishCallback = std::function<void(int audioId, const std::string& fileName)>;
    using ProgressCallback = std::function<void(float progress)>;

    static constexpr const char* kSoundVolumeSetting = "sound_vol";
    static constexpr const char* kMusicVolumeSetting = "music_vol";

    SoundUtils() = delete;

    // Reads the stored volumes; runs at launch before the first sound so that a muted game stays silent.
    static void init();

    // -1, and nothing plays, while sound is off or when the file cannot be played. A name without any
    // "." gets ".mp3".
    static int playSound(const std::string& name, bool loop = false, const FinishCallback& onFinish = {});
    static std::string getFullPath(const std::string& name);
    static bool isSoundOn() { return _soundVol > 0.0f; }
    static float getSoundVol() { return _soundVol; }
    // Volume 1 or 0, stored only when it changes. Sounds already playing keep their volume.
    static void setSoundOn(bool on);

    static bool isMusicOn() { return _musicVol > 0.0f; }
    // Only stores the volume: the settings screens stop the track or play the last one themselves.
    static void setMusicOn(bool on);
    // Stops the current track, remembers the name and, while music is on, plays it.
    static void playMusic(const std::string& name, bool loop);
    // The flag has no effect; kept for the callers that pass one.
    static void stopMusic(bool release = false);
    static bool isMusicPlaying();
    static const std::string& getLastMusic() { return _lastMusic; }
    static int getMusicId() { return _musicId; }

    static void stopSound(int audioId);
    static void pauseSound(int audioId);
    static void resumeSound(int audioId);
    // Every paused audio except the music track, which stays paused.
    static void resumeAllSounds();
    static void setSoundVolForId(int audioId, float volume);

    // Preloads full file names. The progress stays below 1 until the last file has reported (a failed
    // one counts too), then is exactly 1; an empty list reports 1 at once. With record, the names that
    // loaded are kept for unloadAll.
    static void loadList(const std::vector<std::string>& names, const ProgressCallback& onProgress, bool record);
    static void unloadAll();
    static const std::set<std::string>& getLoadedSounds() { return _loadedSounds; }
    // Shuts the audio engine down (application exit).
    static void end();

    // Back to the start-up state: full volumes, no music, nothing recorded (tests).
    static void reset();

private:
    static float _soundVol;
    static float _musicVol;
    static int _musicId;
    static std::string _lastMusic;
    static std::set<std::string> _loadedSounds;
    static int _numSoundsloaded;
};
