#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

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

    // "sounds/ingame/<name>.mp3", once or looping.
    void playSound(const std::string& name, bool loop);
    // Stops a loop; one-shots cannot be stopped by name.
    void stopSound(const std::string& name);
    // Stops the loop of that name and every one-shot of it this component started.
    void stopPlayingSound(const std::string& name);
    void setSoundEffect(const std::string& effect, const std::string& soundName);
    void removeSoundEffect(const std::string& effect);
    // False when sound is off or the effect maps to no sound.
    bool playSoundEffect(const std::string& effect, bool loop);
    void stopSoundEffect(const std::string& effect);
    // Stops the sound the effect maps to, loop and one-shots alike (stopPlayingSound).
    void stopPlayingEffect(const std::string& effect);
    void pauseAllSoundLoop();
    void resumeAllSoundLoop();

    void onEnter() override;
    void onExit() override;

    static std::string soundFileOf(const std::string& name) { return "sounds/ingame/" + name + ".mp3"; }
    bool isPlayingLoop(const std::string& name) const { return _loopSounds.count(name) != 0; }
    std::size_t getOneShotCount() const { return _soundIds.size(); }
    float getVolume() const { return _volume; }

protected:
    void onUpdate(float dt) override;
    // The volume a sound starts at, and from now on the component's.
    virtual float volumeForNewSound();
    void applyVolume(float volume);
    static void onOneShotFinished(int audioId);

    std::unordered_set<int> _soundIds;
    // The sound name of each one-shot in _soundIds.
    std::unordered_map<int, std::string> _oneShotNames;
    std::map<std::string, int> _loopSounds;
    std::map<std::string, std::string> _soundEffects;
    float _volume = 1.0f;

    static std::unordered_map<int, SoundComponent*> _soundOwners;
};
