#pragma once
// Process-wide access to the espeak-ng library, whose state is global: every call
// goes through here, one at a time.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::platform::espeak {

struct VoiceSettings {
    std::string voiceName;  // espeak-ng voice, "fr" or "en-us"
    int pitch = 50;         // 0..100, 50 is the voice's normal
    int wordsPerMinute = 175;
    bool operator==(const VoiceSettings&) const = default;
};

// The language part of a code, lower case: "fr-FR" -> "fr"; "en" when there is none.
std::string LanguageOf(const std::string& languageCode);

// The game's voice (language code, pitch and rate, 1.0 the voice's normal) in
// espeak-ng's terms. Out-of-range and non-finite values are clamped.
VoiceSettings MapVoice(const std::string& languageCode, float pitch, float rate);

// Output sample rate of the library; 0 when it cannot start.
int SampleRate();

// Synthesises `text`, handing the samples to `sink` as they come; `sink` returns false
// to stop at once. False when the library is unavailable.
using Sink = std::function<bool(const int16_t* samples, size_t count)>;
bool Render(std::string_view text, const VoiceSettings& voice, const Sink& sink);
// The whole utterance at `sampleRate` (resampled when it differs from SampleRate()).
std::vector<int16_t> RenderToPcm(std::string_view text, const VoiceSettings& voice, int sampleRate);

// IPA phonemes of `text` in the voice's language: phonemes separated by '_', words by ' '.
std::string PhonemesIpa(std::string_view text, const std::string& voiceName);

// How many times the process has loaded a voice: espeak-ng 1.51 keeps some memory of
// each load past about the 170th, so callers keep switches few.
size_t VoiceLoads();

// Valid UTF-8 copy: invalid bytes and control characters become spaces.
std::string SanitiseUtf8(std::string_view text);

}  // namespace echogrid::platform::espeak
