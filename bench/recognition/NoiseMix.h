#pragma once
// Pink noise mixed into speech at a given signal-to-noise ratio, and the level of a quieter
// or louder microphone, for the recognition benchmark and its smoke test.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace echogrid::bench {

// Adds pink noise (Paul Kellet's filter) `snrDb` below the speech's power, the power
// taken over the frames within 30 dB of the loudest (the voiced ones).
inline void AddPinkNoise(std::vector<int16_t>& pcm, double snrDb, uint32_t seed, int sampleRate = 16000) {
    const size_t frame = static_cast<size_t>(sampleRate / 50);
    std::vector<double> energies;
    double peak = 0;
    for (size_t i = 0; i + frame <= pcm.size(); i += frame) {
        double e = 0;
        for (size_t j = i; j < i + frame; ++j) e += double(pcm[j]) * pcm[j];
        energies.push_back(e / double(frame));
        peak = std::max(peak, e / double(frame));
    }
    double speech = 0;
    size_t voiced = 0;
    for (double e : energies) {
        if (e > peak * 1e-3) speech += e, ++voiced;
    }
    if (voiced == 0) return;
    speech /= double(voiced);
    std::mt19937 rng(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<double> noise(pcm.size());
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, power = 0;
    for (auto& n : noise) {
        const double w = white(rng);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        n = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
        b6 = w * 0.115926;
        power += n * n;
    }
    power /= double(noise.size());
    const double gain = std::sqrt(speech / std::pow(10.0, snrDb / 10.0) / power);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double v = pcm[i] + noise[i] * gain;
        pcm[i] = static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
}

// Every sample times `gain`, as a quieter or louder microphone would give it.
inline void ScaleLevel(std::vector<int16_t>& pcm, double gain) {
    for (auto& s : pcm) s = static_cast<int16_t>(std::clamp(s * gain, -32768.0, 32767.0));
}

}  // namespace echogrid::bench
