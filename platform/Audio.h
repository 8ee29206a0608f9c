#pragma once
// Audio output on numbered channels. Channel 0 plays effects, which overlap; channel 1
// plays music. Muting a channel silences it without stopping what it plays.
#include <cstdint>
#include <string>

namespace echogrid::platform {

inline constexpr int32_t kEffectsChannel = 0;
inline constexpr int32_t kMusicChannel = 1;

using AudioClipId = int32_t;
inline constexpr AudioClipId kNoAudioClip = -1;

class IAudio {
public:
    virtual ~IAudio() = default;

    virtual int32_t ChannelCount() const = 0;
    // Loads a clip by name (for instance "touch_btn" from the sounds folder), once;
    // loading the same name again gives the same id. kNoAudioClip (and a log line)
    // when it cannot be loaded.
    virtual AudioClipId LoadClip(const std::string& name) = 0;
    // Plays once on top of whatever the channel plays; volumeScale multiplies the
    // channel volume. False for an unknown channel or clip.
    virtual bool PlayOneShot(int32_t channel, AudioClipId clip, float volumeScale) = 0;
    // Replaces what the channel loops with this clip, repeated until Stop.
    virtual bool PlayLooping(int32_t channel, AudioClipId clip) = 0;
    // Stops everything the channel plays.
    virtual void Stop(int32_t channel) = 0;
    virtual bool IsPlaying(int32_t channel) const = 0;

    virtual void SetMuted(int32_t channel, bool muted) = 0;
    virtual bool IsMuted(int32_t channel) const = 0;
    // 0 to 1; values outside are clamped.
    virtual void SetVolume(int32_t channel, float volume) = 0;
    virtual float Volume(int32_t channel) const = 0;
};

}  // namespace echogrid::platform
