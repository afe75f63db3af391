/*
 * Turns a relative asset name into a path by probing a short list of folders in order of priority.
 * The list is rebuilt on each call, so a changed environment variable or a new folder shows at the
 * next lookup.
 */
#include "platform/core/AssetLocator.h"

#include <cstdlib>
#include <system_error>
#include <vector>

#ifndef TORVANE_ASSET_DIR
#define TORVANE_ASSET_DIR "assets"
#endif

namespace tv {

namespace {
std::vector<std::filesystem::path> Candidates() {
    std::vector<std::filesystem::path> out;
    if (const char* env = std::getenv("TORVANE_ASSETS"); env && *env) out.emplace_back(env);
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two parent_path calls strip the file name and then its folder: /opt/app/bin/game gives
    // /opt/app, hence /opt/app/share/torvane.
    if (!ec) out.push_back(exe.parent_path().parent_path() / "share" / "torvane");
    out.emplace_back(TORVANE_ASSET_DIR);
    return out;
}
} // namespace

std::filesystem::path AssetLocator::Root() {
    std::error_code ec;
    for (const auto& c : Candidates())
        if (std::filesystem::is_directory(c, ec)) return c;
    return TORVANE_ASSET_DIR;
}

std::filesystem::path AssetLocator::Find(std::string_view relative) {
    std::error_code ec;
    for (const auto& c : Candidates()) {
        auto p = c / relative;
        if (std::filesystem::exists(p, ec)) return p;
    }
    return std::filesystem::path(TORVANE_ASSET_DIR) / relative;
}

} // namespace tv
