#pragma once

#include "platform/core/EngineModule.h"
#include "platform/db/Database.h"

#include <memory>

namespace tv {

/// Puts the records database into the engine: its answers run on the main thread at the
/// start of each frame's updates, and game code finds it with engine.GetModule().
class DatabaseModule final : public EngineModule {
public:
    explicit DatabaseModule(std::unique_ptr<Database> database) : database_(std::move(database)) {}

    Database& database() { return *database_; }

    void BeginFrameUpdate(Engine&) override { database_->Poll(); }

private:
    std::unique_ptr<Database> database_;
};

} // namespace tv
