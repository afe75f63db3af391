/*
 * Keeps 32 layer names and a 32-row bit matrix in which bit b of row a says whether layers a and b
 * collide. Name lookups turn text into an index, and GetMask combines those indices into a mask.
 * The collision methods use indices alone, so renaming a layer leaves its collisions as they were.
 */
#include "platform/core/Layers.h"

#include "platform/core/Log.h"

namespace tv {

Layers::Layers() {
    names_[kDefault] = "Default";
    names_[kTransparentFX] = "TransparentFX";
    names_[kIgnoreRaycast] = "Ignore Raycast";
    names_[kWater] = "Water";
    names_[kUI] = "UI";
    names_[kIgnoreWheelCast] = "Ignore Wheel Cast";
    names_[kDetachablePart] = "Detachable Part";
    names_[kScenery] = "Scenery";
    names_[kWalls] = "Walls";
    matrix_.fill(0xFFFFFFFFu);
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so without this check an empty name would match one of
    // them.
    if (name.empty()) return -1;
    // If two layers share a name, the lowest index wins.
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return names_[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) {
        Log::error("Layers.SetName: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    names_[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l < 0) {
            Log::error("Layers.GetMask: unknown layer '" + std::string(n) + "'");
            continue;
        }
        // "Water" (4) and "UI" (5) give 0x10 | 0x20 = 0x30.
        mask |= 1u << l;
    }
    return mask;
}

bool Layers::Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (matrix_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void Layers::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    // Applied to both (a, b) and (b, a) to keep the matrix symmetric, so Collides may take its
    // layers in either order.
    auto set = [&](int x, int y) {
        auto& row = matrix_[static_cast<std::size_t>(x)];
        row = collide ? (row | (1u << y)) : (row & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

std::uint32_t Layers::CollisionMask(int layer) const {
    if (layer < 0 || layer >= kCount) return 0;
    return matrix_[static_cast<std::size_t>(layer)];
}

} // namespace tv
