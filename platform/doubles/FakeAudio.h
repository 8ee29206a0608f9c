#pragma once
// Audio double: every clip name loads unless marked unavailable; every play is recorded
// with whether it could be heard (channel not muted) at the time.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace echogrid::testing {

class FakeAudio : public platform::IAudio {
public:
    struct Play {
        int32_t channel = 0;
        std::string clip;
        float volumeScale = 1.0f;
        bool looping = false;
        bool audible = true;  // channel unmuted when it started
    };

    explicit FakeAudio(int32_t channelCount = 2);

    int32_t ChannelCount() const override { return static_cast<int32_t>(channels_.size()); }
    platform::AudioClipId LoadClip(const std::string& name) override;
    bool PlayOneShot(int32_t channel, platform::AudioClipId clip, float volumeScale) override;
    bool PlayLooping(int32_t channel, platform::AudioClipId clip) override;
    void Stop(int32_t channel) override;
    bool IsPlaying(int32_t channel) const override;
    void SetMuted(int32_t channel, bool muted) override;
    bool IsMuted(int32_t channel) const override;
    void SetVolume(int32_t channel, float volume) override;
    float Volume(int32_t channel) const override;

    void MakeClipUnavailable(const std::string& name) { unavailable_.insert(name); }
    // One-shots count as playing until this is called (they have no length here).
    void FinishOneShots(int32_t channel);

    const std::vector<Play>& Plays() const { return plays_; }
    std::vector<Play> PlaysOn(int32_t channel) const;
    // Name of the clip the channel loops, "" when none.
    std::string LoopingClip(int32_t channel) const;
    std::size_t OneShotsPlaying(int32_t channel) const;
    const std::string& ClipName(platform::AudioClipId clip) const;

private:
    struct Channel {
        bool muted = false;
        float volume = 1.0f;
        platform::AudioClipId looping = platform::kNoAudioClip;
        std::size_t oneShots = 0;
    };
    bool Valid(int32_t channel) const { return channel >= 0 && channel < ChannelCount(); }
    bool ValidClip(platform::AudioClipId clip) const {
        return clip >= 0 && static_cast<std::size_t>(clip) < clips_.size();
    }

    std::vector<Channel> channels_;
    std::vector<std::string> clips_;
    std::set<std::string> unavailable_;
    std::vector<Play> plays_;
};

}  // namespace echogrid::testing
