#pragma once
// Mono 16-bit PCM helpers shared by the speech backends: SDL audio start-up, format
// conversion, WAV loading, and a playback stream that keeps time without a device.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace echogrid::platform {

// Holds SDL's audio subsystem for its lifetime (SDL counts the holders).
class SdlAudioSubsystem {
public:
    SdlAudioSubsystem();
    ~SdlAudioSubsystem();
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

private:
    bool ok_ = false;
    std::string error_;
};

// Converts interleaved samples of any SDL format, rate and channel count to mono
// signed 16-bit at `toRate`. Empty (and `error` set) on failure.
std::vector<int16_t> ConvertToMono16(const void* data, size_t bytes, uint16_t sdlFormat, int channels,
                                     int fromRate, int toRate, std::string* error = nullptr);
std::vector<int16_t> Resample(const std::vector<int16_t>& mono, int fromRate, int toRate);
// Reads a WAV file as mono 16-bit at `toRate`.
bool LoadWavMono16(const std::string& path, int toRate, std::vector<int16_t>& out, std::string& error);
bool SaveWavMono16(const std::string& path, const std::vector<int16_t>& pcm, int rate);

// A playback stream of mono 16-bit samples. With a device the samples go to SDL audio;
// without one (none available, or not wanted) the stream advances with the clock at
// the sample rate, so callers see the same timing either way.
class PcmOutput {
public:
    PcmOutput(int sampleRate, bool useDevice, int deviceBufferFrames = 256);
    ~PcmOutput();
    PcmOutput(const PcmOutput&) = delete;
    PcmOutput& operator=(const PcmOutput&) = delete;

    bool HasDevice() const { return device_ != 0; }
    int SampleRate() const { return rate_; }
    // Appends samples and returns the stream position just after them.
    uint64_t Push(const int16_t* samples, size_t count);
    // Drops everything not played yet.
    void Clear();
    // Number of samples played so far.
    uint64_t Played();
    // Waits until `position` has been played (true) or `stop` returns true (false).
    bool WaitPlayed(uint64_t position, const std::function<bool()>& stop);

private:
    static void Callback(void* self, uint8_t* stream, int len);
    void AdvanceClockLocked();

    int rate_;
    uint32_t device_ = 0;
    SdlAudioSubsystem sdl_;
    std::mutex mutex_;
    std::condition_variable played_;
    std::deque<int16_t> buffer_;
    uint64_t pushed_ = 0;
    uint64_t consumed_ = 0;
    std::chrono::steady_clock::time_point anchor_{};
    uint64_t anchorPosition_ = 0;
};

}  // namespace echogrid::platform
