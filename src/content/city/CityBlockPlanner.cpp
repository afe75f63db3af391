/*
 * Plans what stands on one city block, as plain boxes and tree positions, without creating scene
 * objects. Plan insets the block's edges to get the lot, then leaves it empty, hands it to Plaza,
 * or lines it with buildings through Builder, whose Row cuts a side into plots and whose Add
 * shapes each one. A single generator, seeded from the style's seed and the block's column and
 * row, feeds every random choice, so a block's plan does not depend on the others. Adding,
 * removing or reordering a draw changes whatever is drawn after it in that block.
 */
#include "content/city/CityBlockPlanner.h"

#include <algorithm>
#include <cmath>

#include "content/city/CityRandom.h"

namespace tv {

namespace {

/// Promenade left between the water and the buildings on a canal bank, metres.
constexpr float kQuay = 3.f;
/// Room left along the boundary wall, metres.
constexpr float kWallRoom = 1.f;
/// Minimum yard between the back rows of a block, metres.
constexpr float kYard = 6.f;

/// Building sizes for one block (the style's, or smaller houses on low-rise blocks).
struct Sizes {
    // Each pair is a range in metres: x is the least value, y the greatest.
    Vector2 frontage, depth, gap;
    float lowest, tallest;
    bool gables;
};

// Holds references only, so the style, sizes, generator and output list must outlive it.
struct Builder {
    const CityMap::BlockStyle& style;
    const Sizes& sizes;
    CityRandom& rng;
    float baseY;
    std::vector<CityBlockPlanner::Building>& out;

    float Height() {
        // Mostly mid-height with the odd tower: the cube of a uniform number leans low.
        const float u = rng.Unit();
        // With heights from 10 to 60, u = 0 gives 17.5, u = 0.5 about 22.8 and u = 1 the full 60.
        return sizes.lowest + (sizes.tallest - sizes.lowest) * (0.15f + 0.85f * u * u * u);
    }

    Color Facade() {
        // The fallback also keeps an empty palette from reaching the random index.
        if (style.palette.empty()) return Color{0.75f, 0.72f, 0.66f, 1.f};
        const Color& c = style.palette[static_cast<std::size_t>(rng.Index(static_cast<int>(style.palette.size())))];
        // Brightness varies per building; a channel of 0.95 times 1.1 would pass 1, hence the
        // caps.
        const float f = rng.Range(0.85f, 1.1f);
        return Color{std::min(1.f, c.r * f), std::min(1.f, c.g * f), std::min(1.f, c.b * f), 1.f};
    }

    // The corners are ground coordinates: the y of a Vector2 is world z. `lo` must be the smaller
    // corner on both axes.
    void Add(const Vector2& lo, const Vector2& hi) {
        CityBlockPlanner::Building b;
        const float h = Height();
        b.min = Vector3(lo.x, baseY, lo.y);
        b.max = Vector3(hi.x, baseY + h, hi.y);
        b.facade = Facade();
        const Vector2 size = hi - lo;
        if (sizes.gables) {
            // The cap keeps small houses from getting steep roofs: a 5 m short side allows a rise
            // of 2 m at most.
            b.gableRise = std::min(rng.Range(1.5f, 3.f), 0.4f * std::min(size.x, size.y));
        } else {
            // These follow the topmost flat surface, first the main body and then the tier if one
            // is added, so the roof unit lands on whichever is higher.
            float roof = b.max.y;
            Vector2 roofLo = lo, roofHi = hi;
            const float inset = rng.Range(0.15f, 0.3f) * std::min(size.x, size.y);
            // Only buildings above 30 m get a set-back tier, and only if more than 4 m of width
            // remains: a 20 m side with a 4 m inset leaves 12.
            if (h > 30.f && rng.Unit() < 0.55f && std::min(size.x, size.y) - 2.f * inset > 4.f) {
                b.hasTier = true;
                b.tierMin = Vector3(lo.x + inset, b.max.y, lo.y + inset);
                b.tierMax = Vector3(hi.x - inset, b.max.y + h * rng.Range(0.15f, 0.35f), hi.y - inset);
                roof = b.tierMax.y;
                roofLo = Vector2(b.tierMin.x, b.tierMin.z);
                roofHi = Vector2(b.tierMax.x, b.tierMax.z);
            }
            const Vector2 unit(rng.Range(2.f, 4.f), rng.Range(2.f, 4.f));
            // The extra 2 m leaves a 1 m margin on both sides and keeps the position ranges below
            // from inverting: a 3 m unit needs more than 5 m of roof.
            if (rng.Unit() < 0.5f && roofHi.x - roofLo.x > unit.x + 2.f && roofHi.y - roofLo.y > unit.y + 2.f) {
                b.hasRoofUnit = true;
                const Vector2 at(rng.Range(roofLo.x + 1.f, roofHi.x - 1.f - unit.x),
                                 rng.Range(roofLo.y + 1.f, roofHi.y - 1.f - unit.y));
                b.unitMin = Vector3(at.x, roof, at.y);
                b.unitMax = Vector3(at.x + unit.x, roof + rng.Range(1.5f, 2.5f), at.y + unit.y);
            }
        }
        out.push_back(b);
    }

    /// A row of buildings along one side: from `a` to `b` along `along` (0 = x, 1 = z), the
    /// fronts on the building line at `front`, reaching `depth` metres towards `inward` (+1/-1).
    void Row(int along, float a, float b, float front, float inward, float depth) {
        // `s` is the start of the next plot. A side shorter than the least frontage, or one where
        // `b` lies before `a`, gets no building.
        float s = a;
        const float fmin = sizes.frontage.x;
        while (b - s >= fmin) {
            float f = rng.Range(sizes.frontage.x, sizes.frontage.y);
            // With 20 m left, a least frontage of 9 and a draw of 14, the remaining 6 m could hold
            // no building, so this one takes all 20. It may therefore exceed the greatest
            // frontage.
            if (b - s - f < fmin) f = b - s;  // the last building takes what is left
            // Only the back varies; the front stays on the building line.
            const float d = depth * rng.Range(0.8f, 1.f);
            const float back = front + inward * d;
            // With `inward` at -1 the back has the smaller coordinate, and Add needs its corners
            // in order.
            const float z0 = std::min(front, back), z1 = std::max(front, back);
            if (along == 0) Add(Vector2(s, z0), Vector2(s + f, z1));
            else Add(Vector2(z0, s), Vector2(z1, s + f));
            s += f + rng.Range(sizes.gap.x, sizes.gap.y);
        }
    }
};

// Reads the lot from `out`, so Plan must set it first.
void Plaza(const CityMap& map, CityRandom& rng, CityBlockPlanner::Content& out) {
    const CityMap::Area& lot = out.lot;
    const Vector2 centre = (lot.min + lot.max) * 0.5f;
    const Vector2 size = lot.max - lot.min;
    if (size.x > 16.f && size.y > 16.f) {
        out.hasFountain = true;
        out.fountainMin = Vector3(centre.x - 3.5f, map.kerbHeight, centre.y - 3.5f);
        out.fountainMax = Vector3(centre.x + 3.5f, map.kerbHeight + 0.8f, centre.y + 3.5f);
    }
    constexpr float kSpacing = 16.f;
    // Trees stand on a grid from 5 m inside the lot: a 40 m width gives offsets 5 and 21, as 37
    // passes the limit of 35.
    for (float x = lot.min.x + 5.f; x <= lot.max.x - 5.f; x += kSpacing)
        for (float z = lot.min.y + 5.f; z <= lot.max.y - 5.f; z += kSpacing) {
            const Vector2 at(x, z);
            // Keeps the middle open, even on a plaza too small for the fountain.
            if (glm::length(at - centre) < 9.f) continue;
            out.trees.push_back({at, rng.Range(0.8f, 1.3f)});
        }
}

} // namespace

CityBlockPlanner::Content CityBlockPlanner::Plan(const CityMap& map, const CityPlan::Block& block) {
    Content out;
    const CityMap::BlockStyle& style = map.blocks;
    CityRandom rng(style.seed, static_cast<std::uint64_t>(block.column), static_cast<std::uint64_t>(block.row));

    // One inset per side, indexed by the same side constants as the block's edges.
    float inset[4] = {0.f, 0.f, 0.f, 0.f};
    for (int s = 0; s < 4; ++s) {
        switch (block.edges[static_cast<std::size_t>(s)]) {
        case CityPlan::Edge::Street: inset[s] = map.sidewalkWidth; break;
        case CityPlan::Edge::Canal: inset[s] = kQuay; break;
        case CityPlan::Edge::Boundary: inset[s] = CityPlan::kBoundaryThickness + kWallRoom; break;
        }
    }
    out.lot.min = block.area.min + Vector2(inset[CityPlan::kWest], inset[CityPlan::kSouth]);
    out.lot.max = block.area.max - Vector2(inset[CityPlan::kEast], inset[CityPlan::kNorth]);
    const Vector2 size = out.lot.max - out.lot.min;
    if (size.x < 4.f || size.y < 4.f) {
        // Insets can exceed a narrow block; clamping keeps the lot's size from going negative.
        out.lot.max = glm::max(out.lot.max, out.lot.min);
        return out;
    }
    if (block.fill == CityMap::Fill::Plaza) {
        Plaza(map, rng, out);
        return out;
    }
    if (block.fill == CityMap::Fill::Empty) return out;

    // A copy, so the changes below leave the map's style untouched.
    Sizes sizes{style.frontage, style.depth, style.gap, style.height.x, style.height.y, false};
    if (block.fill == CityMap::Fill::LowRise) {
        sizes = {Vector2(9.f, 16.f), Vector2(8.f, 13.f), Vector2(2.f, 5.f), 4.f, 9.f, true};
    } else {
        // Heights fall off with the distance from downtown.
        const Vector2 centre = (block.area.min + block.area.max) * 0.5f;
        // At a quarter of the radius t is 0.75, and its square 0.5625 turns a 10 to 60 range into
        // a tallest of about 38. From the radius outwards every building has the lowest height.
        const float t = std::clamp(1.f - glm::length(centre - style.downtownCenter) / style.downtownRadius, 0.f, 1.f);
        sizes.tallest = style.height.x + (style.height.y - style.height.x) * t * t;
    }
    Builder b{style, sizes, rng, map.kerbHeight, out.buildings};
    const CityMap::Area& lot = out.lot;
    const float dmin = sizes.depth.x;
    // Two rows need two least depths plus the yard: 22 m for a least depth of 8.
    if (size.y < 2.f * dmin + kYard) {
        // A shallow block: one row filling its depth.
        b.Row(0, lot.min.x, lot.max.x, lot.min.y, 1.f, size.y);
        return out;
    }
    // Capping each row at half of what the yard leaves guarantees the yard: a 30 m lot allows 12 m
    // per row. The check above ensures this is never less than the least depth.
    const float half = 0.5f * (size.y - kYard);
    const float south = std::min(rng.Range(sizes.depth.x, sizes.depth.y), half);
    const float north = std::min(rng.Range(sizes.depth.x, sizes.depth.y), half);
    b.Row(0, lot.min.x, lot.max.x, lot.min.y, 1.f, south);
    b.Row(0, lot.min.x, lot.max.x, lot.max.y, -1.f, north);
    if (size.x >= 2.f * dmin + kYard) {
        // The side rows start one greatest gap away from the front and back rows, so corners do
        // not overlap. On a lot 40 m deep with rows of 10 and 12 and a gap of 5, 13 m remain
        // between them.
        const float a = lot.min.y + south + sizes.gap.y, e = lot.max.y - north - sizes.gap.y;
        const float halfW = 0.5f * (size.x - kYard);
        b.Row(1, a, e, lot.min.x, 1.f, std::min(rng.Range(sizes.depth.x, sizes.depth.y), halfW));
        b.Row(1, a, e, lot.max.x, -1.f, std::min(rng.Range(sizes.depth.x, sizes.depth.y), halfW));
    }
    return out;
}

} // namespace tv
