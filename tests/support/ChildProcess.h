#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tv::testing {

/// Starts the program at argv[0] (a path; no shell reads the arguments) with `argv`, its
/// standard output and error going to `output`, appended or from empty. The pid, or -1.
int SpawnWithOutput(const std::vector<std::string>& argv, const std::filesystem::path& output, bool append);

/// Waits for `pid` to end: its exit code, 128 + the signal that ended it, or -1.
int WaitForExit(int pid);

} // namespace tv::testing
