/*
 * Collects what the run sees of its room and writes it to files. BeginFrameUpdate copies room,
 * seat and player count on each frame spent in a room, so Finish can still report the last room
 * after the player has left it. Finish reads the rest from the engine's modules, so it must be
 * called while the engine is still alive. Both files go through WriteAtomically.
 */
#include "app/NetReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/OutputFile.h"
#include "platform/net/engine/RoomSession.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/TestAdProvider.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

/// Nearest-rank percentile of `values` (0 for none).
double Percentile(std::vector<float> values, double p) {
    if (values.empty()) return 0.0;
    // Sorts its own copy; the caller's samples keep their order.
    std::sort(values.begin(), values.end());
    // With four values, p 50 gives rank 2, the second smallest, and p 99 gives ceil(3.96) = 4, the
    // largest. The clamp below keeps p 0 at rank 1, where the index would otherwise wrap below
    // zero.
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// Written whole under another name first, so a reader polling for the file never sees half of it.
bool WriteAtomically(const std::string& file, const std::string& text) {
    // The temporary name sits in the same directory because a rename cannot cross file systems. It
    // replaces an older file of the final name.
    const std::string temporary = file + ".part";
    std::string error;
    if (!OutputFile::WriteWhole(temporary, text, error)) {
        std::fprintf(stderr, "torvane: %s\n", error.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::fprintf(stderr, "torvane: %s: %s\n", file.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

} // namespace

void NetReport::BeginFrameUpdate(Engine& engine) {
    RoomSession* session = engine.GetModule<RoomSession>();
    // Outside a room the saved values are left alone, which is what keeps the last room for the
    // report.
    if (!session || !session->InRoom()) return;
    room_ = session->room();
    seat_ = session->seat();
    players_ = session->players();
    if (codeFile_.empty() || codeWritten_) return;
    // Written once; a failure is said once (the run goes on without it).
    WriteAtomically(codeFile_, room_ + "\n");
    codeWritten_ = true;
}

bool NetReport::Finish(Engine& engine) const {
    if (reportFile_.empty()) return true;
    const RoomSession* session = engine.GetModule<RoomSession>();
    nlohmann::json report;
    // A run that never got into a room reports an empty room, seat -1 and 0 players.
    report["room"] = room_;
    report["seat"] = seat_;
    report["players"] = players_;
    // An absent module gives an empty list, so the key is there either way.
    report["toasts"] = session ? session->toasts() : std::vector<std::string>{};
    const auto* ads = engine.GetModule<TestAdProvider>();
    report["ad"] = ads ? ads->events() : std::vector<std::string>{};
    report["scene"] = engine.activeScene().buildIndex;
    report["isMultiplayer"] = engine.prefs().GetInt(prefkeys::kIsMultiplayer, 0);
    nlohmann::json cars = nlohmann::json::array();
    if (session) {
        for (const RemoteViewStats& s : session->remoteStats()) {
            // A car with a single update has a span of 0 and gets rate 0 instead of a division by
            // zero. 20 updates over 4 seconds give 5 per second.
            const double span = s.lastReceipt - s.firstReceipt;
            cars.push_back({{"owner", s.owner},
                            {"view", s.viewId},
                            {"updates", s.updates},
                            {"updates_per_second", span > 0 ? s.updates / span : 0.0},
                            {"paint_applied", s.paintApplied},
                            {"lag_p50", Percentile(s.lags, 50)},
                            {"lag_p99", Percentile(s.lags, 99)},
                            {"gap_p50", Percentile(s.gaps, 50)},
                            {"gap_p99", Percentile(s.gaps, 99)},
                            {"gap_samples", s.gaps.size()},
                            {"speed_max", s.speeds.empty() ? 0.0 : *std::max_element(s.speeds.begin(), s.speeds.end())}});
        }
    }
    report["remote_cars"] = cars;
    // Unlike "remote_cars", which is an empty array without a session, "sends" is then left out
    // altogether.
    if (session)
        report["sends"] = {{"beats", session->sendBeats()},
                           {"messages", session->messagesSent()},
                           {"beats_per_second", session->SendBeatsPerSecond()}};
    return WriteAtomically(reportFile_, report.dump(2) + "\n");
}

} // namespace tv
