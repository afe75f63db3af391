#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ObjectTemplate.h"

namespace tv {

class Engine;

/// The car templates (assets/cars/<name>.json). Each file describes the player's variant,
/// which carries the tags "Igrok" (root) and "IgrokMotor" (engine); the AI variant is the
/// same tree with those tags cleared.
class CarCatalog {
public:
    enum class Variant { Player, AI };

    /// Car names by "PlayerCar" index: 0 TrophyTruck, 1 Teshka.
    static constexpr std::string_view kCarNames[] = {"TrophyTruck", "Teshka"};
    /// -1 for an unknown name.
    static int IndexOf(std::string_view name);

    explicit CarCatalog(Engine& engine) : engine_(engine) {}
    /// Loads (once) and returns the template; logs the loader's error and returns null on a
    /// bad file.
    const ObjectTemplate* Get(std::string_view name, Variant variant);

private:
    Engine& engine_;
    std::map<std::string, std::optional<ObjectTemplate>> cache_;
};

} // namespace tv
