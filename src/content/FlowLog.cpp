/*
 * Records a run as text with one JSON object per line. Preference writes arrive through an
 * observer that the constructor installs; scene switches, load progress and steps arrive through
 * calls to the public methods, and all of them go out through Write. EndRender also keeps the
 * latest graphics state, which End puts into the closing line together with the stored
 * preferences, profile and achievements. The engine must outlive the log, since the destructor
 * still reads from it and removes the observer.
 */
#include "content/FlowLog.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/RendererFeature.h"
#include "platform/services/GameServices.h"
#include "race/PauseSelector.h"
#include "shell/AppSettings.h"
#include "shell/LongPrefs.h"
#include "shell/PrefKeys.h"

namespace tv {

namespace {

// The last line takes whatever is neither an integer nor a float to be a string; std::get throws
// on another alternative, so a new preference type needs its own branch here.
nlohmann::json ValueJson(const PrefValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* f = std::get_if<float>(&v)) return *f;
    return std::get<std::string>(v);
}

/// Every preference of the game that a flow reads, as stored now.
nlohmann::json StoredPrefs(const PreferenceStore& prefs) {
    using namespace prefkeys;
    nlohmann::json out = nlohmann::json::object();
    // A key that was never stored is left out, so the log tells an unset preference from one
    // stored with its default value.
    for (std::string_view key : {kScene, kGameType, kIsMultiplayer, kFramerate, kResolution, kShadows, kEffects,
                                 kPosteffects, kControlType, kPlayerCar})
        if (prefs.HasKey(key)) out[std::string(key)] = prefs.GetInt(key);
    if (prefs.HasKey(kAntialising)) out[std::string(kAntialising)] = prefs.GetFloat(kAntialising);
    for (std::string_view key : {kUserID, kUserName, kCurrentRaceID, kColorTrophyTruck, kColorTeshka})
        if (prefs.HasKey(key)) out[std::string(key)] = prefs.GetString(key);
    // A long is not stored under its bare name, so the key with the low part's suffix is tested
    // instead. The joined value is logged under the bare name.
    for (std::string_view key : {kSkinDeffault, kDanceDeffault, kRaceDeffault})
        if (prefs.HasKey(std::string(key) + std::string(LongPrefs::kLowSuffix)))
            out[std::string(key)] = LongPrefs::GetLong(prefs, key);
    return out;
}

/// The graphics state the settings reach, as it stands.
nlohmann::json RenderState(Engine& engine) {
    nlohmann::json out = nlohmann::json::object();
    // Without a render pipeline these fields are absent, while the ones further down are still
    // written with empty or false values.
    if (const auto* pipeline = engine.GetModule<RenderPipeline>()) {
        const RenderPipelineSettings& s = pipeline->settings();
        out["render_scale"] = s.renderScale;
        out["shadow_casting"] = s.shadowCasting;
        out["shadow_map"] = s.shadowMapSize;
        out["quality_level"] = s.qualityLevel;
        out["target_fps"] = s.targetFrameRate;
        out["frames_in_flight"] = s.maxQueuedFrames;
    }
    out["physics_step"] = engine.time().fixedDeltaTime;
    // The settings object and the things it refers to may each be missing, so every pointer below
    // is tested before use.
    const AppSettings* shell = AppSettings::Instance(engine).get();
    const Light* light = shell ? shell->light.get() : nullptr;
    // An empty string means there is no light to report, which differs from "none", a light with
    // its shadows off.
    out["light_shadows"] = !light ? "" : light->shadows == Light::Shadows::None ? "none"
                                      : light->shadows == Light::Shadows::Hard  ? "hard"
                                                                               : "soft";
    const Camera* camera = AppSettings::MainCamera(engine).get();
    // As with the light, an empty string means no camera and "none" a camera without antialiasing.
    if (!camera) out["aa"] = "";
    else if (camera->antialiasing == Camera::Antialiasing::None) out["aa"] = "none";
    else
        out["aa"] = camera->antialiasingQuality == Camera::AntialiasingQuality::High     ? "fxaa high"
                    : camera->antialiasingQuality == Camera::AntialiasingQuality::Medium ? "fxaa medium"
                                                                                         : "fxaa low";
    const PostProcess* post = shell ? shell->postProcess.get() : nullptr;
    // False covers both a missing post-process object and bloom turned off; blur and flare below
    // work the same way.
    out["bloom"] = post && post->bloom;
    const RendererFeature* blur = shell ? shell->blitFeature.get() : nullptr;
    out["blur"] = blur && blur->active;
    const GameObject* flare = shell ? shell->flare.get() : nullptr;
    out["flare"] = flare && flare->activeSelf();
    return out;
}

// Without game services the profile is a JSON null, not an object with empty fields.
nlohmann::json ProfileState(const GameServices* services) {
    if (!services) return nullptr;
    return {{"id", services->profile().Id()}, {"name", services->DisplayName()}, {"signed_in", services->signedIn()}};
}

// The result is an array in every case, empty without services, so a reader can loop over it
// without a null check.
nlohmann::json AchievementsState(const GameServices* services) {
    nlohmann::json out = nlohmann::json::array();
    if (services)
        for (const AchievementState& a : services->achievements())
            out.push_back({{"id", a.id}, {"progress", a.progress}, {"first_unlock", a.firstUnlock}});
    return out;
}

} // namespace

// An existing file is overwritten. If it cannot be opened, the error is logged once and no
// observer is installed; the other methods can still be called, as Write then drops their lines.
FlowLog::FlowLog(Engine& engine, const std::string& file) : engine_(engine), out_(file, std::ios::trunc) {
    if (!out_) {
        Log::error("--flow-log " + file + ": cannot be written");
        return;
    }
    // The observer holds a raw `this`, so it must be removed before the log goes away; the
    // destructor does that.
    engine_.prefs().SetWriteObserver([this](std::string_view key, const PrefValue& v) { Pref(key, v); });
}

// The closing line is written here if End has not been called before. The observer is then removed
// so that later preference writes do not call into a destroyed object.
FlowLog::~FlowLog() {
    End();
    engine_.prefs().SetWriteObserver(nullptr);
}

// dump() without an indent keeps each object on one line, as line breaks inside strings are
// escaped. The flush after each line keeps what was logged so far even if the process dies later.
void FlowLog::Write(nlohmann::json line) {
    if (!out_) return;
    out_ << line.dump() << '\n';
    out_.flush();
}

// Runs inside the preference write itself, so the line carries the frame in which the value was
// set.
void FlowLog::Pref(std::string_view key, const PrefValue& value) {
    Write({{"event", "pref"}, {"frame", engine_.time().frameCount}, {"key", key}, {"value", ValueJson(value)}});
}

// Reads the active scene, so it must be called once the new scene has become active. After a
// background load logged at 0.4 and 0.9, the lines written are progress 1.0 and then the scene.
void FlowLog::SceneLoaded(Engine& engine) {
    // The switch completes the background load that led here.
    if (lastProgress_ >= 0.f) {
        Write({{"event", "progress"}, {"frame", engine.time().frameCount}, {"value", 1.0}});
        // A negative value marks that no load is being reported, so the next switch without one
        // writes no progress line.
        lastProgress_ = -1.f;
    }
    const ActiveScene& s = engine.activeScene();
    Write({{"event", "scene"},
           {"frame", engine.time().frameCount},
           {"index", s.buildIndex},
           {"name", s.name},
           {"time_scale", engine.time().timeScale},
           {"paused", PauseSelector::isPaused(engine)}});
}

// The graphics state is taken before the early return below, so it is refreshed on every call,
// whether or not a load is running.
void FlowLog::EndRender(Engine& engine) {
    // The scene is gone by the time the run ends: its graphics state is kept as last drawn.
    render_ = RenderState(engine);
    const AsyncLoad* load = engine.backgroundLoad();
    // Progress is logged only when it changes: readings of 0.2, 0.2 and 0.5 give two lines. The
    // exact comparison works because lastProgress_ is a plain copy of an earlier reading.
    if (!load || load->progress == lastProgress_) return;
    lastProgress_ = load->progress;
    Write({{"event", "progress"}, {"frame", engine.time().frameCount}, {"value", load->progress}});
}

void FlowLog::Step(std::size_t index, const nlohmann::json& step, bool ok, std::string_view note) {
    nlohmann::json line{{"event", "step"}, {"frame", engine_.time().frameCount}, {"index", index},
                        {"step", step},    {"ok", ok}};
    // The "note" field is left out when there is nothing to say.
    if (!note.empty()) line["note"] = note;
    Write(std::move(line));
}

// The flag makes this safe to call more than once: an explicit call followed by the destructor
// writes a single closing line.
void FlowLog::End() {
    if (ended_) return;
    ended_ = true;
    const ActiveScene& s = engine_.activeScene();
    // If no frame was drawn, render_ is still null and the graphics state is read now instead.
    // Preferences are read back from the store at this point, so they show the final values, not
    // the history given by the "pref" lines.
    Write({{"event", "end"},
           {"frame", engine_.time().frameCount},
           {"scene", {{"index", s.buildIndex}, {"name", s.name}}},
           {"time_scale", engine_.time().timeScale},
           {"paused", PauseSelector::isPaused(engine_)},
           {"prefs", StoredPrefs(engine_.prefs())},
           {"render", render_.is_null() ? RenderState(engine_) : render_},
           {"profile", ProfileState(engine_.GetModule<GameServices>())},
           {"achievements", AchievementsState(engine_.GetModule<GameServices>())}});
}

} // namespace tv
