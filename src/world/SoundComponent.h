#pragma once

#include <map>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/GameComponent.h"

// An entity's in-stage sound effects through the sound facade: loops by name (each runs once),
// one-shots by audio id until they finish, and logical effects ("attack", "die") mapped to the
// sound each entity kind supplies. Its sounds follow the effect volume, pause while the node is
// out of the running scene and resume when it returns. Not a BaseComponent: its one-time
// initialisation runs right before its first update.
class SoundComponent : public GameComponent {
public:
    static constexpr const char* kName = "SoundComponent";

    ENGINE_CREATE_FUNC(SoundComponent)
    SoundComponent();
    ~SoundComponent() override;

    // Names are taken as views, so that the names objects keep as constants are played without
    // a copy.
    // "sounds/ingame/<name>.mp3", once or looping.
    void playSound(std::string_view name, bool loop);
    // Stops a loop; one-shots cannot be stopped by name.
    void stopSound(std::string_view name);
    // Stops the loop of that name and every one-shot of it this component started.
    void stopPlayingSound(std::string_view name);
    void setSoundEffect(const std::string& effect, const std::string& soundName);
    void removeSoundEffect(const std::string& effect);
    // False when sound is off or the effect maps to no sound.
    bool playSoundEffect(std::string_view effect, bool loop);
    void stopSoundEffect(std::string_view effect);
    // Stops the sound the effect maps to, loop and one-shots alike (stopPlayingSound).
    void stopPlayingEffect(std::string_view effect);
    void pauseAllSoundLoop();
    void resumeAllSoundLoop();

    void onEnter() override;
    void onExit() override;

    // "sounds/ingame/<name>.mp3", made once a name: entities play sounds every few frames.
    static const std::string& soundFileOf(std::string_view name);
    // Finds that sound's file now (when an entity is set up), so that its first play in a fight
    // makes and looks up nothing; false when there is no such file.
    static bool prepareSound(std::string_view name);
    // Every sound of a table of names (a boss's skill sounds).
    template <class Table>
    static void prepareSounds(const Table& sounds) {
        for (const auto& entry : sounds) prepareSound(entry.second);
    }
    bool isPlayingLoop(std::string_view name) const { return _loopSounds.find(name) != _loopSounds.end(); }
    std::size_t getOneShotCount() const { return _oneShots.size(); }
    float getVolume() const { return _volume; }

protected:
    void onUpdate(float dt) override;
    // The volume a sound starts at, and from now on the component's.
    virtual float volumeForNewSound();
    void applyVolume(float volume);
    static void onOneShotFinished(int audioId);

    // A one-shot this component started; its sound name is the key of the file-name table, which
    // lives as long as the program, so starting one copies no text.
    struct OneShot {
        int audioId;
        const std::string* name;
    };
    // Looked up by a view of the name, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    // The names played so far and their files.
    using SoundFiles = std::unordered_map<std::string, std::string, NameHash, std::equal_to<>>;
    static const SoundFiles::value_type& soundFileEntry(std::string_view name);
    void forgetOneShot(int audioId);

    using LoopSounds = std::map<std::string, int, std::less<>>;
    void startLoop(std::string_view name, int audioId);

    // In the order they started; the storage is kept for the next ones.
    std::vector<OneShot> _oneShots;
    LoopSounds _loopSounds;
    // The entries of loops stopped, kept for the next loops: a slide or a trap on screen starts
    // and stops its loop again and again.
    std::vector<LoopSounds::node_type> _spareLoops;
    std::map<std::string, std::string, std::less<>> _soundEffects;
    float _volume = 1.0f;

    // Every one-shot still playing and the component that started it.
    static std::vector<std::pair<int, SoundComponent*>> _soundOwners;
};
