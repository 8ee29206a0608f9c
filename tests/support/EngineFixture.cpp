/*
 * Each test starts from a new runtime and the same seed. Advance rounds seconds up to whole frames
 * for RunFrames, where each tick also adds its dt to clock_, so the clock moves only with the
 * frames.
 */
#include "tests/support/EngineFixture.h"

#include <cmath>

#include "engine/Random.h"

namespace echogrid::testing {

EngineTest::EngineTest() : runtime_(std::make_unique<engine::Runtime>()) { engine::Random::Seed(kTestSeed); }

EngineTest::~EngineTest() { runtime_.reset(); }

void EngineTest::TearDown() { runtime_.reset(); }

void EngineTest::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        runtime_->Tick(dt);
        clock_ += dt;
    }
}

void EngineTest::Advance(double seconds, double fps) {
    if (seconds <= 0.0 || fps <= 0.0) return;
    // The small margin keeps 2.5 s at 60 fps at 150 frames despite rounding.
    const int frames = static_cast<int>(std::ceil(seconds * fps - 1e-9));
    RunFrames(frames, 1.0 / fps);
}

}  // namespace echogrid::testing
