#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

extern char** environ;

namespace tv {

std::optional<std::string> LinkOpener::Problem(const std::string& url) {
    std::string scheme;
    const auto colon = url.find(':');
    if (colon != std::string::npos) scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return "not an http or https link";
    if (url.compare(colon, 3, "://") != 0 || url.size() == colon + 3) return "no host after the scheme";
    // A link is one word: spaces and control characters belong to no web address.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        return "spaces or control characters in the link";
    if (url.size() > 2048) return "longer than 2048 characters";
    return std::nullopt;
}

bool LinkOpener::Open(const std::string& url) {
    if (const auto problem = Problem(url)) {
        Log::error("open link \"" + url + "\": " + *problem + "; not opened");
        return false;
    }
    if (program_.empty()) {
        opened_.push_back(url);
        return true;
    }
    std::string program = program_;
    std::string link = url;
    // The checked link starts with its scheme, so the handler can never take it for an option.
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = -1;
    if (const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        Log::error("open link \"" + url + "\": cannot start " + program_ + " (error " + std::to_string(error) + ")");
        return false;
    }
    running_.push_back(pid);
    opened_.push_back(url);
    Log::info("open link: " + url + " with " + program_);
    return true;
}

void LinkOpener::Reap() {
    std::erase_if(running_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// A handler that still runs (one that became the browser) is left to the system to collect.
LinkOpener::~LinkOpener() { Reap(); }

} // namespace tv
