/*
 * A mutex-guarded queue of closures, emptied by one swap and run in posting order.
 */
#include "platform/backends/PostBox.h"

#include <utility>

namespace echogrid::platform {

void PostBox::Post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(fn));
}

void PostBox::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
    }
    // The lock is released by now, so a closure can call Post() without deadlocking.
    for (auto& fn : batch) fn();
}

bool PostBox::Empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace echogrid::platform
