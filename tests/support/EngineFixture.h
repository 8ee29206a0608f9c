#pragma once
// A fresh engine for every test: its own Runtime on a virtual clock, a fixed random seed,
// and every log line captured (log.Contains(...)). Frames run only when the test says so.
// The runtime is torn down in TearDown, while members of the derived fixture still live
// (components may write to them from OnDisable/OnDestroy); a TearDown override calls ours.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/Runtime.h"
#include "tests/support/LogCapture.h"

namespace echogrid::testing {

class EngineTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTestSeed = 12345u;
    static constexpr double kFrame = 1.0 / 60.0;

    EngineTest();
    ~EngineTest() override;
    void TearDown() override;

    // Runs n frames of dt seconds each (unscaled).
    void RunFrames(int n, double dt = kFrame);
    // Runs whole frames at `fps` until at least `seconds` of virtual time have passed.
    void Advance(double seconds, double fps = 60.0);
    // Virtual seconds elapsed since the fixture started.
    double clock() const { return clock_; }
    engine::Runtime& runtime() { return *runtime_; }

    LogCapture log;  // declared first: it outlives the runtime and sees its teardown

private:
    std::unique_ptr<engine::Runtime> runtime_;
    double clock_ = 0.0;
};

}  // namespace echogrid::testing
