#pragma once
// The single source of randomness of the game. Play seeds it from the clock; tests fix
// the seed so that every draw is reproducible. Draws do not depend on the standard
// library's distributions, so a seed gives the same numbers with every toolchain.
#include <cstdint>
#include <random>

namespace echogrid::engine {

class Random {
public:
    static constexpr uint32_t kDefaultSeed = 5489u;

    static void Seed(uint32_t seed);
    static uint32_t SeedFromClock();  // returns the seed it used, for logs
    // Uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int32_t Range(int32_t minInclusive, int32_t maxExclusive);
    // Uniform float in [minInclusive, maxExclusive); returns minInclusive when max <= min.
    static float Range(float minInclusive, float maxExclusive);
    // Uniform float in [0, 1).
    static float Value();
    // The generator itself, for std::shuffle and the like.
    static std::mt19937& Engine();
};

}  // namespace echogrid::engine
