#pragma once

#include <string>

namespace tv {

class Engine;

/// Writes the race list's rows and the open leaderboard as shown, as JSON:
/// {"races": [{"row", "name", "time", "place", "tint": [r, g, b, a], "selected"}...],
///  "board": {"open", "rows": [{"place", "name", "time"}...]}}. For --board-out.
class BoardExport {
public:
    /// False (logged) when the file cannot be written.
    static bool Write(Engine& engine, const std::string& file);
};

} // namespace tv
