#pragma once

namespace tv {

class Engine;

/// Registers every scene of the game with the engine's scene registry, and the component
/// types their data may name.
class SceneCatalog {
public:
    static void RegisterAll(Engine& engine);
};

} // namespace tv
