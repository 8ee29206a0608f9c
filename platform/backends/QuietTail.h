#pragma once
// Holds back the quiet audio after the words of an utterance. A player who keeps the button
// down after speaking would otherwise hand the decoders a long stretch of room, which the
// phone decoder hears as phones the phrase leaves out and the rule then refuses. Quiet audio
// between words is passed on as soon as more words come; at the end of the utterance only
// the start of the quiet tail is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace echogrid::platform {

class QuietTail {
public:
    // `keepSamples`: how much of the quiet tail is passed on at the end.
    explicit QuietTail(size_t keepSamples) : keep_(keepSamples) {}

    void Reset();
    // `measured`: the audio as its loudness is judged (after the noise suppressor);
    // `decoded`: the same samples as they are decoded. Appends what may be decoded now.
    void Push(std::span<const int16_t> measured, std::span<const int16_t> decoded, std::vector<int16_t>& out);
    // The end of the utterance: appends the start of the quiet tail.
    void Finish(std::vector<int16_t>& out);

    // 10 ms at 16 kHz.
    static constexpr size_t kFrameSamples = 160;

private:
    bool Loud(double energy);
    double Threshold() const;

    size_t keep_;
    std::vector<int16_t> held_;     // decoded samples after the last loud frame
    double frameSum_ = 0;           // of the squared measured samples of the frame under way
    size_t frameCount_ = 0;
    std::vector<double> recent_;    // the last frames' energies, for a 50 ms average
    std::vector<double> averages_;  // every 50 ms average of the utterance so far
    double peak_ = 0;
};

}  // namespace echogrid::platform
