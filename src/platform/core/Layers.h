#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tv {

/// The 32 named layers and the layer collision matrix.
class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;
    static constexpr int kIgnoreWheelCast = 8;
    static constexpr int kDetachablePart = 9;
    /// The static world that is driven on (streets, sidewalks, ramps, bridges): what hides
    /// one car's view of its target.
    static constexpr int kScenery = 10;
    /// The static world that is not driven on (building walls, boundary walls, parapets,
    /// barriers, poles, trees): bodies collide with it, a car's wheel casts do not see it, so
    /// a car pushed against it stays on the ground. It hides a target like the scenery.
    static constexpr int kWalls = 11;

    Layers();
    /// -1 for an unknown name.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    /// Mask of the named layers; unknown names are logged and skipped.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    /// Bit mask of the layers that `layer` collides with.
    std::uint32_t CollisionMask(int layer) const;

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> matrix_{};
};

/// Every layer; the default mask of queries.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
/// Queries skip "Ignore Raycast" unless it is named in the mask.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << Layers::kIgnoreRaycast);

} // namespace tv
