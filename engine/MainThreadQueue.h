#pragma once
// The one thread-safe entry of the engine. Worker threads (speech, audio capture, HTTP)
// post closures; the Runtime runs them on the main thread at the start of the next frame.
// Platform backends also register frame hooks, polled once per frame right after the queue.
#include <cstddef>
#include <functional>

#include "engine/Event.h"

namespace echogrid::engine {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    static void Post(Task task);

    // Main thread only. Runs the closures posted before the call; closures posted while it
    // runs wait for the next call. Returns how many ran.
    static std::size_t Drain();
    static std::size_t Pending();

    // Main thread only. A hook may remove itself or others while hooks run.
    static SubscriptionToken AddFrameHook(std::function<void()> hook);
    static bool RemoveFrameHook(SubscriptionToken token);
    static void RunFrameHooks();

    // Drops pending closures and hooks (a fresh runtime starts empty).
    static void Reset();
};

}  // namespace echogrid::engine
