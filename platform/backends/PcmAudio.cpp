/*
 * Turns audio into mono 16-bit samples, reads and writes it as WAV, and plays it as a stream whose
 * progress can be waited on. Loading and resampling both go through one SDL converter. The stream
 * counts samples pushed and consumed under one mutex, the buffer holding the difference. SDL's
 * callback consumes them when a device is open; otherwise each push, query or wait first catches
 * up with a steady clock. A caller keeps the position a push returns and waits for it.
 */
#include "platform/backends/PcmAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/Log.h"

namespace echogrid::platform {

SdlAudioSubsystem::SdlAudioSubsystem() {
    ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!ok_) error_ = SDL_GetError();
}

// SDL counts initialisations, so only one that succeeded is given back; an extra quit would take
// away another holder's.
SdlAudioSubsystem::~SdlAudioSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<int16_t> ConvertToMono16(const void* data, size_t bytes, uint16_t sdlFormat, int channels,
                                     int fromRate, int toRate, std::string* error) {
    std::vector<int16_t> out;
    // No input is not a failure: the result is empty and `error` stays untouched.
    if (bytes == 0) return out;
    if (channels < 1 || fromRate <= 0 || toRate <= 0 || bytes > static_cast<size_t>(INT32_MAX)) {
        if (error) *error = "unsupported audio layout";
        return out;
    }
    // A header can claim any rate: at 1 Hz, 300 KB of data would be months of audio at
    // 16 kHz, which overflowed the library's converter. Audio is 1 kHz to 768 kHz, and
    // what it converts to must fit the library's int sizes.
    const size_t sampleBytes = static_cast<size_t>(std::max(1, SDL_AUDIO_BITSIZE(sdlFormat) / 8));
    // One second of 16-bit stereo at 44100 Hz is 176400 bytes: 44100 frames, so 16000 at 16 kHz,
    // or 32000 bytes. Worked out in double, so the estimate itself cannot overflow.
    const double outBytes = double(bytes) / double(sampleBytes * static_cast<size_t>(channels)) * toRate / fromRate * 2;
    if (fromRate < 1000 || fromRate > 768000 || outBytes > double(INT32_MAX) / 2) {
        if (error) *error = "unsupported sample rate " + std::to_string(fromRate) + " Hz for this length";
        return out;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(sdlFormat, static_cast<Uint8>(channels), fromRate,
                                                 AUDIO_S16SYS, 1, toRate);
    if (!stream) {
        if (error) *error = SDL_GetError();
        return out;
    }
    // The resampler keeps its last few milliseconds back even on a flush: feed 200 ms of
    // silence after the data, then cut the output to the converted length.
    const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(sdlFormat) / 8) * static_cast<size_t>(channels);
    // Unsigned 8-bit audio rests at 0x80, where zeros would be a loud step; the other formats rest
    // at 0.
    const std::vector<uint8_t> tail(frameBytes * static_cast<size_t>(fromRate / 5 + 1),
                                    sdlFormat == AUDIO_U8 ? 0x80 : 0);
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) != 0 ||
        SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) != 0 ||
        SDL_AudioStreamFlush(stream) != 0) {
        if (error) *error = SDL_GetError();
        SDL_FreeAudioStream(stream);
        return out;
    }
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
    const size_t frames = frameBytes > 0 ? bytes / frameBytes : 0;
    // Rounded to the nearest sample: 1000 frames from 44100 to 16000 Hz give 362.8, so 363 are
    // kept. An incomplete last frame is not counted.
    const auto expected = static_cast<size_t>(double(frames) * toRate / fromRate + 0.5);
    out.resize(std::min(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0, expected));
    SDL_FreeAudioStream(stream);
    return out;
}

std::vector<int16_t> Resample(const std::vector<int16_t>& mono, int fromRate, int toRate) {
    if (fromRate == toRate) return mono;
    return ConvertToMono16(mono.data(), mono.size() * sizeof(int16_t), AUDIO_S16SYS, 1, fromRate, toRate);
}

bool LoadWavMono16(const std::string& path, int toRate, std::vector<int16_t>& out, std::string& error) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
        error = "cannot read WAV file " + path + ": " + SDL_GetError();
        return false;
    }
    out = ConvertToMono16(buffer, length, spec.format, spec.channels, spec.freq, toRate, &error);
    SDL_FreeWAV(buffer);
    // Empty output is an error only when the file had data; a WAV without samples loads as an
    // empty vector.
    if (out.empty() && length > 0) {
        error = "cannot convert WAV file " + path + ": " + error;
        return false;
    }
    return true;
}

bool SaveWavMono16(const std::string& path, const std::vector<int16_t>& pcm, int rate) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) return false;
    const Uint32 dataBytes = static_cast<Uint32>(pcm.size() * sizeof(int16_t));
    // The size after "RIFF" leaves out its own 8 bytes of the 44-byte header, hence 36 plus the
    // data. The chain stops at the first failed write.
    bool ok = SDL_RWwrite(file, "RIFF", 4, 1) == 1 && SDL_WriteLE32(file, 36 + dataBytes) &&
              SDL_RWwrite(file, "WAVEfmt ", 8, 1) == 1 && SDL_WriteLE32(file, 16) && SDL_WriteLE16(file, 1) &&
              SDL_WriteLE16(file, 1) && SDL_WriteLE32(file, static_cast<Uint32>(rate)) &&
              SDL_WriteLE32(file, static_cast<Uint32>(rate) * 2) && SDL_WriteLE16(file, 2) &&
              SDL_WriteLE16(file, 16) && SDL_RWwrite(file, "data", 4, 1) == 1 && SDL_WriteLE32(file, dataBytes);
    for (size_t i = 0; ok && i < pcm.size(); ++i) ok = SDL_WriteLE16(file, static_cast<Uint16>(pcm[i])) == 1;
    // The close comes first so that it happens even after a failed write, and its own failure
    // counts too.
    return SDL_RWclose(file) == 0 && ok;
}

PcmOutput::PcmOutput(int sampleRate, bool useDevice, int deviceBufferFrames) : rate_(sampleRate) {
    if (!useDevice) return;
    if (!sdl_.Ok()) {
        engine::Log::Warning("Speech output without an audio device: " + sdl_.Error());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(std::clamp(deviceBufferFrames, 64, 8192));
    want.callback = &PcmOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts for the hardware itself, so the callback can count on
    // mono 16-bit at `rate_`.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        engine::Log::Warning(std::string("Speech output without an audio device: ") + SDL_GetError());
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

PcmOutput::~PcmOutput() {
    // Closing stops the callback before the buffer and mutex it uses are destroyed; `sdl_` lets go
    // of the subsystem after that.
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

// Runs on SDL's audio thread. Samples count as played once handed over, a little before they are
// heard: 256 frames at 16 kHz last 16 ms.
void PcmOutput::Callback(void* self, uint8_t* stream, int len) {
    auto* out = static_cast<PcmOutput*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const size_t wanted = static_cast<size_t>(len) / sizeof(int16_t);
    size_t copied = 0;
    {
        std::lock_guard lock(out->mutex_);
        copied = std::min(wanted, out->buffer_.size());
        std::copy_n(out->buffer_.begin(), copied, samples);
        out->buffer_.erase(out->buffer_.begin(), out->buffer_.begin() + static_cast<std::ptrdiff_t>(copied));
        out->consumed_ += copied;
    }
    std::memset(samples + copied, 0, (wanted - copied) * sizeof(int16_t));
    if (copied > 0) out->played_.notify_all();
}

// Call with `mutex_` held. Time is measured from the anchor, not summed call by call, so rounding
// does not build up: at 16 kHz, half a second after an anchor at 8000, position 16000 is due.
void PcmOutput::AdvanceClockLocked() {
    if (device_ != 0 || buffer_.empty()) return;
    const auto elapsed = std::chrono::steady_clock::now() - anchor_;
    const auto due = anchorPosition_ + static_cast<uint64_t>(
                                           std::chrono::duration<double>(elapsed).count() * rate_);
    // Capped at the buffer, so the clock stands still once the samples run out.
    const uint64_t step = std::min<uint64_t>(due > consumed_ ? due - consumed_ : 0, buffer_.size());
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(step));
    consumed_ += step;
}

uint64_t PcmOutput::Push(const int16_t* samples, size_t count) {
    std::lock_guard lock(mutex_);
    AdvanceClockLocked();
    // A new run starts now, or the idle time since the last one would count as playing. Samples
    // added to a running buffer keep the old anchor and follow without a gap.
    if (buffer_.empty()) {
        anchor_ = std::chrono::steady_clock::now();
        anchorPosition_ = consumed_;
    }
    buffer_.insert(buffer_.end(), samples, samples + count);
    pushed_ += count;
    return pushed_;
}

void PcmOutput::Clear() {
    {
        std::lock_guard lock(mutex_);
        buffer_.clear();
        // Positions do not go back: dropped samples count as consumed, so a wait for one of them
        // returns true.
        consumed_ = pushed_;
    }
    played_.notify_all();
}

uint64_t PcmOutput::Played() {
    std::lock_guard lock(mutex_);
    AdvanceClockLocked();
    return consumed_;
}

// `stop` is called with `mutex_` held, so it must not call this object's locking methods. A
// position already reached wins over `stop`.
bool PcmOutput::WaitPlayed(uint64_t position, const std::function<bool()>& stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        AdvanceClockLocked();
        if (consumed_ >= position) return true;
        if (stop && stop()) return false;
        // The short timeout is needed because nothing signals the clock's progress without a
        // device, nor a change in what `stop` returns.
        played_.wait_for(lock, std::chrono::milliseconds(5));
    }
}

}  // namespace echogrid::platform
