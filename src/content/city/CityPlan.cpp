/*
 * Turns a street map into explicit rectangles, wedges and walls, then answers point queries
 * against them. From works in a fixed order: the park comes before the ramps, which take their
 * base height from it, and before the blocks, which leave out its cells. IsRoadPath samples
 * IsOnRoad, which asks IsOpenRoad first and then rules out wedges and barriers. GroundHeight reads
 * the same rectangles but ignores wedges and barriers, so it gives the ground beneath them.
 */
#include "content/city/CityPlan.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

/// One boundary of the grid's cells: a street line, or the extent's edge (width 0).
struct Bound {
    float at;
    float halfWidth;
};

// Needs the lines in ascending order within lo..hi, because neighbouring entries become the two
// sides of a cell. Three lines give five bounds and so four cells.
std::vector<Bound> Bounds(const std::vector<CityMap::Street>& lines, float lo, float hi) {
    std::vector<Bound> out{{lo, 0.f}};
    for (const CityMap::Street& s : lines) out.push_back({s.at, s.width * 0.5f});
    out.push_back({hi, 0.f});
    return out;
}

// The millimetre of tolerance lets positions given separately for a street, the park or the canal
// still match.
bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// The grown area keeps square corners, so near a corner this takes in slightly more than a true
// distance test would. A point exactly `margin` away counts as outside.
bool InExpanded(const CityMap::Area& a, const Vector2& p, float margin) {
    return p.x > a.min.x - margin && p.x < a.max.x + margin && p.y > a.min.y - margin && p.y < a.max.y + margin;
}

/// Distance from p to the segment a..b, ground plane.
float SegmentDistance(const Vector2& p, const Vector2& a, const Vector2& b) {
    const Vector2 d = b - a;
    const float len2 = glm::dot(d, d);
    // A segment of no length would divide by zero; t = 0 then measures the distance to a. The
    // clamp keeps the nearest point between the two ends.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
    return glm::length(p - (a + d * t));
}

} // namespace

// Heading 0 gives (0, 1), north, and 90 gives (1, 0), east, so angles grow clockwise seen from
// above.
Vector2 CityPlan::Wedge::Forward() const {
    const float a = glm::radians(heading);
    return Vector2(std::sin(a), std::cos(a));
}

bool CityPlan::Wedge::Covers(const Vector2& p, float margin) const {
    const Vector2 f = Forward();
    // The forward direction turned a quarter clockwise. Projecting d on both axes gives p in the
    // wedge's own frame, where the footprint is a plain centred box.
    const Vector2 r(f.y, -f.x);
    const Vector2 d = p - center;
    return std::fabs(glm::dot(d, f)) < length * 0.5f + margin && std::fabs(glm::dot(d, r)) < width * 0.5f + margin;
}

// Reaches round the ends as well as along the sides: with a width of 0.6 and a margin of 1,
// everything nearer than 1.3 m to the centre line is covered.
bool CityPlan::Wall::Covers(const Vector2& p, float margin) const {
    return SegmentDistance(p, from, to) < width * 0.5f + margin;
}

float CityPlan::LineWidth(const std::vector<CityMap::Street>& lines, float at) {
    for (const CityMap::Street& s : lines)
        if (Near(s.at, at)) return s.width;
    return 0.f;
}

std::vector<CityPlan::Area> CityPlan::Without(const Area& outer, const Area& hole) {
    // A hole wholly outside collapses to no width or no height here, which the next line takes as
    // nothing to cut.
    const Area h{glm::clamp(hole.min, outer.min, outer.max), glm::clamp(hole.max, outer.min, outer.max)};
    if (h.max.x <= h.min.x || h.max.y <= h.min.y) return {outer};
    std::vector<Area> out;
    const auto add = [&](const Vector2& lo, const Vector2& hi) {
        if (hi.x - lo.x > 1e-4f && hi.y - lo.y > 1e-4f) out.push_back({lo, hi});
    };
    // The south and north strips take the full width, the west and east ones only the hole's rows,
    // so no corner is covered twice. A 10 x 10 area with a 2 x 2 hole in the middle gives two 10 x
    // 4 strips and two 4 x 2 pieces, 96 square metres in all.
    add(outer.min, Vector2(outer.max.x, h.min.y));
    add(Vector2(outer.min.x, h.max.y), outer.max);
    add(Vector2(outer.min.x, h.min.y), Vector2(h.min.x, h.max.y));
    add(Vector2(h.max.x, h.min.y), Vector2(outer.max.x, h.max.y));
    return out;
}

CityPlan CityPlan::From(const CityMap& map) {
    CityPlan plan;
    plan.extent = map.extent;
    plan.kerbHeight_ = map.kerbHeight;
    plan.canalDepth_ = map.canal.present ? map.canal.depth : 0.f;

    const CityMap::Park& p = map.park;
    if (p.present) {
        plan.hasPark = true;
        // The map gives the park's sides as centre lines of streets, so each moves in by half that
        // street's width: a west line at 100, 12 wide, starts the grass at 106. A side on the
        // extent's edge finds no line and stays put.
        plan.park.min = Vector2(p.west + 0.5f * LineWidth(map.northSouth, p.west),
                                p.south + 0.5f * LineWidth(map.eastWest, p.south));
        plan.park.max = Vector2(p.east - 0.5f * LineWidth(map.northSouth, p.east),
                                p.north - 0.5f * LineWidth(map.eastWest, p.north));
    }

    for (const CityMap::Ramp& r : map.ramps) {
        Wedge w{r.at, r.heading, r.width, r.length, r.height, r.deck, 0.f};
        // The centre alone decides the base height, so a ramp stands level even where its
        // footprint crosses the park's kerb.
        w.baseY = plan.hasPark && plan.park.Contains(r.at) ? map.kerbHeight : 0.f;
        plan.wedges.push_back(w);
    }

    // The canal: open water from the east kerb of its west line to the west kerb of its east
    // line (or the extent's edge), bank to bank across.
    const CityMap::Canal& c = map.canal;
    if (c.present) {
        plan.hasCanal = true;
        plan.canal.min = Vector2(c.west + 0.5f * LineWidth(map.northSouth, c.west), c.z - 0.5f * c.width);
        plan.canal.max = Vector2(c.east - 0.5f * LineWidth(map.northSouth, c.east), c.z + 0.5f * c.width);
        for (const CityMap::Street& s : map.northSouth) {
            // The water stops at the kerbs of the canal's two end lines, so those streets pass it
            // by and need no crossing.
            if (s.at <= c.west + 1e-3f || s.at >= c.east - 1e-3f) continue;
            Crossing x;
            x.deck.min = Vector2(s.at - 0.5f * s.width, plan.canal.min.y);
            x.deck.max = Vector2(s.at + 0.5f * s.width, plan.canal.max.y);
            x.jump = std::any_of(c.jumps.begin(), c.jumps.end(), [&](float j) { return Near(j, s.at); });
            plan.crossings.push_back(x);
            if (!x.jump) continue;
            // A ramp on each bank rising towards the water, so the jump works both ways; the
            // flat deck at the top gives a car that only just clears the gap somewhere to land.
            const float halfLength = 0.5f * c.jumpLength;
            // The centre sits half a length back from the bank, which puts the high end at the
            // water's edge. With the bank at z = 20 and a length of 10, the ramp is centred on 25
            // and climbs from 30 to 20.
            plan.wedges.push_back({Vector2(s.at, plan.canal.max.y + halfLength), 180.f, s.width, c.jumpLength,
                                   c.jumpHeight, c.jumpDeck, 0.f});
            plan.wedges.push_back({Vector2(s.at, plan.canal.min.y - halfLength), 0.f, s.width, c.jumpLength,
                                   c.jumpHeight, c.jumpDeck, 0.f});
        }
        // Road ground everywhere but the water.
        const Area& e = map.extent;
        const Area& w = plan.canal;
        // The first two strips span the whole extent and the last two only fill the ends beside
        // the water, so none overlap. A strip is left out where the water reaches the extent's
        // edge.
        if (w.min.y > e.min.y) plan.roadGround.push_back({e.min, Vector2(e.max.x, w.min.y)});
        if (w.max.y < e.max.y) plan.roadGround.push_back({Vector2(e.min.x, w.max.y), e.max});
        if (w.min.x > e.min.x) plan.roadGround.push_back({Vector2(e.min.x, w.min.y), Vector2(w.min.x, w.max.y)});
        if (w.max.x < e.max.x) plan.roadGround.push_back({Vector2(w.max.x, w.min.y), Vector2(e.max.x, w.max.y)});
    } else {
        plan.roadGround.push_back(map.extent);
    }

    // Blocks: every cell between neighbouring lines, less the park; next to the canal the
    // cell ends at the bank instead of a kerb.
    const std::vector<Bound> xs = Bounds(map.northSouth, map.extent.min.x, map.extent.max.x);
    const std::vector<Bound> zs = Bounds(map.eastWest, map.extent.min.y, map.extent.max.y);
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        // Both sides of the column must lie within the canal's stretch; columns beyond it keep
        // their street edges even on the canal's line.
        const bool besideCanal = c.present && xs[i].at >= c.west - 1e-3f && xs[i + 1].at <= c.east + 1e-3f;
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            Block b;
            b.column = static_cast<int>(i);
            b.row = static_cast<int>(j);
            float south = zs[j].halfWidth, north = zs[j + 1].halfWidth;
            // The order must follow Side, since the canal cases below index these arrays with
            // kSouth and kNorth. A half width of 0 is what marks the extent's edge.
            b.edges = {xs[i].halfWidth > 0.f ? Edge::Street : Edge::Boundary,
                       xs[i + 1].halfWidth > 0.f ? Edge::Street : Edge::Boundary,
                       zs[j].halfWidth > 0.f ? Edge::Street : Edge::Boundary,
                       zs[j + 1].halfWidth > 0.f ? Edge::Street : Edge::Boundary};
            b.streetWidths = {2.f * xs[i].halfWidth, 2.f * xs[i + 1].halfWidth, 2.f * south, 2.f * north};
            // Half the canal's width replaces the street's half width. For a canal 20 wide at z =
            // 0 and a next line at 60, 10 wide, the block runs from 10 to 55.
            if (besideCanal && Near(zs[j].at, c.z)) {
                south = 0.5f * c.width;
                b.edges[kSouth] = Edge::Canal;
                b.streetWidths[kSouth] = 0.f;
            }
            if (besideCanal && Near(zs[j + 1].at, c.z)) {
                north = 0.5f * c.width;
                b.edges[kNorth] = Edge::Canal;
                b.streetWidths[kNorth] = 0.f;
            }
            b.area.min = Vector2(xs[i].at + xs[i].halfWidth, zs[j].at + south);
            b.area.max = Vector2(xs[i + 1].at - xs[i + 1].halfWidth, zs[j + 1].at - north);
            // Drops slivers and inverted cells, such as the one between the extent's edge and a
            // street lying on it. Skipped cells still use up their column and row numbers.
            if (b.area.max.x - b.area.min.x < 1.f || b.area.max.y - b.area.min.y < 1.f) continue;
            const Vector2 centre = (b.area.min + b.area.max) * 0.5f;
            if (plan.hasPark && plan.park.Contains(centre)) continue;
            // The last fill containing the centre wins; with none, the block keeps its default,
            // Buildings.
            for (const CityMap::FillArea& f : map.blocks.fills)
                if (f.area.Contains(centre)) b.fill = f.fill;
            plan.blocks.push_back(b);
        }
    }

    for (const CityMap::Barrier& b : map.barriers) plan.barriers.push_back({b.from, b.to, 0.6f});
    return plan;
}

bool CityPlan::IsOnRoad(const Vector2& p, float margin) const {
    if (!IsOpenRoad(p, margin)) return false;
    for (const Wedge& w : wedges)
        if (w.Covers(p, margin)) return false;
    for (const Wall& w : barriers)
        if (w.Covers(p, margin)) return false;
    return true;
}

bool CityPlan::IsOpenRoad(const Vector2& p, float margin) const {
    const float inset = kBoundaryThickness + margin;
    if (p.x < extent.min.x + inset || p.x > extent.max.x - inset || p.y < extent.min.y + inset ||
        p.y > extent.max.y - inset)
        return false;
    for (const Block& b : blocks)
        if (InExpanded(b.area, p, margin)) return false;
    if (hasPark && InExpanded(park, p, margin)) return false;
    // Within reach of the water only a bridge counts as road, narrowed by the margin on both
    // sides: a 12 m deck with a margin of 1 leaves a band 10 m wide. Jump gaps do not count.
    if (hasCanal && InExpanded(canal, p, margin)) {
        bool bridged = false;
        for (const Crossing& x : crossings)
            bridged = bridged || (!x.jump && p.x > x.deck.min.x + margin && p.x < x.deck.max.x - margin);
        if (!bridged) return false;
    }
    return true;
}

bool CityPlan::IsRoadPath(const Vector2& a, const Vector2& b, float margin) const {
    const float len = glm::length(b - a);
    // Rounding up keeps samples at most a metre apart, both ends included: 2.5 m gives three steps
    // and four samples. The minimum of one step avoids dividing by zero when a equals b.
    const int steps = std::max(1, static_cast<int>(std::ceil(len)));
    for (int i = 0; i <= steps; ++i)
        if (!IsOnRoad(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)), margin)) return false;
    return true;
}

float CityPlan::GroundHeight(const Vector2& p) const {
    for (const Block& b : blocks)
        if (b.area.Contains(p)) return kerbHeight_;
    if (hasPark && park.Contains(p)) return kerbHeight_;
    if (hasCanal && canal.Contains(p)) {
        // A jump street has no deck, so its band over the water gives the bed's height like the
        // rest of the canal.
        for (const Crossing& x : crossings)
            if (!x.jump && x.deck.Contains(p)) return 0.f;
        return -canalDepth_;
    }
    return 0.f;
}

} // namespace tv
