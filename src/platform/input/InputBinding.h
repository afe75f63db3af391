#pragma once

#include <string>

namespace tv {

/// One binding of an action map as the asset writes it. A composite binding (a 2D vector
/// from four keys, a 1D axis from two) is followed by its parts, which carry the part name
/// ("up", "down", "left", "right", "negative", "positive") in `name`.
struct InputBinding {
    std::string name;
    std::string id;
    /// Control path ("<Gamepad>/leftStick"), or the composite's kind ("2DVector", "1DAxis").
    std::string path;
    std::string interactions;
    std::string processors;
    /// Control schemes the binding belongs to, ';'-separated; empty = all.
    std::string groups;
    /// Name of the action in the same map.
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;
};

} // namespace tv
