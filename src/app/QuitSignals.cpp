#include "app/QuitSignals.h"

#include <atomic>
#include <csignal>

namespace tv {

namespace {

// The one thing a signal handler may touch: a lock-free flag.
std::atomic<bool> g_quit{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int sig) {
    if (g_quit.exchange(true)) {
        // Asked twice: the loop has not come round; end now, as the default would.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

} // namespace

void QuitSignals::Install() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignals::Requested() { return g_quit.load(); }

} // namespace tv
