#pragma once
// IAudio on SDL2_mixer. Channel 0 (effects) spreads its one-shots over a group of mixer
// channels so that they overlap; channel 1 (music) has one mixer channel of its own.
// Without an audio device the channels keep their state but play nothing.
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/backends/PcmAudio.h"

struct Mix_Chunk;

namespace echogrid::platform {

class SdlMixerAudio : public IAudio {
public:
    struct Options {
        std::string soundsDir;  // clips are <soundsDir>/<name>.wav or .ogg
        int effectVoices = 8;   // one-shots of channel 0 that can sound together
        int deviceBufferFrames = 512;
    };

    // Opens the mixer; one instance at a time (SDL2_mixer is process-wide).
    explicit SdlMixerAudio(Options options);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    bool HasDevice() const { return open_; }

    int32_t ChannelCount() const override { return 2; }
    AudioClipId LoadClip(const std::string& name) override;
    bool PlayOneShot(int32_t channel, AudioClipId clip, float volumeScale) override;
    bool PlayLooping(int32_t channel, AudioClipId clip) override;
    void Stop(int32_t channel) override;
    bool IsPlaying(int32_t channel) const override;
    void SetMuted(int32_t channel, bool muted) override;
    bool IsMuted(int32_t channel) const override;
    void SetVolume(int32_t channel, float volume) override;
    float Volume(int32_t channel) const override;

    // The mixer channel's own volume (0..128) as set now; for tests.
    int MixerVolume(int mixerChannel) const;

private:
    struct Channel {
        int firstMixer = 0;
        int mixerCount = 1;
        bool muted = false;
        float volume = 1.0f;
    };
    bool Valid(int32_t channel) const { return channel >= 0 && channel < 2; }
    void Apply(int mixerChannel);
    int ChannelOf(int mixerChannel) const;

    Options options_;
    SdlAudioSubsystem sdl_;
    bool open_ = false;
    Channel channels_[2];
    std::vector<float> scale_;  // per mixer channel: the volumeScale of what it plays
    std::map<std::string, AudioClipId> ids_;
    std::vector<Mix_Chunk*> clips_;  // null for a clip known without a device
};

}  // namespace echogrid::platform
