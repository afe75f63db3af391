/*
 * Drives coroutines by resuming each until it suspends, then noting on its run what it waits for.
 * Start and awaited children go through Resume at once; later ResumeWaiting passes pick the runs
 * whose wait is over. An ended or stopped run goes through Finish, which destroys its coroutine
 * frame and continues a waiting parent, while the run object stays in runs_ until Compact. Resumes
 * can nest, and currentRun_ marks the innermost one.
 */
#include "platform/core/SequenceScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace tv {

void SequenceScheduler::Start(Component& owner, Sequence sequence, std::string_view name) {
    if (!sequence.valid()) return;
    if (owner.destroyed_ || !owner.gameObject_->activeInHierarchy()) {
        Log::error("sequence '" + std::string(name) + "' of " + owner.GetType().name() + " on '" +
                   owner.gameObject_->name + "' not started: the object is inactive");
        return;
    }
    auto run = std::make_unique<SequenceRun>();
    run->owner = &owner;
    run->ownerRef = &owner;
    run->name = std::string(name);
    run->handle = sequence.release();
    run->handle.promise().run = run.get();
    run->id = nextRunId_++;
    // The reference survives the move and later growth of runs_, since the run itself stays put on
    // the heap.
    SequenceRun& r = *run;
    runs_.push_back(std::move(run));
    Resume(r);
}

void SequenceScheduler::Resume(SequenceRun& run) {
    if (run.finished || run.stopped || !run.handle) return;
    // A sequence's body may start another one, so the outer run is put back afterwards; null again
    // means that no resume is on the stack.
    SequenceRun* previous = currentRun_;
    currentRun_ = &run;
    run.running = true;
    auto& promise = run.handle.promise();
    promise.wait = SequenceWait::None;
    run.handle.resume();
    run.running = false;
    currentRun_ = previous;

    if (promise.error) {
        std::exception_ptr err = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            engine_.ReportError(run.owner->GetType().name() + " sequence " + (run.name.empty() ? "<unnamed>" : run.name), e);
        } catch (...) {
            Log::error("unknown error in a sequence of " + run.owner->GetType().name());
        }
        // A failed sequence ends like a finished one, so a parent waiting for it still continues.
        Finish(run);
        return;
    }
    // Stop only sets the flag on a run that is executing; its frame is destroyed here, once the
    // body has suspended.
    if (run.stopped || run.handle.done()) {
        Finish(run);
        return;
    }
    run.wait = promise.wait;
    switch (run.wait) {
    case SequenceWait::Seconds:
        run.wakeTime = engine_.time().time + promise.seconds;
        break;
    case SequenceWait::Frame:
        // Awaited in frame 7, the run is ready from frame 8 on, not in another pass of frame 7.
        run.frameAwaited = engine_.time().frameCount;
        break;
    case SequenceWait::Child: {
        auto child = std::make_unique<SequenceRun>();
        child->owner = run.owner;
        child->ownerRef = run.ownerRef;
        child->handle = std::exchange(promise.child, {});
        child->handle.promise().run = child.get();
        child->parent = &run;
        child->id = nextRunId_++;
        SequenceRun& c = *child;
        runs_.push_back(std::move(child));
        // A child that ends without waiting resumes this parent inside the call, which may finish
        // it and destroy its frame, so promise must not be read afterwards.
        Resume(c);
        break;
    }
    default:
        break;
    }
}

void SequenceScheduler::Finish(SequenceRun& run) {
    if (run.finished) return;
    run.finished = true;
    if (run.handle && !run.running) {
        run.handle.destroy();
        run.handle = {};
    }
    // A parent that waited for this run continues at once.
    for (auto& other : runs_) {
        // Children of an ended run are detached, or they would keep a pointer to a run that
        // Compact frees.
        if (other.get() != &run && other->parent == &run) other->parent = nullptr;
    }
    if (run.parent) {
        SequenceRun* parent = run.parent;
        run.parent = nullptr;
        if (!parent->finished && !parent->stopped && parent->wait == SequenceWait::Child && !parent->running) {
            Resume(*parent);
        }
    }
}

void SequenceScheduler::Compact() {
    if (currentRun_) return;  // never free a frame that is on the stack
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(),
                               [](const auto& r) { return r->finished && !r->running; }),
                runs_.end());
}

void SequenceScheduler::ResumeWaiting(SequenceWait which) {
    // Runs started during this pass, or waiting again after resuming in it, wait for the
    // next pass: only the runs present at the start are visited, each once. Runs are only
    // appended while a pass is going on, so indices stay valid.
    const std::size_t n = runs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        SequenceRun& r = *runs_[i];
        if (r.finished || r.stopped || r.running) continue;
        bool ready;
        if (which == SequenceWait::PhysicsStep) {
            ready = r.wait == SequenceWait::PhysicsStep;
        } else {
            ready = (r.wait == SequenceWait::Frame && r.frameAwaited < engine_.time().frameCount) ||
                    (r.wait == SequenceWait::Seconds && r.wakeTime <= engine_.time().time + kClockEpsilon);
        }
        if (!ready) continue;
        // The reference is tested first, so the raw owner pointer is not followed once ownerRef
        // gives null.
        if (r.ownerRef.get() && r.owner->gameObject_->activeInHierarchy()) Resume(r);
        else Finish(r);
    }
    Compact();
}

void SequenceScheduler::Stop(Component& owner, std::string_view name, bool all) {
    for (auto& r : runs_) {
        if (r->owner != &owner || r->finished) continue;
        if (!all && r->name != name) continue;
        r->stopped = true;
        if (!r->running) Finish(*r);
    }
}

// Child runs carry the owner but no name: a sequence "a" waiting for one child counts as 1 under
// "a" and as 2 under an empty name.
int SequenceScheduler::Count(const Component& owner, std::string_view name) const {
    int n = 0;
    for (const auto& r : runs_)
        if (r->owner == &owner && !r->finished && !r->stopped && (name.empty() || r->name == name)) ++n;
    return n;
}

void SequenceScheduler::Clear() {
    for (auto& run : runs_)
        if (run->handle) run->handle.destroy();
    runs_.clear();
}

} // namespace tv
