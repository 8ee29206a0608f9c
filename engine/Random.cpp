/*
 * Draws integers and floats from one shared Mersenne Twister; each draw advances that state, so
 * the order of calls decides the results as much as the seed does.
 */
#include "engine/Random.h"

#include <chrono>

namespace echogrid::engine {
namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(Random::kDefaultSeed);
    return generator;
}

// 24 random bits give every float in [0, 1) the same spacing.
float UnitFloat() { return static_cast<float>(Generator()() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

void Random::Seed(uint32_t seed) { Generator().seed(seed); }

uint32_t Random::SeedFromClock() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the high half into the low half, so both affect the 32-bit seed.
    const auto seed = static_cast<uint32_t>(static_cast<uint64_t>(ticks) ^ (static_cast<uint64_t>(ticks) >> 32));
    Seed(seed);
    return seed;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span can exceed int32_t, up to 4294967295. For a span of 6,
    // limit is 4294967292: the four draws from there up are redrawn, leaving a multiple of 6.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t draw = 0;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxExclusive) {
    // The negated test also catches NaN bounds.
    if (!(maxExclusive > minInclusive)) return minInclusive;
    const float value = minInclusive + (maxExclusive - minInclusive) * UnitFloat();
    return value < maxExclusive ? value : minInclusive;  // rounding can reach the bound
}

float Random::Value() { return UnitFloat(); }

std::mt19937& Random::Engine() { return Generator(); }

}  // namespace echogrid::engine
