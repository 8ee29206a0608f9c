#pragma once
// The frame loop. One Runtime exists while the game (or a test) runs; creating it starts
// from a fresh state, destroying it destroys every object and resets time, scenes, the
// main-thread queue and the random seed.
//
// Tick(dt) runs one frame in this order:
//   1. time advances (deltaTime = dt * timeScale), frameCount + 1
//   2. main-thread queue drained, then the frame hooks of the platform backends
//   3. the next pending scene load, if any
//   4. Start for awake, enabled components that have not started
//   5. Update on enabled components of active objects
//   6. sequences whose wait is over (seconds, next frame, predicate, awaited sequence)
//   7. sequences waiting for the end of the frame
//   8. deferred destroys (OnDisable then OnDestroy, children too)
#include <functional>
#include <memory>

namespace echogrid::engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The running instance, or null.
    static Runtime* Current();

    // A Tick from inside a frame is refused with an error.
    void Tick(double unscaledDeltaSeconds);

    // Sends OnApplicationPause(paused) to awake components of active objects when the state changes.
    void Pause(bool paused);
    bool isPaused() const { return paused_; }

    // Root objects alive (destroying ones included), for checks in tests and tools.
    std::size_t rootCount() const;

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
    Runtime* previous_ = nullptr;
    bool paused_ = false;
    bool ticking_ = false;
};

// Drives a Runtime in real time at about `targetFps` until keepRunning returns false.
// Frame time is measured on the steady clock and capped at maxDeltaSeconds, so a stall
// (debugger, suspended window) does not fast-forward timers.
void RunRealTime(Runtime& runtime, const std::function<bool()>& keepRunning, double targetFps = 60.0,
                 double maxDeltaSeconds = 0.1);

}  // namespace echogrid::engine
