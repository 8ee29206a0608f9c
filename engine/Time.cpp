/*
 * Holds one shared set of clock values that BeginFrame advances together, so readers see the same
 * time throughout a frame. A new time scale takes effect at the next BeginFrame; the current
 * deltaTime stays as it was.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/Log.h"

namespace echogrid::engine {
namespace {

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;
};

TimeState& State() {
    static TimeState state;
    return state;
}

}  // namespace

float Time::deltaTime() { return State().deltaTime; }
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::time() { return State().time; }
double Time::unscaledTime() { return State().unscaledTime; }
float Time::timeScale() { return State().timeScale; }
int64_t Time::frameCount() { return State().frameCount; }

void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("Time scale must be a finite value of 0 or more; using 0.");
        scale = 0.0f;
    }
    State().timeScale = scale;
}

// Also puts the time scale back to 1.
void Time::Reset() { State() = TimeState{}; }

void Time::BeginFrame(double unscaledDeltaSeconds) {
    // A bad duration adds no time, but the frame is still counted, so waits based on frameCount
    // move on.
    if (!std::isfinite(unscaledDeltaSeconds) || unscaledDeltaSeconds < 0.0) unscaledDeltaSeconds = 0.0;
    TimeState& s = State();
    // A frame of 0.02 s at scale 0.5 adds 0.02 to unscaledTime and 0.01 to time.
    const double scaled = unscaledDeltaSeconds * static_cast<double>(s.timeScale);
    s.unscaledDeltaTime = static_cast<float>(unscaledDeltaSeconds);
    s.deltaTime = static_cast<float>(scaled);
    s.unscaledTime += unscaledDeltaSeconds;
    s.time += scaled;
    ++s.frameCount;
}

}  // namespace echogrid::engine
