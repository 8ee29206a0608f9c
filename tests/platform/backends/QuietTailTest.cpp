#include "platform/backends/QuietTail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace echogrid::platform {
namespace {

constexpr size_t kMs = 16;  // samples per millisecond

// Room noise, or a vowel-like tone over it.
std::vector<int16_t> Audio(size_t ms, double toneAmplitude, uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 40.0);
    std::vector<int16_t> out(ms * kMs);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(noise(random) + toneAmplitude * std::sin(0.12 * double(i)));
    return out;
}

std::vector<int16_t> Join(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Pushed in chunks of `chunk` samples; the decoded samples are the measured ones plus one,
// so that what comes out shows which stream it was taken from.
std::vector<int16_t> ThroughTail(const std::vector<int16_t>& measured, size_t keepMs, size_t chunk) {
    std::vector<int16_t> decoded(measured);
    for (auto& s : decoded) s = static_cast<int16_t>(s + 1);
    QuietTail tail(keepMs * kMs);
    std::vector<int16_t> out;
    for (size_t at = 0; at < measured.size(); at += chunk) {
        const size_t n = std::min(chunk, measured.size() - at);
        tail.Push({measured.data() + at, n}, {decoded.data() + at, n}, out);
    }
    tail.Finish(out);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), decoded.begin())) << "not the decoded samples in order";
    return out;
}

TEST(QuietTail, OnlyTheStartOfTheQuietAfterTheWordsIsPassedOnWhateverTheChunks) {
    // 300 ms of room, 400 ms of words, 100 ms pause, 300 ms of words, then 2 s held down.
    const auto audio = Join({Audio(300, 0, 1), Audio(400, 3000, 2), Audio(100, 0, 3), Audio(300, 3000, 4),
                             Audio(2000, 0, 5)});
    const size_t words = (300 + 400 + 100 + 300) * kMs;
    for (size_t chunk : {size_t{1}, size_t{100}, size_t{160}, size_t{1024}, audio.size()}) {
        const auto out = ThroughTail(audio, 150, chunk);
        // The lead-in, both words and the pause between them all pass; of the 2 s after,
        // the 50 ms the loudness average lags and the 150 ms kept.
        EXPECT_GE(out.size(), words + 150 * kMs) << chunk;
        EXPECT_LE(out.size(), words + 210 * kMs) << chunk;
    }
}

TEST(QuietTail, NothingIsHeldBackWhenTheAudioEndsOnWordsOrKeepsAll) {
    const auto onWords = Join({Audio(300, 0, 6), Audio(500, 3000, 7)});
    EXPECT_EQ(ThroughTail(onWords, 150, 160).size(), onWords.size());
    const auto held = Join({Audio(300, 0, 8), Audio(500, 3000, 9), Audio(1000, 0, 10)});
    EXPECT_EQ(ThroughTail(held, 10000, 160).size(), held.size());
}

TEST(QuietTail, WordsFromTheFirstSampleAreKeptAndDigitalSilenceAfterThemIsQuiet) {
    auto audio = Join({Audio(200, 3000, 11), std::vector<int16_t>(800 * kMs, 0)});
    const auto out = ThroughTail(audio, 100, 320);
    EXPECT_GE(out.size(), 300 * kMs);
    EXPECT_LE(out.size(), 360 * kMs);
}

}  // namespace
}  // namespace echogrid::platform
