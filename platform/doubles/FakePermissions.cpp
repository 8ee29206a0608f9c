/*
 * Queues requests that have a scripted answer and settles them in Poll, updating the grant before
 * listeners hear of it.
 */
#include "platform/doubles/FakePermissions.h"

#include <utility>

namespace echogrid::testing {

void FakePermissions::RequestPermission(const std::string& permission) {
    requests_.push_back(permission);
    if (answers_.count(permission) > 0) due_.push_back(permission);
}

void FakePermissions::Poll() {
    // Taken out first, so a request made by a listener waits for the next Poll.
    std::vector<std::string> due = std::move(due_);
    due_.clear();
    for (const std::string& permission : due) {
        const bool grant = answers_[permission];
        if (grant) {
            granted_.insert(permission);
        } else {
            granted_.erase(permission);
        }
        permissionResult.Invoke(permission, grant);
    }
}

}  // namespace echogrid::testing
