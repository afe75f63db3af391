/*
 * Plays a UiScript against the running game, finishing at most one step per frame.
 * BeginFrameUpdate takes the current step through its stages: wait for the scene, wait the given
 * seconds, Act, then Check until the expectation holds. A stage that isn't ready leaves its reason
 * in lastWhy_ and returns, so the next frame tries again until the step's timeout. Finish records
 * the result and either moves next_ on with the per-step state reset or marks the run as failed.
 */
#include "content/UiScriptRunner.h"

#include <cmath>
#include <vector>

#include "content/FlowLog.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "shell/LongPrefs.h"

namespace tv {

namespace {

/// Finger id of scripted presses, apart from the mouse (0) and the first touches.
constexpr int kScriptFinger = 9;

// Accepts the scene's name, its build index as text or its path: "2" fits build index 2 and also a
// scene called 2.
bool SceneMatches(const Engine& engine, const std::string& scene) {
    const ActiveScene& s = engine.activeScene();
    return scene == s.name || scene == std::to_string(s.buildIndex) || (!s.path.empty() && scene == s.path);
}

EventSystem* Events(Engine& engine) {
    auto events = engine.FindObjectOfType<EventSystem>();
    return events && events->isActiveAndEnabled() ? events.get() : nullptr;
}

bool Within(const GameObject* go, const GameObject& root) {
    for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

std::string Describe(const nlohmann::json& step) { return step.dump(); }

} // namespace

UiScriptRunner::UiScriptRunner(UiScript script, FlowLog* flowLog, bool quitWhenDone,
                               std::optional<Vector2> headlessScreen)
    : script_(std::move(script)), flowLog_(flowLog), quitWhenDone_(quitWhenDone), headlessScreen_(headlessScreen) {}

// Gives the recorded failure, an empty text when the script is done, or else the pending step with
// the last reason it was held up.
std::string UiScriptRunner::Problem() const {
    if (failed_) return failure_;
    if (done()) return {};
    const auto& step = script_.steps[next_];
    return script_.file + ": step " + std::to_string(next_) + " " + Describe(step.source) + " still pending" +
           (lastWhy_.empty() ? "" : " (" + lastWhy_ + ")");
}

void UiScriptRunner::Finish(Engine& engine, bool ok, const std::string& why) {
    const auto& step = script_.steps[next_];
    // Logged before next_ moves, so index and source still belong to the step that ended.
    if (flowLog_) flowLog_->Step(next_, step.source, ok, why);
    if (!ok) {
        failed_ = true;
        failure_ = script_.file + ": step " + std::to_string(next_) + " " + Describe(step.source) + " gave up after " +
                   std::to_string(static_cast<int>(step.timeout)) + " s: " + why;
        Log::error("ui-script: " + failure_);
        engine.RequestQuit();
        return;
    }
    Log::info("ui-script: step " + std::to_string(next_) + " done");
    ++next_;
    stepStart_ = sceneSince_ = -1.0;
    acted_ = false;
    lastWhy_.clear();
    if (done() && quitWhenDone_) engine.RequestQuit();
}

void UiScriptRunner::BeginFrameUpdate(Engine& engine) {
    // Lets go of the key pressed in an earlier frame. This stands before the early return below,
    // so a key pressed by the last step is released too.
    if (releaseKey_) {
        Input::Of(engine).FeedKey(*releaseKey_, false);
        releaseKey_.reset();
    }
    if (failed_ || done()) return;
    if (headlessScreen_)
        for (const auto& canvas : engine.FindObjectsOfType<Canvas>(true))
            if (canvas->screenSize() != *headlessScreen_) canvas->SetScreenSize(*headlessScreen_);
    const double now = engine.time().unscaledTime;
    const UiScript::Step& step = script_.steps[next_];
    if (stepStart_ < 0.0) stepStart_ = now;
    // The timeout covers the whole step, its wait included: a wait of 40 with the default timeout
    // of 30 gives up during the wait.
    if (now - stepStart_ > step.timeout) {
        Finish(engine, false, lastWhy_.empty() ? "nothing happened" : lastWhy_);
        return;
    }
    if (!step.scene.empty() && !SceneMatches(engine, step.scene)) {
        lastWhy_ = "scene " + engine.activeScene().name + " is not " + step.scene;
        // Leaving the scene voids the wait so far; it starts from zero when the scene returns.
        sceneSince_ = -1.0;
        return;
    }
    if (sceneSince_ < 0.0) sceneSince_ = now;
    // A frame's worth of slack, so a wait of n frames is not lost to rounding.
    if (now - sceneSince_ + 1e-9 < step.wait) {
        lastWhy_ = "waiting";
        return;
    }
    // acted_ keeps a click or key from being repeated while its expectation is pending. An action
    // that could not be done leaves it false and is tried again next frame.
    if (!acted_) {
        const Outcome a = Act(engine, step);
        if (!a.ok) {
            lastWhy_ = a.why;
            return;
        }
        acted_ = true;
        // A click or key shows its effect in the frames that follow; check from the next one.
        if (step.action != UiScript::Action::None && step.expect.any()) return;
    }
    const Outcome c = Check(engine, step.expect);
    if (!c.ok) {
        lastWhy_ = c.why;
        return;
    }
    Finish(engine, true, {});
}

UiScriptRunner::Outcome UiScriptRunner::Act(Engine& engine, const UiScript::Step& step) {
    switch (step.action) {
    case UiScript::Action::None: return {true, {}};
    case UiScript::Action::Key: {
        const auto key = KeyFromControlName(step.target);
        Input::Of(engine).FeedKey(*key, true);
        // The key stays down until the next BeginFrameUpdate, so the frame in between can see it
        // pressed.
        releaseKey_ = key;
        return {true, {}};
    }
    case UiScript::Action::Tap: {
        EventSystem* events = Events(engine);
        if (!events) return {false, "no event system to tap"};
        events->PointerDown(kScriptFinger, step.point);
        events->PointerUp(kScriptFinger, step.point);
        return {true, {}};
    }
    case UiScript::Action::Click: {
        GameObject* go = engine.Find(step.target);
        if (!go) return {false, "no active object '" + step.target + "'"};
        auto button = go->GetComponent<Button>();
        auto rect = go->GetComponent<RectTransform>();
        if (!button || !rect) return {false, "'" + step.target + "' is not a button"};
        if (!button->IsInteractable()) return {false, "'" + step.target + "' is not interactable"};
        EventSystem* events = Events(engine);
        if (!events) return {false, "no event system to click through"};
        const Vector2 centre = rect->GetWorldRect().center();
        const std::vector<Graphic*> hits = events->RaycastAll(centre);
        // The first hit must be the button or something inside it, such as its label; anything
        // else counts as lying over it.
        if (hits.empty() || !Within(&hits.front()->gameObject(), *go))
            return {false, "'" + step.target + "' is covered at its centre"};
        bool clicked = false;
        // A temporary listener shows whether the button took the press. It captures a local by
        // reference, so it must not be called after this function returns.
        const auto id = button->onClick.AddListener([&clicked] { clicked = true; });
        events->PointerDown(kScriptFinger, centre);
        events->PointerUp(kScriptFinger, centre);
        // The click may have ended the button (a page switch); it is only asked while alive.
        if (auto alive = go->GetComponent<Button>()) alive->onClick.RemoveListener(id);
        if (!clicked) return {false, "'" + step.target + "' did not take the click"};
        return {true, {}};
    }
    }
    return {false, "unknown action"};
}

UiScriptRunner::Outcome UiScriptRunner::Check(Engine& engine, const UiScript::Expect& expect) const {
    if (!expect.scene.empty() && !SceneMatches(engine, expect.scene))
        return {false, "expected scene " + expect.scene + ", not " + engine.activeScene().name};
    const PreferenceStore& prefs = engine.prefs();
    for (const auto& [key, want] : expect.prefs.items()) {
        nlohmann::json have;
        // The default "\x01" marks a missing text, so an absent key does not pass for an expected
        // empty string. For numbers the script's spelling picks the getter: 5.0 reads a float and
        // 5 an int. A key absent under its own name may be held as a long, recognised by the
        // low-part suffix.
        if (want.is_string()) have = prefs.GetString(key, "\x01");
        else if (prefs.HasKey(key)) have = want.is_number_float() ? nlohmann::json(prefs.GetFloat(key)) : nlohmann::json(prefs.GetInt(key));
        else if (prefs.HasKey(key + std::string(LongPrefs::kLowSuffix))) have = LongPrefs::GetLong(prefs, key);
        // A stored float is rarely the exact decimal in the script: 0.1f widened to double is off
        // by about 1.5e-9, well within the tolerance. A number whose key was found nowhere leaves
        // have null, which does not match.
        const bool same = want.is_number() && have.is_number() ? std::abs(want.get<double>() - have.get<double>()) < 1e-6
                                                               : want == have;
        if (!same) return {false, "expected \"" + key + "\" " + want.dump() + ", found " + (have.is_null() ? "nothing" : have.dump())};
    }
    if (!expect.active.empty()) {
        GameObject* go = engine.Find(expect.active);
        if (!go || !go->activeInHierarchy()) return {false, "expected '" + expect.active + "' to be active"};
    }
    return {true, {}};
}

} // namespace tv
