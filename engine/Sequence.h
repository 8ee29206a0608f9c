#pragma once
// Timed sequences: C++20 coroutines returning Sequence, started on an owner component
// (Component::StartSequence) and resumed by the Runtime once per frame.
//
//   Sequence Blink(Label* label) {
//       for (int i = 0; i < 3; ++i) {
//           label->SetVisible(false);
//           co_await WaitForSeconds(0.5);
//           label->SetVisible(true);
//           co_await NextFrame();
//       }
//       co_await Fade(label);  // another sequence: runs to its end first
//   }
//
// A sequence is lazy: nothing runs until it is started or awaited. Do not write a
// capturing lambda coroutine as a temporary: the captures die with the lambda object.
// Pass what the sequence needs as parameters (they are copied into the coroutine).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace echogrid::engine {

namespace detail {
struct SequenceTask;
}

// Identifies a started sequence; stays valid (and reports not running) after it ends.
struct SequenceHandle {
    uint64_t id = 0;

    bool IsRunning() const;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

class [[nodiscard]] Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept;
            void await_resume() const noexcept {}
        };

        Sequence get_return_object() noexcept { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        detail::SequenceTask* task = nullptr;  // the started sequence this frame belongs to
        std::coroutine_handle<> continuation;  // the awaiting sequence, when nested
        std::exception_ptr exception;
    };

    // Awaiting a sequence starts it at once; the awaiter resumes when it has ended.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const;
    };

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }
    Handle handle_;
};

// Seconds of scaled time (frozen while Time::timeScale() is 0). At least one frame.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
    double seconds;
};

// Seconds of unscaled time. At least one frame.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
    double seconds;
};

// Resumes in the next frame, after the components' Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (the next one when already there).
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

// Checks the predicate once per frame from the next frame on; resumes when it is true.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
    std::function<bool()> predicate;
};

// Waits for a sequence started elsewhere (by its handle) to end.
struct WaitForSequence {
    explicit WaitForSequence(SequenceHandle h) : handle(h) {}
    bool await_ready() const noexcept { return !handle.IsRunning(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
    SequenceHandle handle;
};

}  // namespace echogrid::engine
