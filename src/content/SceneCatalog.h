#pragma once

namespace tv {

class Engine;
struct ContentOptions;

/// Registers every scene of the game with the engine's scene registry, and the component
/// types their data may name.
class SceneCatalog {
public:
    static void RegisterAll(Engine& engine);
    static void RegisterAll(Engine& engine, const ContentOptions& options);
    /// Every component type that scene and template data may name.
    static void RegisterTypes(Engine& engine);
};

} // namespace tv
