/*
 * Plays an advert network inside the process, on a clock the caller supplies, and notes each step
 * in an event list. Initialize, Load and Show queue their outcome through Later, and
 * BeginFrameUpdate delivers what is due, so a listener is not called from inside its own request.
 * The order is Initialize, Load, Show, each waiting for the one before to be delivered; every show
 * that starts uses up its load. A show ends through EndShow, from Close or from the frame update.
 */
#include "platform/services/TestAdProvider.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace tv {

std::string_view AdErrorName(AdInitError error) {
    switch (error) {
    case AdInitError::Internal: return "INTERNAL_ERROR";
    case AdInitError::InvalidArgument: return "INVALID_ARGUMENT";
    }
    return "UNKNOWN";
}

std::string_view AdErrorName(AdLoadError error) {
    switch (error) {
    case AdLoadError::NotInitialized: return "NOT_INITIALIZED";
    case AdLoadError::NoFill: return "NO_FILL";
    case AdLoadError::Internal: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view AdErrorName(AdShowError error) {
    switch (error) {
    case AdShowError::NotInitialized: return "NOT_INITIALIZED";
    case AdShowError::NotReady: return "NOT_READY";
    case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
    case AdShowError::Internal: return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

std::string_view AdCompletionName(AdCompletion completion) {
    return completion == AdCompletion::Completed ? "COMPLETED" : "SKIPPED";
}

TestAdProvider::TestAdProvider(std::function<double()> clock, AdFailures failures)
    : clock_(std::move(clock)), failures_(failures) {}

// Spends one planned failure from the caller's counter. 2 fails twice and then succeeds, 0 does
// not fail, and a negative count fails every time because it is not counted down.
bool TestAdProvider::Fails(int& left) {
    if (left == 0) return false;
    if (left > 0) --left;
    return true;
}

// The listener is stored beside the action and passed in on delivery, not captured by it, so that
// Forget can blank it.
void TestAdProvider::Later(double delay, AdListener* listener, std::function<void(AdListener*)> happen) {
    due_.push_back({clock_() + delay, listener, std::move(happen)});
}

void TestAdProvider::Initialize(const std::string& gameId, bool testMode, AdListener* listener) {
    events_.push_back("initialize");
    testMode_ = testMode;
    // Refused before Fails is asked, so a missing game id uses up no planned failure.
    if (gameId.empty()) {
        Later(0, listener, [this](AdListener* to) {
            events_.push_back("init failed INVALID_ARGUMENT");
            if (to) to->OnInitializationFailed(AdInitError::InvalidArgument, "no game id");
        });
        return;
    }
    const bool fail = Fails(failures_.init);
    Later(kInitSeconds, listener, [this, fail](AdListener* to) {
        if (fail) {
            events_.push_back("init failed INTERNAL_ERROR");
            if (to) to->OnInitializationFailed(AdInitError::Internal, "the test network did not start");
            return;
        }
        // Set on delivery, not in the call: a Load made before then still fails with
        // NOT_INITIALIZED. This happens with a null listener too.
        initialized_ = true;
        events_.push_back("initialized");
        if (to) to->OnInitializationComplete();
    });
}

void TestAdProvider::Load(const std::string& unit, AdListener* listener) {
    events_.push_back("load " + unit);
    if (!initialized_) {
        Later(0, listener, [this, unit](AdListener* to) {
            events_.push_back("load failed " + unit + " NOT_INITIALIZED");
            if (to) to->OnAdFailedToLoad(unit, AdLoadError::NotInitialized, "the network is not initialised");
        });
        return;
    }
    // Decided at the call, so planned failures are spent in the order of the requests.
    const bool fail = Fails(failures_.load);
    Later(kLoadSeconds, listener, [this, unit, fail](AdListener* to) {
        if (fail) {
            events_.push_back("load failed " + unit + " NO_FILL");
            if (to) to->OnAdFailedToLoad(unit, AdLoadError::NoFill, "no advert to fill the unit");
            return;
        }
        // A unit is held once: two loads without a show between them still allow one show.
        if (std::find(loaded_.begin(), loaded_.end(), unit) == loaded_.end()) loaded_.push_back(unit);
        events_.push_back("loaded " + unit);
        if (to) to->OnAdLoaded(unit);
    });
}

void TestAdProvider::Show(const std::string& unit, AdListener* listener) {
    events_.push_back("show " + unit);
    // The queued action copies its values, since it runs after Show has returned.
    const auto refuse = [&](AdShowError error, std::string message) {
        Later(0, listener, [this, unit, error, message](AdListener* to) {
            events_.push_back("show failed " + unit + " " + std::string(AdErrorName(error)));
            if (to) to->OnShowFailure(unit, error, message);
        });
    };
    const auto loaded = std::find(loaded_.begin(), loaded_.end(), unit);
    if (!initialized_) return refuse(AdShowError::NotInitialized, "the network is not initialised");
    if (showing_) return refuse(AdShowError::AlreadyShowing, "an advert is already showing");
    if (loaded == loaded_.end()) return refuse(AdShowError::NotReady, "no advert of " + unit + " is loaded");
    // Asked last, so a show refused for another reason spends no planned failure. The unit stays
    // loaded after this one.
    if (Fails(failures_.show)) return refuse(AdShowError::Internal, "the test advert did not play");
    // Used up as it starts; the next show needs another load.
    loaded_.erase(loaded);
    // Set at once, ahead of the delivered start, so a second Show in the same frame is refused;
    // playing time also counts from here.
    showing_ = true;
    showingUnit_ = unit;
    showListener_ = listener;
    showStarted_ = clock_();
    Later(0, listener, [this, unit](AdListener* to) {
        events_.push_back("start " + unit);
        if (to) to->OnShowStart(unit);
    });
}

double TestAdProvider::secondsLeft() const {
    return showing_ ? std::clamp(kAdSeconds - (clock_() - showStarted_), 0.0, kAdSeconds) : 0.0;
}

void TestAdProvider::Close() {
    // Closing at exactly kAdSeconds counts as completed; with nothing showing, nothing happens.
    if (showing_) EndShow(clock_() - showStarted_ >= kAdSeconds ? AdCompletion::Completed : AdCompletion::Skipped);
}

void TestAdProvider::EndShow(AdCompletion completion) {
    // Copied before the fields are cleared, because another show may have filled them by the time
    // the action runs.
    const std::string unit = showingUnit_;
    AdListener* listener = showListener_;
    showing_ = false;
    showingUnit_.clear();
    showListener_ = nullptr;
    Later(0, listener, [this, unit, completion](AdListener* to) {
        events_.push_back((completion == AdCompletion::Completed ? "completed " : "skipped ") + unit);
        if (to) to->OnShowComplete(unit, completion);
    });
}

// The queues hold plain pointers, so a listener has to be forgotten before it is destroyed.
void TestAdProvider::Forget(const AdListener* listener) {
    // What was due still happens to the network; only the listener hears nothing of it.
    for (auto* list : {&due_, &delivering_})
        for (auto& due : *list)
            if (due.listener == listener) due.listener = nullptr;
    if (showListener_ == listener) showListener_ = nullptr;
}

void TestAdProvider::BeginFrameUpdate(Engine&) {
    // Read once for the whole pass. An end queued below reads the clock again, so on a running
    // clock it may fall just after `now` and wait for the next frame.
    const double now = clock_();
    if (showing_) {
        const double played = now - showStarted_;
        // A negative closeAfter lets the advert play out. One below kAdSeconds wins even when a
        // long frame jumps past both times, so the show still ends as skipped.
        if (closeAfter >= 0 && played >= closeAfter && closeAfter < kAdSeconds) EndShow(AdCompletion::Skipped);
        else if (played >= kAdSeconds) EndShow(AdCompletion::Completed);
    }
    // In the order they were made; a callback may add more, which wait for a later frame.
    delivering_.clear();
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->at <= now) {
            delivering_.push_back(std::move(*it));
            it = due_.erase(it);
        } else {
            ++it;
        }
    }
    // By index: a callback may forget a listener, which blanks what is still due to it.
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        // Moved out to run on its own, while the listener is read only at its turn, after earlier
        // callbacks had their chance to forget it.
        auto happen = std::move(delivering_[i].happen);
        happen(delivering_[i].listener);
    }
    delivering_.clear();
}

} // namespace tv
