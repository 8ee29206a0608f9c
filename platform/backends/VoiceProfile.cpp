/*
 * Converts a voice profile to and from its line-based text. The reader fills a fresh profile and
 * gives up at the first bad line, so a caller never receives half of one. The writer leaves out
 * what is not kept, since the reader would refuse an empty mean or a zero level.
 */
#include "platform/backends/VoiceProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace echogrid::platform {

std::string EnglishMeansKey(double warp) {
    char key[64];
    // Fifteen digits print 1.4 as "1.4", not as a long binary expansion, and strtod turns that
    // back into the same double, which the exact comparison in ReadVoiceProfile relies on.
    std::snprintf(key, sizeof key, "en/%.15g", warp);  // as the warp is written
    return key;
}

std::optional<VoiceProfile> ReadVoiceProfile(std::string_view text, const std::vector<double>& warps,
                                             const std::string& frenchModel) {
    const auto knownWarp = [&](double w) { return w == 1.0 || std::find(warps.begin(), warps.end(), w) != warps.end(); };
    const auto knownModel = [&](const std::string& key) {
        if (key == frenchModel) return true;
        if (key.rfind("en/", 0) != 0) return false;
        char* end = nullptr;
        const double warp = std::strtod(key.c_str() + 3, &end);
        // The whole remainder must be a number, so "en/" and "en/1.4x" are refused.
        return end != key.c_str() + 3 && *end == '\0' && knownWarp(warp);
    };
    if (text.empty()) return std::nullopt;
    VoiceProfile profile;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        std::string key, rest;
        if (line.rfind("mean ", 0) == 0) {
            std::string model, decoder;
            fields >> key >> model >> decoder;
            std::vector<float> values;
            // The loop stops at the end of the line or at the first field that is not a number;
            // the eof test below tells them apart, so "54.2 x" is refused.
            for (double v; fields >> v;) values.push_back(float(v));
            // A mean is a few coefficients of a few tens at most; one of hundreds had the
            // next 25 utterances heard as outside the vocabulary.
            if (!fields.eof() || !knownModel(model) || (decoder != "phrase" && decoder != "loop") || values.empty() ||
                values.size() > 64 || !std::all_of(values.begin(), values.end(), [](float v) { return std::abs(v) <= 100; }))
                return std::nullopt;
            (decoder == "phrase" ? profile.means[model].phrase : profile.means[model].loop) = std::move(values);
            continue;
        }
        double value = 0;
        // Reading into rest succeeds only if something follows the value, so "warp 1.4 2" is
        // refused.
        if (!(fields >> key >> value) || (fields >> rest) || !std::isfinite(value)) return std::nullopt;
        // A known key with a value out of range falls through to the last branch and rejects the
        // whole text, like an unknown key.
        if (key == "warp" && knownWarp(value)) profile.warp = value;
        else if (key == "level" && value >= kLowestSpeechLevel && value <= 32767) profile.level = value;
        else return std::nullopt;
    }
    return profile;
}

std::string WriteVoiceProfile(const VoiceProfile& profile) {
    std::string out;
    char field[64];
    std::snprintf(field, sizeof field, "warp %.15g\n", profile.warp);
    out += field;
    // Zero means no level was kept, and the reader takes a missing line as just that.
    if (profile.level > 0) {
        std::snprintf(field, sizeof field, "level %.1f\n", profile.level);
        out += field;
    }
    for (const auto& [model, means] : profile.means) {
        for (const auto* decoder : {"phrase", "loop"}) {
            // The first letter is enough to tell the two names apart.
            const auto& values = decoder[0] == 'p' ? means.phrase : means.loop;
            if (values.empty()) continue;
            out += "mean " + model + ' ' + decoder;
            for (const float v : values) {
                // Four decimals are kept, so a mean read back may differ slightly from the one in
                // memory.
                std::snprintf(field, sizeof field, " %.4f", double(v));
                out += field;
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace echogrid::platform
