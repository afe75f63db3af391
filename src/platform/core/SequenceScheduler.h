#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Sequence.h"
#include "platform/core/SequenceRun.h"

namespace tv {

class Component;
class Engine;

/// The engine's running sequences: starts them (each runs at once up to its first wait),
/// resumes those whose wait is over at the frame loop's points (after each physics step; after
/// Update for frames and game seconds), runs awaited child sequences, and stops them by name.
/// A run's frame is freed only when no resume is on the stack.
class SequenceScheduler {
public:
    explicit SequenceScheduler(Engine& engine) : engine_(engine) {}
    ~SequenceScheduler() { Clear(); }
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    void Start(Component& owner, Sequence sequence, std::string_view name);
    /// Stops the owner's runs of `name`, or all of them.
    void Stop(Component& owner, std::string_view name, bool all);
    /// The owner's live runs of `name` (all names for an empty one).
    int Count(const Component& owner, std::string_view name) const;
    /// Resumes the runs waiting for a physics step, or (any other value) those waiting for a
    /// frame or for game time that has come. Runs started or waiting again during the pass
    /// wait for the next one.
    void ResumeWaiting(SequenceWait which);
    /// Frees finished runs (not while a resume is on the stack).
    void Compact();
    /// Destroys every run's frame without resuming it (the engine's end).
    void Clear();

private:
    void Resume(SequenceRun& run);
    void Finish(SequenceRun& run);

    Engine& engine_;
    std::vector<std::unique_ptr<SequenceRun>> runs_;
    SequenceRun* currentRun_ = nullptr;
    std::uint64_t nextRunId_ = 1;
};

} // namespace tv
