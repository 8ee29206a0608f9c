/*
 * Keeps sound as bookkeeping: LoadClip turns names into ids, the play calls check channel and id,
 * then update the channel and append to one shared play log that the queries read back. A channel
 * holds at most one looping clip plus a count of one-shots, and it stays playing until both are
 * gone. Calls on a channel out of range change nothing and return false, zero or empty.
 */
#include "platform/doubles/FakeAudio.h"

#include <algorithm>
#include <iterator>

#include "engine/Log.h"

namespace echogrid::testing {

using platform::AudioClipId;
using platform::kNoAudioClip;

// A negative count gives no channels rather than a huge size after the cast.
FakeAudio::FakeAudio(int32_t channelCount) : channels_(static_cast<std::size_t>(std::max(channelCount, 0))) {}

AudioClipId FakeAudio::LoadClip(const std::string& name) {
    // Checked before the known names, so a clip made unavailable after loading fails to load
    // again, while the id handed out earlier still plays.
    if (unavailable_.count(name) > 0) {
        engine::Log::Warning("Audio: cannot load clip " + name);
        return kNoAudioClip;
    }
    auto it = std::find(clips_.begin(), clips_.end(), name);
    // The id is the index in clips_, which never shrinks, so ids stay valid. Loading "a", "b", "a"
    // gives 0, 1, 0.
    if (it != clips_.end()) return static_cast<AudioClipId>(it - clips_.begin());
    clips_.push_back(name);
    return static_cast<AudioClipId>(clips_.size() - 1);
}

bool FakeAudio::PlayOneShot(int32_t channel, AudioClipId clip, float volumeScale) {
    if (!Valid(channel) || !ValidClip(clip)) return false;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    ++c.oneShots;
    // The play is logged even on a muted channel; audible keeps the mute state of this moment, and
    // a later SetMuted does not alter it.
    plays_.push_back({channel, clips_[static_cast<std::size_t>(clip)], volumeScale, false, !c.muted});
    return true;
}

bool FakeAudio::PlayLooping(int32_t channel, AudioClipId clip) {
    if (!Valid(channel) || !ValidClip(clip)) return false;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Replaces the loop already on the channel and leaves its one-shots counted.
    c.looping = clip;
    plays_.push_back({channel, clips_[static_cast<std::size_t>(clip)], 1.0f, true, !c.muted});
    return true;
}

void FakeAudio::Stop(int32_t channel) {
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    c.looping = kNoAudioClip;
    c.oneShots = 0;
}

bool FakeAudio::IsPlaying(int32_t channel) const {
    if (!Valid(channel)) return false;
    const Channel& c = channels_[static_cast<std::size_t>(channel)];
    return c.looping != kNoAudioClip || c.oneShots > 0;
}

void FakeAudio::SetMuted(int32_t channel, bool muted) {
    if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].muted = muted;
}

bool FakeAudio::IsMuted(int32_t channel) const {
    return Valid(channel) && channels_[static_cast<std::size_t>(channel)].muted;
}

void FakeAudio::SetVolume(int32_t channel, float volume) {
    // Out-of-range volumes are clamped, so 1.5 is stored as 1.0.
    if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

float FakeAudio::Volume(int32_t channel) const {
    return Valid(channel) ? channels_[static_cast<std::size_t>(channel)].volume : 0.0f;
}

void FakeAudio::FinishOneShots(int32_t channel) {
    if (Valid(channel)) channels_[static_cast<std::size_t>(channel)].oneShots = 0;
}

std::vector<FakeAudio::Play> FakeAudio::PlaysOn(int32_t channel) const {
    std::vector<Play> out;
    std::copy_if(plays_.begin(), plays_.end(), std::back_inserter(out),
                 [channel](const Play& p) { return p.channel == channel; });
    return out;
}

std::string FakeAudio::LoopingClip(int32_t channel) const {
    if (!Valid(channel)) return {};
    const AudioClipId clip = channels_[static_cast<std::size_t>(channel)].looping;
    return ValidClip(clip) ? clips_[static_cast<std::size_t>(clip)] : std::string{};
}

std::size_t FakeAudio::OneShotsPlaying(int32_t channel) const {
    return Valid(channel) ? channels_[static_cast<std::size_t>(channel)].oneShots : 0;
}

const std::string& FakeAudio::ClipName(AudioClipId clip) const {
    // The function returns a reference, so an invalid id needs an empty string that outlives the
    // call.
    static const std::string kNone;
    return ValidClip(clip) ? clips_[static_cast<std::size_t>(clip)] : kNone;
}

}  // namespace echogrid::testing
