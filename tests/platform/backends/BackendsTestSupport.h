#pragma once
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace echogrid::testing {

// Every backend test runs on SDL's dummy audio driver: no sound card is needed.
inline void UseDummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

// Calls `poll` until `done` holds or the time runs out; returns `done()`.
inline bool PollUntil(const std::function<void()>& poll, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < end) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    poll();
    return done();
}

}  // namespace echogrid::testing
