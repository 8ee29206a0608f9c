/*
 * Drives the sound channels for the game and keeps mute switches and volumes as plain fields that
 * are pushed to the audio service on demand. Init has to run first: it registers the instance,
 * lists the channels, starts the music and then applies the saved mute switches. Content paths are
 * reduced to clip names before each load, and playback is skipped when the service or the clip is
 * absent.
 */
#include "audio/AudioManager.h"

#include "engine/Log.h"
#include "platform/Audio.h"
#include "platform/Services.h"
#include "save/Tweakables.h"
#include "voice/Listener.h"

namespace echogrid {

std::string AudioManager::ClipName(const std::string& clipPath) {
    // Both slash styles count as separators, and only the last extension goes: "a\b/step.one.wav"
    // gives "step.one". A leading dot is kept, so ".wav" stays ".wav" and does not become an empty
    // name.
    const size_t slash = clipPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? clipPath : clipPath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

Tweakables& AudioManager::Settings() const { return tweakables_ ? *tweakables_ : Tweakables::Instance(); }

platform::IAudio* AudioManager::Audio() const { return audio_ ? audio_ : platform::Services::Current().audio; }

bool AudioManager::Init() {
    // A duplicate leaves here, before it can replace the queue source or touch the channels.
    if (!RegisterSingleton()) return false;
    // Listeners ask for a repeat through the queue this manager carries.
    Listener::SetSpeechQueueSource([]() -> SpeakerHandler* {
        // The instance is looked up at each call, so the callback holds no pointer to a manager
        // and yields null when there is none.
        AudioManager* manager = Instance();
        return manager ? manager->speakerHandler.Get() : nullptr;
    });

    // Cleared first so that running Init again does not list the channels twice.
    audioSources.clear();
    if (platform::IAudio* audio = Audio()) {
        for (int32_t channel = 0; channel < audio->ChannelCount(); ++channel) audioSources.push_back(channel);
    } else {
        engine::Log::Error("AudioManager: no audio service installed; the game stays silent");
    }
    if (audioSources.size() < 2) engine::Log::Warning("AudioManager: fewer than two audio channels");
    StartSceneMusic();

    if (!soundsFxHandler) soundsFxHandler = std::make_unique<SoundsFxHandler>(*this);
    // This only sets the field; the audio service receives the value when MusicVolumeChange or
    // PlayMusic runs.
    musicVolume = 0.01f;
    soundsVolume = 1.0f;

    UserSave& save = Settings().save;
    muteMusic = save.muteMusic;
    // The field alone changes nothing audible; this call hands it to the channel.
    MuteMusicChange();
    muteSound = save.muteSound;
    MuteSoundChange();
    save.Save();
    return true;
}

// What the scene sets up: the music loops on its channel from the start; its switch
// decides whether it is heard.
void AudioManager::StartSceneMusic() {
    platform::IAudio* audio = Audio();
    const std::string& music = Settings().sound.music;
    // Music that is already playing is left alone, so a second Init does not restart it.
    if (!audio || music.empty() || kMusicChannel >= audio->ChannelCount() || audio->IsPlaying(kMusicChannel)) return;
    const platform::AudioClipId clip = audio->LoadClip(ClipName(music));
    if (clip != platform::kNoAudioClip) audio->PlayLooping(kMusicChannel, clip);
}

void AudioManager::SetMuteMusic(bool value) {
    muteMusic = value;
    MuteMusicChange();
}

void AudioManager::SetMuteSound(bool value) {
    muteSound = value;
    MuteSoundChange();
}

void AudioManager::ApplyMute(int32_t channel, bool muted, const char* what) {
    platform::IAudio* audio = Audio();
    if (!audio || channel >= audio->ChannelCount()) {
        engine::Log::Warning(std::string("AudioManager: no ") + what + " channel to mute");
        return;
    }
    audio->SetMuted(channel, muted);
}

void AudioManager::MuteMusicChange() { ApplyMute(kMusicChannel, muteMusic, "music"); }

void AudioManager::MuteSoundChange() { ApplyMute(kEffectsChannel, muteSound, "effects"); }

void AudioManager::MusicVolumeChange() {
    platform::IAudio* audio = Audio();
    if (!audio) return;
    for (int32_t channel : audioSources) audio->SetVolume(channel, musicVolume);
}

void AudioManager::PlayMusic() {
    platform::IAudio* audio = Audio();
    if (!audio || kMusicChannel >= audio->ChannelCount()) return;
    const platform::AudioClipId clip = audio->LoadClip(ClipName(Settings().sound.music));
    if (clip == platform::kNoAudioClip) return;
    // The volume is set before the loop starts, so the first samples do not play at the channel's
    // previous level.
    audio->SetVolume(kMusicChannel, musicVolume);
    audio->PlayLooping(kMusicChannel, clip);
}

bool AudioManager::PlayOnEffectsChannel(const std::string& clipPath, float volumeScale) {
    platform::IAudio* audio = Audio();
    if (!audio) return false;
    const platform::AudioClipId clip = audio->LoadClip(ClipName(clipPath));
    if (clip == platform::kNoAudioClip) return false;
    return audio->PlayOneShot(kEffectsChannel, clip, volumeScale);
}

}  // namespace echogrid
