/*
 * Keeps the key-driven axes and buttons in tables searched by name, and moves axis values
 * gradually instead of letting them jump with the key. The constructor fills the tables through
 * the public setters, so a later call with the same name replaces a default. Advance in the header
 * runs Ease once per axis, and Smoothed returns what the last step left.
 */
#include "platform/input/LegacyAxes.h"

#include <algorithm>

namespace tv {

LegacyAxes::LegacyAxes() {
    using K = KeyCode;
    SetAxis({"Horizontal", {K::LeftArrow, K::A}, {K::RightArrow, K::D}, 3.f, 3.f, true,
             GamepadState::Control::LeftStickX});
    SetAxis({"Vertical", {K::DownArrow, K::S}, {K::UpArrow, K::W}, 3.f, 3.f, true,
             GamepadState::Control::LeftStickY});
    SetButton({"Restart", {K::F5}});
    SetButton({"Reset Rotation", {K::F6}});
    SetButton({"Reset Position", {K::F7}});
    SetButton({"Submit", {K::Return}});
    SetButton({"Cancel", {K::Escape}});
    SetButton({"Jump", {K::Space}});
    SetButton({"Fire1", {K::LeftControl}});
}

void LegacyAxes::SetAxis(LegacyAxisDef def) {
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].name == def.name) {
            // The eased value at this index stays, so redefining an axis while it is held does not
            // make it jump.
            axes_[i] = std::move(def);
            return;
        }
    // Both vectors grow together because an axis and its value share one index.
    axes_.push_back(std::move(def));
    values_.push_back(0.f);
}

void LegacyAxes::SetButton(LegacyButtonDef def) {
    for (auto& b : buttons_)
        if (b.name == def.name) {
            b = std::move(def);
            return;
        }
    buttons_.push_back(std::move(def));
}

const LegacyAxisDef* LegacyAxes::FindAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const LegacyButtonDef* LegacyAxes::FindButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

float LegacyAxes::Smoothed(std::string_view name) const {
    for (std::size_t i = 0; i < axes_.size(); ++i)
        if (axes_[i].name == name) return values_[i];
    return 0.f;
}

void LegacyAxes::ResetValues() { std::fill(values_.begin(), values_.end(), 0.f); }

void LegacyAxes::Ease(std::size_t index, float target, double dt) {
    const LegacyAxisDef& def = axes_[index];
    float& v = values_[index];
    const auto step = static_cast<float>(dt);
    if (target != 0.f) {
        // With sensitivity 3 and a 0.1 s step, an axis at -0.6 pushed towards +1 snaps to 0 and
        // reaches 0.3; without snap it would reach only -0.3.
        if (def.snap && v * target < 0.f) v = 0.f;
        v = target > 0.f ? std::min(target, v + def.sensitivity * step) : std::max(target, v - def.sensitivity * step);
    } else if (v > 0.f) {
        v = std::max(0.f, v - def.gravity * step);
    } else if (v < 0.f) {
        v = std::min(0.f, v + def.gravity * step);
    }
}

} // namespace tv
