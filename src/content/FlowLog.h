#pragma once

#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/EngineModule.h"
#include "platform/prefs/PrefValue.h"

namespace tv {

class Engine;

/// The run's flow as JSON lines, each with "event" and "frame": "scene" at each activation
/// (index, name, time scale, paused), "pref" at every preference write, "progress" at each
/// change of a background load, "step" per ui-script step, and "end" last (the scene, time
/// scale, pause and every stored preference of the game).
class FlowLog : public EngineModule {
public:
    /// Opens `file` for writing and watches the engine's preferences; `ok()` tells whether
    /// the file could be opened.
    FlowLog(Engine& engine, const std::string& file);
    ~FlowLog() override;
    FlowLog(const FlowLog&) = delete;
    FlowLog& operator=(const FlowLog&) = delete;
    bool ok() const { return out_.good(); }

    void SceneLoaded(Engine& engine) override;
    void EndRender(Engine& engine) override;
    /// A ui-script step finished (ok) or gave up.
    void Step(std::size_t index, const nlohmann::json& step, bool ok, std::string_view note);
    /// The closing line; written once.
    void End();

private:
    void Write(nlohmann::json line);
    void Pref(std::string_view key, const PrefValue& value);

    Engine& engine_;
    std::ofstream out_;
    float lastProgress_ = -1.f;
    bool ended_ = false;
    /// The graphics state after the last frame drawn.
    nlohmann::json render_;
};

} // namespace tv
