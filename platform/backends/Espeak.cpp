/*
 * Turns text into 16-bit samples or IPA phonemes through espeak-ng, whose voice, parameters and
 * callback are shared by the whole process. Public calls that touch the library take one mutex,
 * start the library on first use and, where text is spoken or transcribed, select the voice before
 * handing over cleaned UTF-8. Samples come back through a C callback, which reaches the caller's
 * sink through a global pointer set for the length of one synthesis. Helpers ending in Locked
 * expect the mutex to be held already.
 */
#include "platform/backends/Espeak.h"

#include <espeak-ng/speak_lib.h>
#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/Log.h"
#include "platform/backends/PcmAudio.h"

namespace echogrid::platform::espeak {
namespace {

constexpr int kNormalPitch = 50;
constexpr int kChunkMilliseconds = 20;  // small chunks: the first samples come early

// Not recursive: a function holding it must not call SampleRate(), VoiceLoads(), Render() or
// PhonemesIpa(), and neither may a sink, which runs under it.
std::mutex& LibraryMutex() {
    static std::mutex mutex;
    return mutex;
}

// Only touched with LibraryMutex held.
int gSampleRate = -1;
const Sink* gSink = nullptr;
bool gStopped = false;
std::string gVoice;
size_t gVoiceLoads = 0;

// Returning 1 tells espeak-ng to abandon the synthesis, 0 to go on. A null `wav` marks the end and
// carries no samples. Once a sink has refused a chunk, gStopped keeps it from being called again.
int OnSynth(short* wav, int count, espeak_EVENT*) {
    if (gSink == nullptr || gStopped) return 1;
    if (wav != nullptr && count > 0 && !(*gSink)(reinterpret_cast<const int16_t*>(wav), static_cast<size_t>(count))) {
        gStopped = true;
        return 1;
    }
    return 0;
}

// gSampleRate has three states: -1 not tried yet, 0 failed, above 0 running. A failure is
// therefore logged once and not retried.
bool StartLocked() {
    if (gSampleRate < 0) {
        gSampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kChunkMilliseconds, nullptr,
                                        espeakINITIALIZE_DONT_EXIT);
        if (gSampleRate <= 0) {
            gSampleRate = 0;
            engine::Log::Error("espeak-ng could not start: its voice data is missing");
        } else {
            espeak_SetSynthCallback(&OnSynth);
        }
    }
    return gSampleRate > 0;
}

// Reloads only when the name changes. A missing voice counts two loads, its own attempt and en-us,
// and gVoice then holds "en-us", the voice really in use.
bool SelectVoiceLocked(const std::string& name) {
    if (name == gVoice) return true;
    ++gVoiceLoads;
    if (espeak_SetVoiceByName(name.c_str()) == EE_OK) {
        gVoice = name;
        return true;
    }
    engine::Log::Warning("espeak-ng has no voice \"" + name + "\"; speaking with en-us");
    ++gVoiceLoads;
    if (espeak_SetVoiceByName("en-us") != EE_OK) return false;
    gVoice = "en-us";
    return true;
}

}  // namespace

std::string LanguageOf(const std::string& languageCode) {
    std::string language;
    for (char c : languageCode) {
        if (c == '-' || c == '_') break;
        language.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return language.empty() ? "en" : language;
}

VoiceSettings MapVoice(const std::string& languageCode, float pitch, float rate) {
    const std::string language = LanguageOf(languageCode);
    VoiceSettings voice;
    if (language == "fr") {
        voice.voiceName = "fr";
    } else if (language == "en") {
        voice.voiceName = "en-us";
    } else {
        voice.voiceName = language;
    }
    // NaN would pass through clamp unchanged, and lround has no defined result for it. Infinity
    // also becomes normal here, not the nearest bound.
    if (!std::isfinite(pitch)) pitch = 1.0f;
    if (!std::isfinite(rate)) rate = 1.0f;
    // Pitch 1.2 gives 60, and 3.0 gives 150, held to 100.
    voice.pitch = static_cast<int>(std::lround(std::clamp(pitch * kNormalPitch, 0.0f, 100.0f)));
    voice.wordsPerMinute = static_cast<int>(std::lround(std::clamp(rate * espeakRATE_NORMAL,
                                                                   float{espeakRATE_MINIMUM},
                                                                   float{espeakRATE_MAXIMUM})));
    return voice;
}

size_t VoiceLoads() {
    std::lock_guard lock(LibraryMutex());
    return gVoiceLoads;
}

int SampleRate() {
    std::lock_guard lock(LibraryMutex());
    return StartLocked() ? gSampleRate : 0;
}

bool Render(std::string_view text, const VoiceSettings& voice, const Sink& sink) {
    const std::string clean = SanitiseUtf8(text);
    std::lock_guard lock(LibraryMutex());
    if (!StartLocked() || !SelectVoiceLocked(voice.voiceName)) return false;
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);
    espeak_SetParameter(espeakRATE, voice.wordsPerMinute, 0);
    gSink = &sink;
    gStopped = false;
    // The size counts the terminating zero. Output is synchronous, so the callbacks are over when
    // this returns and `sink` need not outlive the call.
    const espeak_ERROR result = espeak_Synth(clean.c_str(), clean.size() + 1, 0, POS_CHARACTER, 0,
                                             espeakCHARS_UTF8, nullptr, nullptr);
    gSink = nullptr;
    if (result != EE_OK) {
        engine::Log::Warning("espeak-ng could not synthesise a sentence");
        return false;
    }
    return true;
}

// SampleRate() and Render() each lock in turn. If Render() fails, whatever samples had arrived are
// still returned.
std::vector<int16_t> RenderToPcm(std::string_view text, const VoiceSettings& voice, int sampleRate) {
    std::vector<int16_t> pcm;
    const int nativeRate = SampleRate();
    if (nativeRate <= 0) return pcm;
    Render(text, voice, [&](const int16_t* samples, size_t count) {
        pcm.insert(pcm.end(), samples, samples + count);
        return true;
    });
    return Resample(pcm, nativeRate, sampleRate);
}

std::string PhonemesIpa(std::string_view text, const std::string& voiceName) {
    const std::string clean = SanitiseUtf8(text);
    std::lock_guard lock(LibraryMutex());
    std::string result;
    if (!StartLocked() || !SelectVoiceLocked(voiceName)) return result;
    const void* cursor = clean.c_str();
    // Stops at clause punctuation, so it is called until the whole text is consumed.
    while (cursor != nullptr) {
        // The separator character goes in the bits from 8 up. The call moves `cursor` past the
        // clause it read and sets it to null at the end of the text.
        const char* part = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, espeakPHONEMES_IPA | ('_' << 8));
        if (part == nullptr) break;
        if (!result.empty() && *part != '\0') result.push_back(' ');
        result += part;
    }
    return result;
}

std::string SanitiseUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        utf8proc_int32_t cp = 0;
        const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i),
                                        static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
        // Skips one byte only, so decoding resumes at the next valid character: E2 82 41 becomes
        // two spaces and "A".
        if (n <= 0) {
            out.push_back(' ');
            ++i;
            continue;
        }
        // A zero byte inside the text would otherwise end it early, since espeak-ng is given a C
        // string.
        if (cp < 0x20 || cp == 0x7f) {
            out.push_back(' ');
        } else {
            out.append(text.substr(i, static_cast<size_t>(n)));
        }
        i += static_cast<size_t>(n);
    }
    return out;
}

}  // namespace echogrid::platform::espeak
