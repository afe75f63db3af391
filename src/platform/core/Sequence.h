#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace tv {

/// What a suspended sequence waits for.
enum class SequenceWait { None, Seconds, PhysicsStep, Frame, Child };

class SequenceRun;

/// A timed routine written as a C++20 coroutine returning Sequence. It does nothing until a
/// component starts it (Component::StartSequence), which runs it at once up to its first
/// wait. Inside, `co_await WaitSeconds{s}`, `co_await NextPhysicsStep{}`, `co_await
/// NextFrame{}` or `co_await <another Sequence>` (runs it and waits until it ends).
class Sequence {
public:
    struct promise_type {
        SequenceWait wait = SequenceWait::None;
        double seconds = 0.0;
        std::coroutine_handle<promise_type> child;  // for SequenceWait::Child
        std::exception_ptr error;
        SequenceRun* run = nullptr;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the coroutine frame (the engine takes it).
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a Sequence inside another runs it as a child.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = SequenceWait::Child;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    Handle handle_{};
};

/// Waits this many seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = SequenceWait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

/// Resumes after the simulation of the next physics step; awaited inside FixedUpdate, that
/// is the step in progress.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = SequenceWait::PhysicsStep; }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame, after the Update calls.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = SequenceWait::Frame; }
    void await_resume() const noexcept {}
};

} // namespace tv
