#pragma once
// Frame time of the running Runtime. Scaled values follow timeScale; 0 freezes scaled
// time, scaled waits and tweens while unscaled time keeps running.
#include <cstdint>

namespace echogrid::engine {

class Time {
public:
    static float deltaTime();          // scaled seconds of the current frame
    static float unscaledDeltaTime();  // seconds of the current frame, ignoring timeScale
    static double time();              // scaled seconds since the runtime started
    static double unscaledTime();      // real (or virtual clock) seconds since the runtime started
    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are refused (clamped to 0)
    static int64_t frameCount();           // frames begun: 0 before the first Tick, 1 during it

    // Used by the Runtime only.
    static void Reset();
    static void BeginFrame(double unscaledDeltaSeconds);
};

}  // namespace echogrid::engine
