/*
 * Holds one process-wide list of closures and a set of frame hooks, both reached through a
 * function-local static. Post appends under a mutex; Drain swaps the whole list out and runs it
 * unlocked. The hooks are used without the lock.
 */
#include "engine/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace echogrid::engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::vector<MainThreadQueue::Task> tasks;
    Event<> hooks;
};

QueueState& State() {
    static QueueState state;
    return state;
}

// An exception ends only the closure that threw it; the rest of the batch still runs.
void RunLogged(const std::function<void()>& fn, const char* what) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + what);
    }
}

}  // namespace

void MainThreadQueue::Post(Task task) {
    if (!task) return;
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    s.tasks.push_back(std::move(task));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<Task> batch;
    {
        QueueState& s = State();
        std::lock_guard lock(s.mutex);
        // Running outside the lock lets a task call Post without deadlock; what it posts lands in
        // the emptied s.tasks.
        batch.swap(s.tasks);
    }
    for (const auto& task : batch) RunLogged(task, "a main-thread task");
    return batch.size();
}

std::size_t MainThreadQueue::Pending() {
    QueueState& s = State();
    std::lock_guard lock(s.mutex);
    return s.tasks.size();
}

SubscriptionToken MainThreadQueue::AddFrameHook(std::function<void()> hook) {
    if (!hook) return kNoSubscription;
    return State().hooks.Add([hook = std::move(hook)] { RunLogged(hook, "a frame hook"); });
}

bool MainThreadQueue::RemoveFrameHook(SubscriptionToken token) { return State().hooks.Remove(token); }

void MainThreadQueue::RunFrameHooks() { State().hooks.Invoke(); }

void MainThreadQueue::Reset() {
    QueueState& s = State();
    // Destroyed at return, after the lock is released, since destroying a closure's captures may
    // run code that calls Post.
    std::vector<Task> dropped;
    {
        std::lock_guard lock(s.mutex);
        dropped.swap(s.tasks);
    }
    s.hooks.Clear();
}

}  // namespace echogrid::engine
