#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/SceneCatalog.h"
#include "platform/audio/AudioClipBank.h"
#include "platform/audio/ClipSynth.h"
#include "platform/input/Input.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineModule.h"
#include "platform/ui/Button.h"

namespace tv {

/// The game's real scenes in an engine with in-memory preferences, driven frame by frame at
/// 60 frames a second; every activation is recorded.
struct FrontDoorRig {
    static constexpr double kFrame = 1.0 / 60.0;
    /// Runs queued actions inside the next frame, where a player's clicks happen.
    struct Hands : EngineModule {
        std::vector<std::function<void()>> todo;
        void BeginFrameUpdate(Engine&) override {
            auto now = std::move(todo);
            todo.clear();
            for (auto& f : now) f();
        }
    };
    Engine engine;
    Hands* hands = nullptr;
    std::vector<std::string> loaded;

    FrontDoorRig() {
        auto h = std::make_unique<Hands>();
        hands = h.get();
        engine.AddModule(std::move(h));
        // As at start-up: the game's sounds exist before any scene asks for them.
        auto clips = std::make_unique<AudioClipBank>();
        ClipSynth::AddAll(*clips);
        engine.AddModule(std::move(clips));
        SceneCatalog::RegisterAll(engine);
        // Each frame opens with fresh key edges, as the window's input does.
        Input::Of(engine).SetFrameSource([](Input& in) { in.BeginFrame(); });
        engine.AddSceneLoadedListener([this](const ActiveScene& s) { loaded.push_back(s.name); });
    }
    void Load(int index) { engine.LoadScene(index); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Runs frames until the scene `name` is active; false after `limit` seconds.
    bool Until(const std::string& name, double limit = 30.0) {
        for (int i = 0; i < static_cast<int>(limit * 60.0); ++i) {
            if (engine.activeScene().name == name) return true;
            engine.RunFrame(kFrame);
        }
        return engine.activeScene().name == name;
    }
    GameObject* Find(const std::string& path) { return engine.Find(path); }
    /// Clicks the button at `path` inside the next frame, as a player would, and runs that
    /// frame. False when it is absent, hidden or not interactable.
    bool Click(const std::string& path) {
        GameObject* go = engine.Find(path);
        auto button = go ? go->GetComponent<Button>() : nullptr;
        if (!button || !button->IsInteractable()) return false;
        Ref<Button> target = button;
        hands->todo.push_back([target] {
            if (Button* b = target.get()) b->Click();
        });
        Frames(1);
        return true;
    }
    /// Runs `f` inside the next frame.
    void InFrame(std::function<void()> f) {
        hands->todo.push_back(std::move(f));
        Frames(1);
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : loaded) n += s == name;
        return n;
    }
};

} // namespace tv
