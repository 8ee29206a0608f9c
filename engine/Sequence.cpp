/*
 * Runs coroutines as tasks that the frame loop resumes. Starting a sequence wraps it in a task and
 * runs it to its first wait; each wait records on the task which coroutine to resume (the leaf)
 * and under what condition. Two passes then scan the task list, one for time, frame and predicate
 * waits, one for end-of-frame waits. Awaiting a nested sequence moves the leaf down to the child,
 * and its end moves it back up. Ended tasks are only marked done, and a separate step erases them.
 */
#include "engine/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/detail/RuntimeState.h"

namespace echogrid::engine {

using detail::Lifecycle;
using detail::SequenceTask;
using detail::WaitKind;

namespace {

// Frame times are sums of floats: a wait of 2.5 s must end on the 150th frame at 60 fps.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

// A task that has ended may still be listed or already erased; both report false, as does one that
// was asked to stop while running.
bool SequenceHandle::IsRunning() const {
    const SequenceTask* t = Lifecycle::Find(id);
    return t != nullptr && !t->done && !t->stopRequested;
}

// A nested sequence makes its awaiter the leaf again and continues it directly. The root has no
// awaiter, so it flags the task finished and returns control to Lifecycle::Resume, which destroys
// the frame.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = self.promise();
    if (p.continuation) {
        if (p.task != nullptr) p.task->leaf = p.continuation;
        return p.continuation;
    }
    if (p.task != nullptr) p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    // The child inherits the task, so a wait at any nesting depth suspends the whole started
    // sequence.
    c.task = parent.promise().task;
    c.continuation = parent;
    if (c.task != nullptr) {
        c.task->leaf = child;
        c.task->wait = WaitKind::Running;
    }
    return child;
}

void Sequence::Awaiter::await_resume() const {
    // Rethrowing in the awaiter lets it catch the child's failure; if uncaught, the exception
    // climbs level by level to the root, where Resume logs it.
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const { Lifecycle::Suspend(h, WaitKind::Seconds, seconds, {}); }
void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    Lifecycle::Suspend(h, WaitKind::SecondsRealtime, seconds, {});
}
void NextFrame::await_suspend(Sequence::Handle h) const { Lifecycle::Suspend(h, WaitKind::NextFrame, 0.0, {}); }
void EndOfFrame::await_suspend(Sequence::Handle h) const { Lifecycle::Suspend(h, WaitKind::EndOfFrame, 0.0, {}); }
void WaitUntil::await_suspend(Sequence::Handle h) { Lifecycle::Suspend(h, WaitKind::Until, 0.0, std::move(predicate)); }
void WaitForSequence::await_suspend(Sequence::Handle h) const {
    // Polls by id, so it also ends once the awaited task has been erased. If that task comes
    // earlier in the list, both can advance in the same pass.
    Lifecycle::Suspend(h, WaitKind::Until, 0.0, [awaited = handle] { return !awaited.IsRunning(); });
}

namespace detail {

void Lifecycle::Suspend(Sequence::Handle h, WaitKind kind, double seconds, std::function<bool()> predicate) {
    SequenceTask* t = h.promise().task;
    if (t == nullptr) return;  // a sequence resumed by hand, outside the runtime: nothing to schedule
    Runtime::State* s = State();
    t->leaf = h;
    t->wait = kind;
    t->waitFrame = Time::frameCount();
    // An end-of-frame wait needs a later phase than the one recorded here. One made during phase 8
    // records 8 and resumes in phase 9, so a loop on EndOfFrame cannot spin within one pass.
    t->waitPhase = s != nullptr ? s->endOfFramePhase : 0;
    t->predicate = std::move(predicate);
    // Comparisons with NaN are false, so such a deadline would never be reached.
    if (std::isnan(seconds)) seconds = 0.0;  // a bad duration waits one frame, never forever
    if (kind == WaitKind::Seconds) t->until = Time::time() + seconds;
    if (kind == WaitKind::SecondsRealtime) t->until = Time::unscaledTime() + seconds;
}

SequenceHandle Lifecycle::Start(Component* owner, Sequence sequence) {
    Runtime::State* s = State();
    if (s == nullptr || !sequence.valid() || sequence.done()) return {};
    auto task = std::make_unique<SequenceTask>();
    SequenceTask& t = *task;
    t.id = s->nextTaskId++;
    t.owner = owner;
    t.root = std::move(sequence);
    // The task is heap-allocated, so this pointer stays valid when the list grows.
    t.root.handle().promise().task = &t;
    t.leaf = t.root.handle();
    // Listed before its first run, so the handle lookup already finds it while it runs. A sequence
    // that never waits is finished by the time its handle is returned.
    s->tasks.push_back(std::move(task));
    Resume(t);
    return SequenceHandle{t.id};
}

void Lifecycle::Resume(SequenceTask& t) {
    if (t.done || t.running) return;
    t.running = true;
    // Stays Running unless the coroutine reaches one of the waits above, which overwrite it
    // through Suspend.
    t.wait = WaitKind::Running;
    t.predicate = nullptr;
    t.leaf.resume();
    t.running = false;
    if (t.finished) {
        if (auto error = t.root.handle().promise().exception) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            const std::string owner = t.owner != nullptr ? " of '" + t.owner->name() + "'" : std::string();
            Log::Error("Sequence" + owner + " ended by an exception: " + what);
        }
        // Marked done before the frame is destroyed, so a destructor in it that stops this same
        // task returns at once.
        t.done = true;
        t.root = Sequence();
    } else if (t.stopRequested) {
        t.done = true;
        t.root = Sequence();
    }
}

void Lifecycle::Stop(SequenceTask& t) {
    if (t.done) return;
    if (t.running) {
        t.stopRequested = true;  // its frame is on the stack: destroyed when it next suspends
        return;
    }
    t.done = true;
    t.predicate = nullptr;
    // Destroying the root frame also destroys a nested sequence awaited as a temporary, since that
    // temporary lives in its awaiter's frame.
    Sequence frame = std::move(t.root);  // destroyed here, after the task is marked done
}

void Lifecycle::StopOwnedBy(const Component* c) {
    Runtime::State* s = State();
    if (s == nullptr) return;
    // Uses an index and rereads the size, because destructors run by Stop may start sequences and
    // grow the list.
    for (std::size_t i = 0; i < s->tasks.size(); ++i) {
        SequenceTask& t = *s->tasks[i];
        if (t.owner == c && !t.done) Stop(t);
    }
}

SequenceTask* Lifecycle::Find(uint64_t id) {
    Runtime::State* s = State();
    if (s == nullptr || id == 0) return nullptr;
    for (const auto& t : s->tasks)
        if (t->id == id) return t.get();
    return nullptr;
}

void Lifecycle::ResumeReady() {
    Runtime::State* s = State();
    if (s == nullptr) return;
    const int64_t frame = Time::frameCount();
    // Tasks started during the pass lie beyond this count; they already ran up to their first wait
    // when started.
    const std::size_t count = s->tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& t = *s->tasks[i];
        // A wait made in frame 10 is first considered in frame 11, so even a zero or negative
        // duration takes one frame.
        if (t.done || t.running || t.waitFrame >= frame) continue;
        bool ready = false;
        switch (t.wait) {
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::Seconds: ready = Time::time() + kTimeTolerance >= t.until; break;
            case WaitKind::SecondsRealtime: ready = Time::unscaledTime() + kTimeTolerance >= t.until; break;
            case WaitKind::Until: {
                bool threw = false;
                // Marked running, so a predicate that stops its own sequence (or destroys
                // its owner) does not free itself while it runs.
                t.running = true;
                Guard(t.owner, "a sequence's wait predicate", [&] {
                    // Set before the call and cleared after it, so it stays true only if the
                    // predicate throws; the sequence is then stopped.
                    threw = true;
                    ready = !t.predicate || t.predicate();
                    threw = false;
                });
                // Cleared before Stop, which would otherwise only request the stop instead of
                // destroying the frame.
                t.running = false;
                if (threw || t.stopRequested) {
                    Stop(t);
                    continue;
                }
                break;
            }
            case WaitKind::Running:
            case WaitKind::EndOfFrame: break;
        }
        if (ready) Resume(t);
    }
}

void Lifecycle::ResumeEndOfFrame() {
    Runtime::State* s = State();
    if (s == nullptr) return;
    const uint64_t phase = ++s->endOfFramePhase;
    const std::size_t count = s->tasks.size();
    for (std::size_t i = 0; i < count; ++i) {
        SequenceTask& t = *s->tasks[i];
        // Has no frame check, unlike ResumeReady, so a wait made earlier in this frame ends in
        // this frame.
        if (!t.done && !t.running && t.wait == WaitKind::EndOfFrame && t.waitPhase < phase) Resume(t);
    }
}

// Erasing shifts indices and frees tasks, so this must not run inside the loops above, which hold
// both an index and a reference.
void Lifecycle::CompactTasks() {
    Runtime::State* s = State();
    if (s == nullptr) return;
    auto& tasks = s->tasks;
    tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [](const auto& t) { return t->done && !t->running; }),
                tasks.end());
}

void Lifecycle::StopAll() {
    Runtime::State* s = State();
    if (s == nullptr) return;
    // A task that is currently running only gets a stop request and ends when it next suspends.
    for (std::size_t i = 0; i < s->tasks.size(); ++i) Stop(*s->tasks[i]);
}

}  // namespace detail
}  // namespace echogrid::engine
