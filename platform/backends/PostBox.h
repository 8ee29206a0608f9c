#pragma once
// Closures posted from worker threads and run on the main thread by Drain().
#include <functional>
#include <mutex>
#include <vector>

namespace echogrid::platform {

class PostBox {
public:
    void Post(std::function<void()> fn);
    // Runs what was posted before the call; posts made while draining wait for the next one.
    void Drain();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace echogrid::platform
