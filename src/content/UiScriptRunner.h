#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "content/UiScript.h"
#include "platform/core/EngineModule.h"
#include "platform/input/KeyCode.h"

namespace tv {

class FlowLog;

/// Plays a UiScript inside the frame loop, headless or windowed: before each frame's
/// updates it works on the current step until that step has acted and its checks hold,
/// then moves on. Clicks press and release at the button's centre through the scene's
/// event system, so a hidden, covered or disabled button does not count; taps go through
/// the event system at the given pixel. A step that cannot finish within its timeout fails
/// the run. Waits and timeouts run on unscaled game time, so a paused game still moves on.
class UiScriptRunner : public EngineModule {
public:
    /// `headlessScreen`: without a window the canvases are laid out for this many pixels, so
    /// taps land where they would in a window of that size.
    UiScriptRunner(UiScript script, FlowLog* flowLog, bool quitWhenDone, std::optional<Vector2> headlessScreen);

    void BeginFrameUpdate(Engine& engine) override;

    bool done() const { return next_ >= script_.steps.size(); }
    bool failed() const { return failed_; }
    /// Why the run failed, or which step is still pending; empty when done.
    std::string Problem() const;

private:
    struct Outcome {
        bool ok = false;
        std::string why;
    };
    Outcome Act(Engine& engine, const UiScript::Step& step);
    Outcome Check(Engine& engine, const UiScript::Expect& expect) const;
    void Finish(Engine& engine, bool ok, const std::string& why);

    UiScript script_;
    FlowLog* flowLog_;
    bool quitWhenDone_;
    std::optional<Vector2> headlessScreen_;
    std::size_t next_ = 0;
    /// Unscaled time the current step became current, and once its scene was there.
    double stepStart_ = -1.0;
    double sceneSince_ = -1.0;
    bool acted_ = false;
    std::string lastWhy_;
    std::optional<KeyCode> releaseKey_;
    bool failed_ = false;
    std::string failure_;
};

} // namespace tv
