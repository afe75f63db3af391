#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class Engine;

/// Build index, name and paths of a scene and the code that builds it.
struct SceneEntry {
    int buildIndex = -1;
    std::string name;
    /// Extra names the scene answers to ("Torvane/GAME").
    std::vector<std::string> paths;
    std::function<void(Engine&)> build;
};

/// Maps build index, name and path to a scene builder.
class SceneRegistry {
public:
    /// Adds an entry; a second entry with the same build index or name replaces the first.
    void Add(SceneEntry entry);
    const SceneEntry* Find(int buildIndex) const;
    /// By name or by any of the paths.
    const SceneEntry* Find(std::string_view nameOrPath) const;
    const std::vector<SceneEntry>& entries() const { return entries_; }

private:
    std::vector<SceneEntry> entries_;
};

/// A background scene load in progress. `progress` runs from 0 to 1; while
/// `allowSceneActivation` is false it stops at 0.9 and the old scene stays.
struct AsyncLoad {
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
};

/// The scene that is loaded now.
struct ActiveScene {
    int buildIndex = -1;
    std::string name;
    std::string path;
    bool isLoaded = false;
};

} // namespace tv
