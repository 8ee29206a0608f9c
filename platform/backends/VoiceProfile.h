#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace echogrid::platform {

// What the recogniser keeps of a player's voice from one run to the next: the warp chosen
// for it, the level it reaches the microphone at, and each model's running cepstral mean.
struct VoiceProfile {
    double warp = 1.0;
    double level = 0;  // the RMS of their speech; 0: none kept
    struct Means {
        std::vector<float> phrase, loop;  // of the phrase search, of the phone decoder
    };
    std::map<std::string, Means> means;  // by model: EnglishMeansKey(warp), a French model's name
};

// The quietest speech level the recogniser works from. Speech reaches at least this (it
// must peak at 150 to be heard at all); below it, the gain that brings words up to the
// noise suppressor's knee would clip them to what counts as silence, for good.
inline constexpr double kLowestSpeechLevel = 15.0;

// The key of the English model's means at a warp: "en/1.4".
std::string EnglishMeansKey(double warp);

// "warp 1.4", "level 812.5" and "mean en/1.4 phrase 54.2 -7.9 ...", one to a line. All or
// nothing: empty when a line is not one of these, or names a warp not in `warps` (1 is
// always known) or a model that is neither English nor `frenchModel`.
std::optional<VoiceProfile> ReadVoiceProfile(std::string_view text, const std::vector<double>& warps,
                                             const std::string& frenchModel);
std::string WriteVoiceProfile(const VoiceProfile& profile);

}  // namespace echogrid::platform
