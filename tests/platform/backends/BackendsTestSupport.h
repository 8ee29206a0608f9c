#pragma once
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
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

// `to` made a copy of the acoustic model folder `from` by symlinks, but for the files
// named in `leftOut`: a model that lacks them, without copying megabytes.
inline void LinkModelWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::set<std::string>& leftOut) {
    std::filesystem::create_directory(to);
    for (const auto& file : std::filesystem::directory_iterator(from)) {
        if (!leftOut.contains(file.path().filename().string()))
            std::filesystem::create_symlink(file.path(), to / file.path().filename());
    }
}

}  // namespace echogrid::testing
