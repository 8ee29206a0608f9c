/*
 * Checks the engine's clock and random generator, which are reached through static calls and so
 * act as process-wide state. Frames move the clock forward, and bad values (a negative scale, a
 * negative frame time, reversed bounds) must be brought back into range instead of spreading. The
 * last test makes sure that a runtime leaves the default seed behind when it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace echogrid::testing {
namespace {

using engine::Random;
using engine::Time;

using TimeAndRandom = EngineTest;

TEST_F(TimeAndRandom, TimeCountsFramesAndClampsBadInput) {
    EXPECT_EQ(Time::frameCount(), 0);
    RunFrames(3, 0.5);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_DOUBLE_EQ(Time::time(), 1.5);
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Time scale"));
    Time::SetTimeScale(1.0f);
    runtime().Tick(-1.0);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
}

TEST_F(TimeAndRandom, RealTimeDriverTicksAndCapsTheFrameTime) {
    int frames = 0;
    // The callback is asked before each frame: it says yes for 0 to 4, so five frames run, and
    // with each capped at 0.01 s the clock cannot pass 0.05 s.
    engine::RunRealTime(
        runtime(), [&] { return frames++ < 5; }, 500.0, 0.01);
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_GT(Time::unscaledTime(), 0.0);
    EXPECT_LE(Time::unscaledTime(), 5 * 0.01 + 1e-9);
}

TEST_F(TimeAndRandom, RandomIsReproducibleAndStaysInRange) {
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 26));
        return v;
    };
    Random::Seed(7);
    const auto a = draw();
    Random::Seed(7);
    EXPECT_EQ(draw(), a);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](int x) { return x >= 0 && x < 26; }));
    EXPECT_NE(std::adjacent_find(a.begin(), a.end(), std::not_equal_to<>()), a.end()) << "not constant";

    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
    for (int i = 0; i < 200; ++i) {
        // The span here is 2^32 - 1, more than a signed 32-bit difference can hold.
        EXPECT_LT(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LT(f, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomReset, ANewRuntimeEndsWithTheDefaultSeed) {
    { engine::Runtime r; Random::Seed(99); Random::Range(0, 10); }
    // The runtime has ended by now, so this draw must not continue from seed 99.
    const int afterReset = Random::Range(0, 1000000);
    Random::Seed(Random::kDefaultSeed);
    EXPECT_EQ(Random::Range(0, 1000000), afterReset);
}

}  // namespace
}  // namespace echogrid::testing
