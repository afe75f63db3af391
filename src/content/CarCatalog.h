#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ObjectTemplate.h"

namespace tv {

class Engine;

/// The car templates (assets/cars/<name>.json). Each file describes the player's variant,
/// which carries the tags "Igrok" (root) and "IgrokMotor" (engine); the AI variant is the
/// same tree with those tags cleared. Parts a car repeats (its wheels) are shared blocks of
/// the file (see TemplateBlocks), expanded before anything else reads the tree.
class CarCatalog {
public:
    enum class Variant { Player, AI };

    /// Car names by "PlayerCar" index: 0 TrophyTruck, 1 Teshka.
    static constexpr std::string_view kCarNames[] = {"TrophyTruck", "Teshka"};
    /// -1 for an unknown name.
    static int IndexOf(std::string_view name);
    /// Cars for test drives only (the proving ground, free ride): never a "PlayerCar" index.
    static constexpr std::string_view kTestCarNames[] = {"Hover", "Bike"};
    static bool IsTestCar(std::string_view name);

    explicit CarCatalog(Engine& engine) : engine_(engine) {}
    /// Loads (once) and returns the template; logs the loader's error and returns null on a
    /// bad file. A `kit` names assets/cars/kits/<kit>.json ("a+b" applies a, then b): its
    /// "components" and "children" are added to the car's root and its "set" entries
    /// override fields of root components — what a scene's role asks of a car (the input
    /// relay and look pivot of a player's car, an AI driver, a lap tracker).
    const ObjectTemplate* Get(std::string_view name, Variant variant, std::string_view kit = {});
    /// The same template, shared, for holders that keep it beyond this catalog.
    std::shared_ptr<const ObjectTemplate> Share(std::string_view name, Variant variant, std::string_view kit = {});

    /// Applies one kit to the car's root: its "components" and "children" are appended, and
    /// each entry of "set" ({"type": T, field: value, ...}) overrides fields of the root's
    /// first component of type T, or with "all": true of every component of type T in the
    /// car (all four suspensions, say). False (with `error` naming the kit file and JSON path) when
    /// the kit is not of that form.
    static bool AddKit(nlohmann::json& car, const nlohmann::json& kit, const std::string& source, std::string& error);

private:
    Engine& engine_;
    std::map<std::string, std::shared_ptr<const ObjectTemplate>> cache_;
};

} // namespace tv
