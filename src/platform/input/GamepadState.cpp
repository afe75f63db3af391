/*
 * Stores raw control values and shapes them only when they are read. Set cleans and clamps into
 * values_, while Read and ReadStick work out the dead zone afresh on each call. A single stick
 * axis is read through its whole stick, since the dead zone depends on the length of both axes
 * together. Names are resolved through a main table first and then a table of aliases.
 */
#include "platform/input/GamepadState.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

struct NamedControl {
    std::string_view name;
    GamepadState::Control control;
};

using C = GamepadState::Control;
// ControlName searches this table alone, so "cross" resolves to a control whose name comes back as
// "buttonSouth".
constexpr NamedControl kControls[] = {
    {"buttonSouth", C::ButtonSouth}, {"buttonEast", C::ButtonEast},
    {"buttonWest", C::ButtonWest}, {"buttonNorth", C::ButtonNorth},
    {"leftShoulder", C::LeftShoulder}, {"rightShoulder", C::RightShoulder},
    {"start", C::Start}, {"select", C::Select},
    {"leftStickPress", C::LeftStickPress}, {"rightStickPress", C::RightStickPress},
    {"dpad/up", C::DpadUp}, {"dpad/down", C::DpadDown},
    {"dpad/left", C::DpadLeft}, {"dpad/right", C::DpadRight},
    {"leftTrigger", C::LeftTrigger}, {"rightTrigger", C::RightTrigger},
    {"leftStick/x", C::LeftStickX}, {"leftStick/y", C::LeftStickY},
    {"rightStick/x", C::RightStickX}, {"rightStick/y", C::RightStickY},
};
// Face buttons are also known by the letters and symbols printed on common pads.
constexpr NamedControl kAliases[] = {
    {"a", C::ButtonSouth}, {"cross", C::ButtonSouth},
    {"b", C::ButtonEast}, {"circle", C::ButtonEast},
    {"x", C::ButtonWest}, {"square", C::ButtonWest},
    {"y", C::ButtonNorth}, {"triangle", C::ButtonNorth},
};

Vector2 Deadzoned(Vector2 v) {
    // Rescales the length and keeps the direction: (0.3, 0.4) has length 0.5, which becomes 0.375
    // / 0.8 = 0.469, giving about (0.281, 0.375). The early return also keeps a zero length out of
    // the division.
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < GamepadState::kStickDeadzoneMin) return {0.f, 0.f};
    const float scaled = std::min(1.f, (len - GamepadState::kStickDeadzoneMin) /
                                           (GamepadState::kStickDeadzoneMax - GamepadState::kStickDeadzoneMin));
    return v * (scaled / len);
}

} // namespace

std::optional<GamepadState::Control> GamepadState::ControlFromName(std::string_view name) {
    for (const auto& c : kControls)
        if (c.name == name) return c.control;
    for (const auto& c : kAliases)
        if (c.name == name) return c.control;
    return std::nullopt;
}

std::optional<GamepadState::Stick> GamepadState::StickFromName(std::string_view name) {
    if (name == "leftStick") return Stick::LeftStick;
    if (name == "rightStick") return Stick::RightStick;
    if (name == "dpad") return Stick::Dpad;
    return std::nullopt;
}

std::string_view GamepadState::ControlName(Control c) {
    for (const auto& n : kControls)
        if (n.control == c) return n.name;
    return "?";
}

bool GamepadState::IsStickAxis(Control c) {
    return c == C::LeftStickX || c == C::LeftStickY || c == C::RightStickX || c == C::RightStickY;
}

void GamepadState::Set(Control c, float value) {
    // std::clamp would let NaN through, and an infinite value counts as rest, not as full
    // deflection.
    if (!std::isfinite(value)) value = 0.f;
    const float lo = IsStickAxis(c) ? -1.f : 0.f;
    values_[static_cast<std::size_t>(c)] = std::clamp(value, lo, 1.f);
}

void GamepadState::Reset() { values_.fill(0.f); }

float GamepadState::Read(Control c) const {
    switch (c) {
    case C::LeftStickX: return ReadStick(Stick::LeftStick).x;
    case C::LeftStickY: return ReadStick(Stick::LeftStick).y;
    case C::RightStickX: return ReadStick(Stick::RightStick).x;
    case C::RightStickY: return ReadStick(Stick::RightStick).y;
    default: return ReadRaw(c);
    }
}

Vector2 GamepadState::ReadStick(Stick s) const {
    switch (s) {
    case Stick::LeftStick: return Deadzoned({ReadRaw(C::LeftStickX), ReadRaw(C::LeftStickY)});
    case Stick::RightStick: return Deadzoned({ReadRaw(C::RightStickX), ReadRaw(C::RightStickY)});
    case Stick::Dpad:
        // Opposite directions cancel to 0. A diagonal is not normalised, so right and up together
        // give (1, 1).
        return {ReadRaw(C::DpadRight) - ReadRaw(C::DpadLeft), ReadRaw(C::DpadUp) - ReadRaw(C::DpadDown)};
    }
    return {0.f, 0.f};
}

} // namespace tv
