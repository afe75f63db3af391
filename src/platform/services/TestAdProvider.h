#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineModule.h"

namespace tv {

/// The advert network's kinds of failure and of a show's end, named as its callbacks name them.
enum class AdInitError { Internal, InvalidArgument };
enum class AdLoadError { NotInitialized, NoFill, Internal };
enum class AdShowError { NotInitialized, NotReady, AlreadyShowing, Internal };
enum class AdCompletion { Completed, Skipped };
std::string_view AdErrorName(AdInitError error);
std::string_view AdErrorName(AdLoadError error);
std::string_view AdErrorName(AdShowError error);
std::string_view AdCompletionName(AdCompletion completion);

/// What a caller of the advert network hears back; every callback comes on the main thread at
/// the start of a later frame, never inside the call that caused it.
class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(AdInitError error, const std::string& message) {}
    virtual void OnAdLoaded(const std::string& unit) {}
    virtual void OnAdFailedToLoad(const std::string& unit, AdLoadError error, const std::string& message) {}
    virtual void OnShowFailure(const std::string& unit, AdShowError error, const std::string& message) {}
    virtual void OnShowStart(const std::string& unit) {}
    virtual void OnShowClick(const std::string& unit) {}
    virtual void OnShowComplete(const std::string& unit, AdCompletion completion) {}
};

/// Failures to inject: the first `init` initialisations, the first `load` loads and the first
/// `show` shows fail (-1: every one).
struct AdFailures {
    int init = 0;
    int load = 0;
    int show = 0;
};

/// The rewarded-advert network in test mode: initialising takes half a second, a load one
/// second, and a shown advert plays for five seconds with a close control. Closing it early
/// skips it; playing to the end completes it. A shown advert is used up (load another), a
/// show of an unloaded unit or while one plays is refused, and injected failures come back
/// as the network's own errors. Every call and callback is kept in `events()` in order.
class TestAdProvider : public EngineModule {
public:
    static constexpr double kInitSeconds = 0.5;
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kAdSeconds = 5.0;

    /// `clock`: real seconds (the engine's frame clock headless, so runs repeat).
    explicit TestAdProvider(std::function<double()> clock, AdFailures failures = {});

    void Initialize(const std::string& gameId, bool testMode, AdListener* listener);
    void Load(const std::string& unit, AdListener* listener);
    void Show(const std::string& unit, AdListener* listener);

    /// The advert's close control: before its end, a skip. Nothing while none plays.
    void Close();
    /// Presses the close control by itself this many seconds into every advert (headless
    /// runs that skip); negative: never.
    double closeAfter = -1;
    /// Drops every callback still due to `listener` (call it before the listener goes).
    void Forget(const AdListener* listener);

    bool initialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    bool showing() const { return showing_; }
    const std::string& showingUnit() const { return showingUnit_; }
    /// Seconds of the advert still to play, 0..kAdSeconds (0 while none plays).
    double secondsLeft() const;
    /// "initialize", "load rewarded", "loaded rewarded", "show rewarded", "start rewarded",
    /// "completed rewarded", "skipped rewarded", "init failed INTERNAL_ERROR", ...
    const std::vector<std::string>& events() const { return events_; }

    void BeginFrameUpdate(Engine& engine) override;

private:
    struct Due {
        double at;
        AdListener* listener; ///< null once forgotten
        std::function<void(AdListener*)> happen; ///< the network's change, then the callback
    };
    void Later(double delay, AdListener* listener, std::function<void(AdListener*)> happen);
    void EndShow(AdCompletion completion);
    static bool Fails(int& left);

    std::function<double()> clock_;
    AdFailures failures_;
    bool initialized_ = false;
    bool testMode_ = true;
    std::vector<std::string> loaded_;
    bool showing_ = false;
    std::string showingUnit_;
    AdListener* showListener_ = nullptr;
    double showStarted_ = 0;
    std::vector<Due> due_;
    std::vector<Due> delivering_;
    std::vector<std::string> events_;
};

} // namespace tv
