/*
 * Maps the two logical channels onto neighbouring ranges of SDL_mixer channels: effects take 0 to
 * effectVoices - 1, music takes the one after. Loading a clip yields an index into a shared list
 * of chunks, and the play calls check that index before using it. A play's scale, a channel's
 * volume and its mute flag are stored first, then combined and pushed to the mixer in one place,
 * Apply. If the device did not open, the checks and bookkeeping still run but the mixer is left
 * alone.
 */
#include "platform/backends/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace echogrid::platform {
namespace {

// Clip names come from content files: keep them to plain file names.
bool SafeClipName(const std::string& name) {
    // Dots and separators are refused as well, so "click.wav" fails: LoadClip adds the extension
    // itself.
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// NaN and infinities become 0, since std::clamp would hand a NaN straight back. So 1.7 gives 1,
// -0.2 gives 0, and infinity gives silence rather than full volume.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

SdlMixerAudio::SdlMixerAudio(Options options) : options_(std::move(options)) {
    // The effects range needs at least one voice. With the default of 8, effects own mixer
    // channels 0 to 7 and music owns 8, nine in all.
    options_.effectVoices = std::clamp(options_.effectVoices, 1, 32);
    channels_[kEffectsChannel] = {0, options_.effectVoices, false, 1.0f};
    channels_[kMusicChannel] = {options_.effectVoices, 1, false, 1.0f};
    const int mixerChannels = options_.effectVoices + 1;
    scale_.assign(static_cast<size_t>(mixerChannels), 1.0f);
    if (!sdl_.Ok()) {
        engine::Log::Warning("Audio output is unavailable: " + sdl_.Error());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, options_.deviceBufferFrames) != 0) {
        engine::Log::Warning(std::string("Audio output is unavailable: ") + Mix_GetError());
        return;
    }
    // Must be set before the loop below, because Apply returns at once while it is false.
    open_ = true;
    Mix_AllocateChannels(mixerChannels);
    // Every mixer channel is placed by hand; none is handed out by Mix_PlayChannel(-1).
    Mix_ReserveChannels(mixerChannels);
    // The group tags are the logical channel numbers, so a channel can be passed straight to
    // Mix_GroupAvailable, Mix_GroupOldest and Mix_HaltGroup. The last argument of the range is
    // inclusive, hence the - 1.
    Mix_GroupChannels(0, options_.effectVoices - 1, kEffectsChannel);
    Mix_GroupChannel(options_.effectVoices, kMusicChannel);
    for (int m = 0; m < mixerChannels; ++m) Apply(m);
}

SdlMixerAudio::~SdlMixerAudio() {
    if (open_) {
        // Playback is halted before the chunks go, and they are freed while the mixer is still
        // open. The member sdl_ is destroyed after this body, so the mixer closes before it.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : clips_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
}

AudioClipId SdlMixerAudio::LoadClip(const std::string& name) {
    if (const auto it = ids_.find(name); it != ids_.end()) return it->second;
    if (!SafeClipName(name)) {
        engine::Log::Warning("Sound clip name refused: \"" + name + "\"");
        return kNoAudioClip;
    }
    namespace fs = std::filesystem;
    std::string path;
    // The order matters: when both files exist, the .wav wins. The error_code overload makes a
    // failed lookup count as absent instead of throwing.
    for (const char* ext : {".wav", ".ogg"}) {
        const fs::path candidate = fs::path(options_.soundsDir) / (name + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) {
            path = candidate.string();
            break;
        }
    }
    // A clip that cannot be had is remembered as such: buttons ask for theirs at every
    // hover, which would look for it on disk and log it each time.
    if (path.empty()) {
        engine::Log::Warning("Sound clip not found: " + name + " in " + options_.soundsDir);
        ids_.emplace(name, kNoAudioClip);
        return kNoAudioClip;
    }
    // Without a device nothing is decoded, yet the clip still gets an id with a null chunk in its
    // slot; the play methods return before they would read it.
    Mix_Chunk* chunk = nullptr;
    if (open_) {
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            engine::Log::Warning("Sound clip unreadable: " + path + ": " + Mix_GetError());
            ids_.emplace(name, kNoAudioClip);
            return kNoAudioClip;
        }
    }
    // The id is the clip's index. Entries stay in place until the destructor, so an id remains
    // valid for the object's lifetime.
    const auto id = static_cast<AudioClipId>(clips_.size());
    clips_.push_back(chunk);
    ids_.emplace(name, id);
    return id;
}

bool SdlMixerAudio::PlayOneShot(int32_t channel, AudioClipId clip, float volumeScale) {
    if (!Valid(channel) || clip < 0 || static_cast<size_t>(clip) >= clips_.size()) return false;
    // A valid request succeeds even without a device; false is left for a bad channel or clip, or
    // a refusal by the mixer.
    if (!open_) return true;
    int mixer = Mix_GroupAvailable(channel);
    // All voices busy: the oldest one-shot gives way.
    if (mixer < 0) mixer = Mix_GroupOldest(channel);
    if (mixer < 0) return false;
    // Set before the sound starts, so that it begins at its own level and not at the one left by
    // the voice's previous sound.
    scale_[static_cast<size_t>(mixer)] = Clamp01(volumeScale);
    Apply(mixer);
    return Mix_PlayChannel(mixer, clips_[static_cast<size_t>(clip)], 0) >= 0;
}

bool SdlMixerAudio::PlayLooping(int32_t channel, AudioClipId clip) {
    if (!Valid(channel) || clip < 0 || static_cast<size_t>(clip) >= clips_.size()) return false;
    if (!open_) return true;
    const Channel& c = channels_[channel];
    // Halting the group makes a new loop replace the old one. On the effects channel this also
    // cuts every one-shot still sounding.
    Mix_HaltGroup(channel);
    // An earlier one-shot may have left its own scale on this voice.
    scale_[static_cast<size_t>(c.firstMixer)] = 1.0f;
    Apply(c.firstMixer);
    return Mix_PlayChannel(c.firstMixer, clips_[static_cast<size_t>(clip)], -1) >= 0;
}

void SdlMixerAudio::Stop(int32_t channel) {
    if (Valid(channel) && open_) Mix_HaltGroup(channel);
}

bool SdlMixerAudio::IsPlaying(int32_t channel) const {
    if (!Valid(channel) || !open_) return false;
    const Channel& c = channels_[channel];
    for (int m = c.firstMixer; m < c.firstMixer + c.mixerCount; ++m) {
        if (Mix_Playing(m)) return true;
    }
    return false;
}

void SdlMixerAudio::SetMuted(int32_t channel, bool muted) {
    if (!Valid(channel)) return;
    channels_[channel].muted = muted;
    const Channel& c = channels_[channel];
    for (int m = c.firstMixer; m < c.firstMixer + c.mixerCount; ++m) Apply(m);
}

bool SdlMixerAudio::IsMuted(int32_t channel) const { return Valid(channel) && channels_[channel].muted; }

void SdlMixerAudio::SetVolume(int32_t channel, float volume) {
    if (!Valid(channel)) return;
    channels_[channel].volume = Clamp01(volume);
    const Channel& c = channels_[channel];
    // Sounds already playing follow the new volume and keep their own scale.
    for (int m = c.firstMixer; m < c.firstMixer + c.mixerCount; ++m) Apply(m);
}

float SdlMixerAudio::Volume(int32_t channel) const { return Valid(channel) ? channels_[channel].volume : 0.0f; }

int SdlMixerAudio::ChannelOf(int mixerChannel) const {
    return mixerChannel < options_.effectVoices ? kEffectsChannel : kMusicChannel;
}

// Muting sets the mixer volume to 0 and leaves the sound running.
void SdlMixerAudio::Apply(int mixerChannel) {
    if (!open_) return;
    const Channel& c = channels_[ChannelOf(mixerChannel)];
    // The mute flag is kept apart from the volume, so unmuting restores the old level. A volume of
    // 0.5 and a scale of 0.5 give 0.25, which is 32 of the mixer's 128.
    const float level = c.muted ? 0.0f : c.volume * scale_[static_cast<size_t>(mixerChannel)];
    Mix_Volume(mixerChannel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

int SdlMixerAudio::MixerVolume(int mixerChannel) const {
    // An index equal to effectVoices is valid: it is the music channel.
    if (!open_ || mixerChannel < 0 || mixerChannel > options_.effectVoices) return 0;
    // Passing -1 queries the volume without changing it.
    return Mix_Volume(mixerChannel, -1);
}

}  // namespace echogrid::platform
