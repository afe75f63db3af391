/*
 * Turns each planned block into geometry and colliders. The planner decides what stands on the
 * block; the slab comes first, then buildings, then whatever its four edges call for, then trees
 * and fountain. Drawing and collision take separate paths: triangles are appended to shared chunk
 * meshes picked by ground position, while box colliders go on group objects left at the world
 * origin. Volumes go to a chunk's solids, and flat surfaces, kerb faces and windows to its ground
 * mesh. Ground positions are 2D throughout, their y being world z.
 */
#include "content/city/CityBlocks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city/CityBlockPlanner.h"
#include "content/city/CityBuildContext.h"
#include "content/city/CityColors.h"
#include "content/city/CityMeshKit.h"
#include "content/WorldProps.h"
#include "platform/core/GameObject.h"

namespace tv {

namespace {

// Width in metres of the kerb strip, laid just on sides that border a street.
constexpr float kKerbStone = 0.3f;
/// Lamps stand this far behind the kerb, metres.
constexpr float kLampSetback = 0.8f;

/// One face of a box: ground endpoints along it and the way it faces.
struct Face {
    // The outward direction is stored because a to b runs from the lower to the higher coordinate
    // on every face, so the order of the endpoints does not tell which side is outside.
    Vector2 a, b, out;
};

std::array<Face, 4> FacesOf(const Vector3& min, const Vector3& max) {
    return {Face{Vector2(min.x, min.z), Vector2(max.x, min.z), Vector2(0.f, -1.f)},
            Face{Vector2(min.x, max.z), Vector2(max.x, max.z), Vector2(0.f, 1.f)},
            Face{Vector2(min.x, min.z), Vector2(min.x, max.z), Vector2(-1.f, 0.f)},
            Face{Vector2(max.x, min.z), Vector2(max.x, max.z), Vector2(1.f, 0.f)}};
}

/// Ribbon windows, one band per storey on each face, a shop front at street level (houses
/// get two rows of windows instead).
void Windows(Mesh& m, const Vector3& min, const Vector3& max, bool houses, bool shops) {
    const float height = max.y - min.y;
    std::vector<Vector2> bands;  // heights above min.y
    if (houses) {
        // The limits keep some wall above the glass: at least 0.5 m over the first row and 0.8 m
        // over the second.
        if (height > 2.6f) bands.emplace_back(1.f, 2.1f);
        if (height > 5.4f) bands.emplace_back(3.6f, 4.6f);
    } else {
        if (shops) bands.emplace_back(0.6f, 3.2f);
        // Here f is a storey's floor, with glass from 0.9 to 2.3 m above it, and a band is added
        // while its top stays over 1 m below the roof. A 15 m building with shops gets 5.1 to 6.5,
        // 8.5 to 9.9 and 11.9 to 13.3; the next would end at 16.7, so the loop stops.
        for (float f = shops ? 4.2f : 0.8f; f + 2.3f < height - 1.f; f += 3.4f) bands.emplace_back(f + 0.9f, f + 2.3f);
    }
    for (const Face& face : FacesOf(min, max)) {
        const Vector2 d = face.b - face.a;
        const float len = glm::length(d);
        // With a metre of bare wall at each end, a shorter face would have under a metre of glass.
        // This also keeps a zero length out of the division below.
        if (len < 3.f) continue;
        const Vector2 u = d / len;
        // The 0.06 m offset holds the glass in front of the wall; in the same plane the two would
        // flicker.
        const Vector2 a = face.a + u * 1.f + face.out * 0.06f, b = face.b - u * 1.f + face.out * 0.06f;
        for (std::size_t i = 0; i < bands.size(); ++i) {
            // Relies on the shop band having been pushed first.
            const bool shopFront = shops && i == 0;
            CityMeshKit::Wall(m, a, b, min.y + bands[i].x, min.y + bands[i].y, face.out,
                              shopFront ? citycolor::kShopGlass : citycolor::kGlass);
        }
    }
}

/// The building's volumes go to the shadow-casting mesh `m`; its windows, flush with the
/// walls, to `flush`, which casts none (they would only double the shadow pass).
void Building(CityBuildContext& c, GameObject& colliders, Mesh& m, Mesh& flush, const CityBlockPlanner::Building& b) {
    // A pitched roof is what marks a house: it selects the house windows, drops the shop front and
    // gives the box under the roof a facade-coloured top.
    const bool houses = b.gableRise > 0.f;
    CityMeshKit::Box(m, b.min, b.max, b.facade, houses ? b.facade : citycolor::kRoofFlat);
    Windows(flush, b.min, b.max, houses, !houses);
    if (houses)
        CityMeshKit::GableRoof(m, Vector2(b.min.x, b.min.z), Vector2(b.max.x, b.max.z), b.max.y, b.gableRise,
                               citycolor::kRoofTiles, b.facade);
    if (b.hasTier) {
        CityMeshKit::Box(m, b.tierMin, b.tierMax, citycolor::Shade(b.facade, 0.92f), citycolor::kRoofFlat);
        // A tier starts above the street, so it has no shop front and its storeys count from its
        // own base.
        Windows(flush, b.tierMin, b.tierMax, false, false);
    }
    if (b.hasRoofUnit)
        CityMeshKit::Box(m, b.unitMin, b.unitMax, citycolor::kRoofUnit, citycolor::Shade(citycolor::kRoofUnit, 1.1f));
    // The single collider spans the main volume; roof, tier and plant room are drawn without one.
    c.Box(colliders, b.min, b.max);
}

/// Lamps along one side of a block that faces an avenue; arms reach out over the road.
void Lamps(CityBuildContext& c, GameObject& colliders, const CityPlan::Block& block, int side) {
    const CityMap::Area& a = block.area;
    const bool alongX = side == CityPlan::kSouth || side == CityPlan::kNorth;
    // Lamps keep 8 m from both corners, so a side shorter than 16 m gets none.
    const float lo = (alongX ? a.min.x : a.min.y) + 8.f, hi = (alongX ? a.max.x : a.max.y) - 8.f;
    if (hi < lo) return;
    const float fixed = side == CityPlan::kWest    ? a.min.x + kLampSetback
                        : side == CityPlan::kEast  ? a.max.x - kLampSetback
                        : side == CityPlan::kSouth ? a.min.y + kLampSetback
                                                   : a.max.y - kLampSetback;
    const Vector2 out = side == CityPlan::kWest    ? Vector2(-1.f, 0.f)
                        : side == CityPlan::kEast  ? Vector2(1.f, 0.f)
                        : side == CityPlan::kSouth ? Vector2(0.f, -1.f)
                                                   : Vector2(0.f, 1.f);
    // Rounding down means lamps stand at least the configured spacing apart, with one at each end.
    // On a 100 m side with spacing 30, the 84 m run gives floor(2.8) + 1 = 3 lamps, 42 m apart.
    // The lower bound of 1 avoids dividing by zero.
    const int count = static_cast<int>(std::floor((hi - lo) / std::max(c.map.lamps.spacing, 1.f))) + 1;
    const float step = count > 1 ? (hi - lo) / static_cast<float>(count - 1) : 0.f;
    const float y = c.map.kerbHeight, h = c.map.lamps.height;
    for (int i = 0; i < count; ++i) {
        // A lone lamp goes in the middle of the run instead of at its start.
        const float s = count > 1 ? lo + step * static_cast<float>(i) : 0.5f * (lo + hi);
        const Vector2 p = alongX ? Vector2(s, fixed) : Vector2(fixed, s);
        // Looked up for each lamp, since a long row can cross from one chunk into another.
        Mesh& m = c.chunks.Solids(p);
        CityMeshKit::Box(m, Vector3(p.x - 0.09f, y, p.y - 0.09f), Vector3(p.x + 0.09f, y + h, p.y + 0.09f),
                         citycolor::kLampPole, citycolor::kLampPole);
        // The pole stands 0.8 m behind the kerb, so the 1.7 m arm ends 0.9 m out over the road.
        const Vector2 tip = p + out * 1.7f;
        // The arm may point towards lower coordinates, so the corners are sorted before it is
        // given its width.
        const Vector2 lo2 = glm::min(p, tip) - Vector2(0.06f), hi2 = glm::max(p, tip) + Vector2(0.06f);
        CityMeshKit::Box(m, Vector3(lo2.x, y + h - 0.14f, lo2.y), Vector3(hi2.x, y + h, hi2.y), citycolor::kLampPole,
                         citycolor::kLampPole);
        const Vector2 head = p + out * 1.45f;
        CityMeshKit::Box(m, Vector3(head.x - 0.25f, y + h - 0.34f, head.y - 0.25f),
                         Vector3(head.x + 0.25f, y + h - 0.14f, head.y + 0.25f), citycolor::kLampHead,
                         citycolor::kLampPole);
        // Somewhat thicker than the drawn pole; the arm and head have no collider.
        c.Box(colliders, Vector3(p.x - 0.15f, y, p.y - 0.15f), Vector3(p.x + 0.15f, y + h, p.y + 0.15f));
    }
}

/// A parapet along a side of the block that drops into the canal.
void Railing(CityBuildContext& c, GameObject& colliders, const CityPlan::Block& block, int side) {
    const CityMap::Area& a = block.area;
    const float y = c.map.kerbHeight, t = 0.3f;
    Vector3 lo, hi;
    // The parapet stays inside the block's edge, 0.3 m thick and 1 m high. The default case is the
    // north side.
    switch (side) {
    case CityPlan::kWest: lo = Vector3(a.min.x, y, a.min.y); hi = Vector3(a.min.x + t, y + 1.f, a.max.y); break;
    case CityPlan::kEast: lo = Vector3(a.max.x - t, y, a.min.y); hi = Vector3(a.max.x, y + 1.f, a.max.y); break;
    case CityPlan::kSouth: lo = Vector3(a.min.x, y, a.min.y); hi = Vector3(a.max.x, y + 1.f, a.min.y + t); break;
    default: lo = Vector3(a.min.x, y, a.max.y - t); hi = Vector3(a.max.x, y + 1.f, a.max.y); break;
    }
    CityMeshKit::Box(c.chunks.Solids(Vector2(0.5f * (lo.x + hi.x), 0.5f * (lo.z + hi.z))), lo, hi, citycolor::kRailing,
                     citycolor::Shade(citycolor::kRailing, 1.2f));
    c.Box(colliders, lo, hi);
}

Color LotColor(CityMap::Fill fill) {
    switch (fill) {
    case CityMap::Fill::LowRise: return citycolor::kGrass;
    case CityMap::Fill::Plaza: return citycolor::kPlaza;
    case CityMap::Fill::Empty: return citycolor::Shade(citycolor::kAsphalt, 1.3f);
    default: return citycolor::kCourtyard;
    }
}

/// The slab: kerb stones along the streets, the sidewalk, the lot inside it, side by side
/// rather than stacked so nothing flickers from afar; and the kerb's face all round.
void Slab(CityBuildContext& c, const CityPlan::Block& block, const CityMap::Area& lot) {
    const CityMap::Area& a = block.area;
    const float y = c.map.kerbHeight;
    Mesh& m = c.chunks.Ground((a.min + a.max) * 0.5f);
    // Sides without a street get no stone, so there the sidewalk runs right to the block's edge.
    const auto stone = [&](int side) {
        return block.edges[static_cast<std::size_t>(side)] == CityPlan::Edge::Street ? kKerbStone : 0.f;
    };
    const CityMap::Area walk{a.min + Vector2(stone(CityPlan::kWest), stone(CityPlan::kSouth)),
                             a.max - Vector2(stone(CityPlan::kEast), stone(CityPlan::kNorth))};
    for (const CityMap::Area& r : CityPlan::Without(a, walk)) CityMeshKit::Flat(m, r.min, r.max, y, citycolor::kKerb);
    // On a small block the sidewalks can use up all the space and leave no lot; the whole inner
    // area is then paved as sidewalk.
    const bool hasLot = lot.max.x > lot.min.x && lot.max.y > lot.min.y;
    if (hasLot) {
        for (const CityMap::Area& r : CityPlan::Without(walk, lot)) CityMeshKit::Flat(m, r.min, r.max, y, citycolor::kSidewalk);
        CityMeshKit::Flat(m, lot.min, lot.max, y, LotColor(block.fill));
    } else {
        CityMeshKit::Flat(m, walk.min, walk.max, y, citycolor::kSidewalk);
    }
    const Vector2 sw = a.min, se(a.max.x, a.min.y), ne = a.max, nw(a.min.x, a.max.y);
    // The faces rise from street level, height 0, to the slab's top on all four sides, whether or
    // not a side has kerb stones.
    CityMeshKit::Wall(m, sw, nw, 0.f, y, Vector2(-1.f, 0.f), citycolor::kKerb);
    CityMeshKit::Wall(m, se, ne, 0.f, y, Vector2(1.f, 0.f), citycolor::kKerb);
    CityMeshKit::Wall(m, sw, se, 0.f, y, Vector2(0.f, -1.f), citycolor::kKerb);
    CityMeshKit::Wall(m, nw, ne, 0.f, y, Vector2(0.f, 1.f), citycolor::kKerb);
}

} // namespace

void CityBlocks::Build(CityBuildContext& c) {
    GameObject& blocks = c.Group("Blocks");
    for (const CityPlan::Block& block : c.plan.blocks) {
        const CityBlockPlanner::Content content = CityBlockPlanner::Plan(c.map, block);
        const std::string id = std::to_string(block.column) + "," + std::to_string(block.row);
        GameObject& slab = c.Group("Block " + id, &blocks.transform());
        // The box reaches 0.35 m below street level, and its top matches the drawn slab. It sits
        // on a scenery group because wheels roll on it; buildings and props use wall groups.
        c.Box(slab, Vector3(block.area.min.x, -0.35f, block.area.min.y),
              Vector3(block.area.max.x, c.map.kerbHeight, block.area.max.y));
        c.Surface(slab, 0, 1.f);
        Slab(c, block, content.lot);

        const Vector2 centre = (block.area.min + block.area.max) * 0.5f;
        if (!content.buildings.empty()) {
            GameObject& buildings = c.WallGroup("Buildings", &slab.transform());
            // Both meshes are picked by the block's centre, so a block's buildings share one chunk
            // even where they reach past its border.
            Mesh& m = c.chunks.Solids(centre);
            Mesh& flush = c.chunks.Ground(centre);
            for (const CityBlockPlanner::Building& b : content.buildings) Building(c, buildings, m, flush, b);
        }
        GameObject* props = nullptr;
        // Creates the group on first use, so a block without lamps, railings, trees or fountain
        // gets no empty object.
        const auto propsGroup = [&]() -> GameObject& {
            if (!props) props = &c.WallGroup("Props", &slab.transform());
            return *props;
        };
        for (int s = 0; s < 4; ++s) {
            const auto edge = block.edges[static_cast<std::size_t>(s)];
            // The side number indexes both edges and streetWidths. A minimum width of zero or less
            // turns lamps off altogether; otherwise the street must be at least that wide.
            if (edge == CityPlan::Edge::Street && c.map.lamps.minStreetWidth > 0.f &&
                block.streetWidths[static_cast<std::size_t>(s)] >= c.map.lamps.minStreetWidth)
                Lamps(c, propsGroup(), block, s);
            if (edge == CityPlan::Edge::Canal) Railing(c, propsGroup(), block, s);
        }
        for (const CityBlockPlanner::Tree& t : content.trees) c.Tree(propsGroup(), t.at, c.map.kerbHeight, t.scale);
        if (content.hasFountain) {
            CityMeshKit::Box(c.chunks.Solids(centre), content.fountainMin, content.fountainMax, citycolor::kFountain,
                             citycolor::kWater);
            c.Box(propsGroup(), content.fountainMin, content.fountainMax);
            // The middle of the basin's top face, in world coordinates as FountainSpray takes
            // them.
            const Vector3 top((content.fountainMin.x + content.fountainMax.x) * 0.5f, content.fountainMax.y,
                              (content.fountainMin.z + content.fountainMax.z) * 0.5f);
            WorldProps::FountainSpray(c.engine, propsGroup().transform(), top);
        }
    }
}

} // namespace tv
