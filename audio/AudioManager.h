#pragma once
// The game's audio output: channel 0 for effects and UI sounds, channel 1 for music,
// each with a mute switch kept in the user save. A muted channel goes on playing
// silently. Also carries the sound-effects player and the speech output queue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundsFxHandler.h"
#include "engine/Singleton.h"
#include "voice/SpeakerHandler.h"

namespace echogrid {

namespace platform {
class IAudio;
}
class Tweakables;

class AudioManager : public engine::Singleton<AudioManager> {
public:
    static constexpr int32_t kEffectsChannel = 0;
    static constexpr int32_t kMusicChannel = 1;

    AudioManager() = default;
    // Null arguments: the installed audio service, the settings asset.
    AudioManager(platform::IAudio* audio, Tweakables* tweakables) : audio_(audio), tweakables_(tweakables) {}

    // Registers the instance, gathers the channels, creates the effects player, takes
    // both switches from the user save and saves it. Returns false for a duplicate.
    bool Init();

    bool MuteMusic() const { return muteMusic; }
    void SetMuteMusic(bool value);
    bool MuteSound() const { return muteSound; }
    void SetMuteSound(bool value);
    void MuteMusicChange();
    void MuteSoundChange();
    // The effects channel; UI sounds play there so the sound switch silences them too.
    int32_t GetAudioSource() const { return kEffectsChannel; }
    // Every channel's volume to musicVolume.
    void MusicVolumeChange();
    // Loops the settings asset's music on the music channel at musicVolume.
    void PlayMusic();
    // Plays a clip of the content folder ("sounds/win.wav") once on the effects channel,
    // over whatever it plays; false when the clip cannot be played.
    bool PlayOnEffectsChannel(const std::string& clipPath, float volumeScale);

    Tweakables& Settings() const;
    platform::IAudio* Audio() const;

    float musicVolume = 1.0f;
    float soundsVolume = 1.0f;
    bool muteMusic = false;
    bool muteSound = false;
    std::unique_ptr<SoundsFxHandler> soundsFxHandler;
    engine::WeakRef<SpeakerHandler> speakerHandler;  // set on the scene
    std::vector<int32_t> audioSources;

    // The clip name the audio service loads for a content path: "sounds/win.wav" -> "win".
    static std::string ClipName(const std::string& clipPath);

protected:
    // Registration happens in Init, called by the game manager.
    void Awake() override {}

private:
    void ApplyMute(int32_t channel, bool muted, const char* what);
    void StartSceneMusic();

    platform::IAudio* audio_ = nullptr;
    Tweakables* tweakables_ = nullptr;
};

}  // namespace echogrid
