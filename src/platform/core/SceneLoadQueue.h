#pragma once

#include <memory>
#include <string_view>

#include "platform/core/SceneRegistry.h"

namespace tv {

/// The scene load asked for and not done yet (a later request replaces it). A synchronous
/// load is ready at once; a background one reports progress 0.5 at its first look, 0.9 at
/// its second, and is ready from then on once its scene may be activated. The engine does
/// the load itself (replacing the scene) when one is ready.
class SceneLoadQueue {
public:
    struct Load {
        const SceneEntry* entry = nullptr;
        std::shared_ptr<AsyncLoad> async;  // null for a synchronous load
        int framesWaited = 0;
    };

    /// Queues `entry`; a null one is logged ("no scene <what> in the scene registry") and
    /// refused.
    bool Request(const SceneEntry* entry, std::string_view what, std::shared_ptr<AsyncLoad> async);
    /// The queued load when it is ready to be done (taken out of the queue), else null.
    std::unique_ptr<Load> TakeReady();
    /// A synchronous load is queued (done at once outside a frame).
    bool synchronousPending() const { return pending_ && !pending_->async; }
    /// The queued background load's progress, if one is queued.
    const AsyncLoad* background() const { return pending_ ? pending_->async.get() : nullptr; }

private:
    std::unique_ptr<Load> pending_;
};

} // namespace tv
