/*
 * Holds at most one scene load and hands it over once it may be done; each TakeReady call counts
 * as one look at a background load, so the calls themselves drive its progress.
 */
#include "platform/core/SceneLoadQueue.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace tv {

bool SceneLoadQueue::Request(const SceneEntry* entry, std::string_view what, std::shared_ptr<AsyncLoad> async) {
    // Refused before pending_ is touched, so an earlier request stays queued.
    if (!entry) {
        Log::error("LoadScene: no scene " + std::string(what) + " in the scene registry");
        return false;
    }
    pending_ = std::make_unique<Load>();
    pending_->entry = entry;
    pending_->async = std::move(async);
    return true;
}

std::unique_ptr<SceneLoadQueue::Load> SceneLoadQueue::TakeReady() {
    if (!pending_) return nullptr;
    if (auto& op = pending_->async) {
        // Background loads report progress over a few frames before the switch.
        ++pending_->framesWaited;
        if (pending_->framesWaited < 2) {
            op->progress = 0.5f;
            return nullptr;
        }
        op->progress = 0.9f;
        if (!op->allowSceneActivation) return nullptr;
    }
    // Leaves pending_ null, so a load is handed out once.
    return std::move(pending_);
}

} // namespace tv
