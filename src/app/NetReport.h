#pragma once

#include <string>

#include "platform/core/EngineModule.h"

namespace tv {

/// Writes what a run saw online: the room's code to --code-out as soon as the player is in a
/// room, and at the end --net-report: the last room, seat and player count, the toasts shown
/// and, for every other player's car seen, its update rate and paint, its lag and its gap.
class NetReport : public EngineModule {
public:
    NetReport(std::string codeFile, std::string reportFile)
        : codeFile_(std::move(codeFile)), reportFile_(std::move(reportFile)) {}

    void BeginFrameUpdate(Engine& engine) override;
    /// Writes the report (if asked for); false, with the reason on standard error, on failure.
    bool Finish(Engine& engine) const;

private:
    std::string codeFile_;
    std::string reportFile_;
    bool codeWritten_ = false;
    std::string room_;
    int seat_ = -1;
    int players_ = 0;
};

} // namespace tv
