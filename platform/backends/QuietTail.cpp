#include "platform/backends/QuietTail.h"

#include <algorithm>

namespace echogrid::platform {
namespace {
constexpr size_t kAveraged = 5;  // frames in the average a frame is judged by
// A frame is loud when its average lies 6 dB over the quietest fifth of the utterance so
// far and within 40 dB of its loudest.
constexpr double kOverNoise = 4.0;
constexpr double kUnderPeak = 1e-4;
}  // namespace

void QuietTail::Reset() {
    held_.clear();
    frameSum_ = 0;
    frameCount_ = 0;
    recent_.clear();
    averages_.clear();
    peak_ = 0;
}

double QuietTail::Threshold() const {
    std::vector<double> sorted = averages_;
    const auto fifth = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 5);
    std::nth_element(sorted.begin(), fifth, sorted.end());
    return std::max(*fifth * kOverNoise, peak_ * kUnderPeak);
}

bool QuietTail::Loud(double energy) {
    recent_.push_back(energy);
    if (recent_.size() > kAveraged) recent_.erase(recent_.begin());
    double sum = 0;
    for (double e : recent_) sum += e;
    const double average = sum / double(recent_.size());
    averages_.push_back(average);
    peak_ = std::max(peak_, average);
    return average > Threshold();
}

void QuietTail::Push(std::span<const int16_t> measured, std::span<const int16_t> decoded, std::vector<int16_t>& out) {
    const size_t count = std::min(measured.size(), decoded.size());
    for (size_t i = 0; i < count; ++i) {
        frameSum_ += double(measured[i]) * measured[i];
        held_.push_back(decoded[i]);
        if (++frameCount_ < kFrameSamples) continue;
        const double energy = frameSum_ / double(kFrameSamples);
        frameSum_ = 0;
        frameCount_ = 0;
        if (Loud(energy)) {
            out.insert(out.end(), held_.begin(), held_.end());
            held_.clear();
        }
    }
}

void QuietTail::Finish(std::vector<int16_t>& out) {
    // Judged as it came, the start of an utterance that opens on words is held too (the
    // quietest fifth so far is words): judged again against the whole utterance, the held
    // audio keeps every loud frame it has.
    size_t words = 0;
    if (!averages_.empty()) {
        const double threshold = Threshold();
        const size_t heldFrames = std::min(held_.size() / kFrameSamples, averages_.size());
        for (size_t k = 0; k < heldFrames; ++k)
            if (averages_[averages_.size() - heldFrames + k] > threshold) words = (k + 1) * kFrameSamples;
    }
    const size_t end = std::min(held_.size(), words + keep_);
    out.insert(out.end(), held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(end));
    Reset();
}

}  // namespace echogrid::platform
