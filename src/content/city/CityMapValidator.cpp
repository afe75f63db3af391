/*
 * Tests a city map in stages, passing problems to the reader as they are found. The first stage
 * looks at raw values: the extent, street lines, park, canal and props. Only if the reader is
 * still ok is a CityPlan derived from the map, and the mud, canal and ramps are tested against
 * that ground. The race content and cone stacks come last, again only if nothing failed before. A
 * Checker carries the map, the reader and the plan through these steps, so the order of calls in
 * Check matters.
 */
#include "content/city/CityMapValidator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/JsonChecks.h"
#include "content/city/CityMap.h"
#include "content/city/CityPlan.h"

namespace tv {

namespace {

/// Blocks narrower than this between two streets are refused, metres.
constexpr float kMinBlock = 10.f;

// Streams the float rather than using std::to_string, so messages read "10" instead of
// "10.000000"; the stream keeps six significant digits.
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Formats a ground position; the second number is world z, which these Vector2 values hold in y.
std::string Where(const Vector2& p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

// Compares with a tolerance of 1 mm, so a position that differs from the line only by float
// rounding still counts as on it.
bool IsLine(const std::vector<CityMap::Street>& lines, float at) {
    for (const CityMap::Street& s : lines)
        if (std::fabs(s.at - at) < 1e-3f) return true;
    return false;
}

// The state of one Check call. The map and reader are held by reference and must outlive it. The
// plan stays empty until Check assigns it, so methods that read it (ParkMud, CanalAndPark, Ramps,
// OnRoad, Way and their callers) must run after that.
struct Checker {
    const CityMap& m;
    JsonChecks& r;
    CityPlan plan{};

    bool Inside(const Vector2& p) const { return m.extent.Contains(p); }

    // Bounds both axes from below and above; max left of min gives a negative size and fails here
    // too.
    void Extent() {
        const Vector2 size = m.extent.max - m.extent.min;
        if (size.x < 100.f || size.x > 10000.f || size.y < 100.f || size.y > 10000.f)
            r.Fail("/extent/max", "the city must be 100..10000 m across on both axes, not " + Num(size.x) + " x " +
                                      Num(size.y));
    }

    // Walks the streets once from lo to hi, remembering the far kerb of the last one. It stops at
    // the first problem, because later gaps would be measured from a street already known to be
    // wrong and would only add follow-on errors.
    void Lines(const std::vector<CityMap::Street>& lines, const std::string& path, const char* axis, float lo,
               float hi) {
        float previousEdge = lo;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string p = JsonChecks::Join(path, i) + "/" + axis;
            const CityMap::Street& s = lines[i];
            // The whole width must fit, not just the centre line: a street at 4 with width 10
            // reaches from -1 to 9 and fails when lo is 0.
            if (s.at - 0.5f * s.width < lo || s.at + 0.5f * s.width > hi) {
                r.Fail(p, "the street at " + Num(s.at) + " does not fit inside the extent " + Num(lo) + ".." + Num(hi));
                return;
            }
            // Measured kerb to kerb. Streets at 0 (width 12) and 20 (width 10) leave 20 - 5 - 6 =
            // 9 m, which is refused. A street out of order or overlapping the previous one gives a
            // small or negative gap, so this one test also enforces increasing order.
            const float gap = s.at - 0.5f * s.width - previousEdge;
            // The first street is exempt: it may lie right against the extent's edge with no block
            // before it.
            if (i > 0 && gap < kMinBlock) {
                r.Fail(p, "leaves " + Num(gap) + " m of block after the previous street (lines go in increasing order, " +
                              "at least " + Num(kMinBlock) + " m apart)");
                return;
            }
            previousEdge = s.at + 0.5f * s.width;
        }
    }

    /// `at` must be a line of `lines` or the edge `lo`/`hi`.
    bool LineOrEdge(const std::vector<CityMap::Street>& lines, float at, float lo, float hi, const std::string& path,
                    const char* kind) {
        // The same 1 mm tolerance as IsLine, applied to the two edges.
        if (IsLine(lines, at) || std::fabs(at - lo) < 1e-3f || std::fabs(at - hi) < 1e-3f) return true;
        r.Fail(path, Num(at) + " is neither a " + std::string(kind) + " grid line nor the extent's edge");
        return false;
    }

    void Park() {
        const CityMap::Park& p = m.park;
        if (!p.present) return;
        bool ok = LineOrEdge(m.northSouth, p.west, m.extent.min.x, m.extent.max.x, "/park/west", "north-south");
        // The call stands left of && so that it still runs, and reports, when an earlier side has
        // failed; swapping the operands would hide later errors.
        ok = LineOrEdge(m.northSouth, p.east, m.extent.min.x, m.extent.max.x, "/park/east", "north-south") && ok;
        ok = LineOrEdge(m.eastWest, p.south, m.extent.min.y, m.extent.max.y, "/park/south", "east-west") && ok;
        ok = LineOrEdge(m.eastWest, p.north, m.extent.min.y, m.extent.max.y, "/park/north", "east-west") && ok;
        // The order of the sides is compared only once each of them is known to sit on a line or
        // edge.
        if (!ok) return;
        if (p.east <= p.west) r.Fail("/park/east", "must lie east of west");
        if (p.north <= p.south) r.Fail("/park/north", "must lie north of south");
    }

    // Reads the plan's grass area rather than the map's park lines, since the grass ends at the
    // kerbs and not at the street centres. Testing two opposite corners is enough for an
    // axis-aligned rectangle.
    void ParkMud() {
        if (!m.park.present) return;
        const CityMap::Area& g = plan.park;
        const CityMap::Area& mud = m.park.mud;
        if (!g.Contains(mud.min) || !g.Contains(mud.max))
            r.Fail("/park/mud", "must lie on the park's grass " + Where(g.min) + ".." + Where(g.max));
    }

    void Canal() {
        const CityMap::Canal& c = m.canal;
        if (!c.present) return;
        // The canal takes the place of an east-west street, so unlike its ends it may not lie on
        // the extent's edge unless a line is there too. The block test at the end of this method
        // also needs that line to find its neighbours.
        if (!IsLine(m.eastWest, c.z)) {
            r.Fail("/canal/z", Num(c.z) + " is not an east-west grid line");
            return;
        }
        bool ok = LineOrEdge(m.northSouth, c.west, m.extent.min.x, m.extent.max.x, "/canal/west", "north-south");
        ok = LineOrEdge(m.northSouth, c.east, m.extent.min.x, m.extent.max.x, "/canal/east", "north-south") && ok;
        if (!ok) return;
        if (c.east <= c.west) r.Fail("/canal/east", "must lie east of west");
        // The ground is at 0 and the bed at -depth. With a depth of 3 a water level of -3 is
        // refused and -2.5 passes.
        if (c.waterLevel <= -c.depth)
            r.Fail("/canal/waterLevel", Num(c.waterLevel) + " is not above the bed at " + Num(-c.depth));
        // The deck is part of the jump's length, so it must leave some slope. The height is looked
        // at only when it does, and must stay below that slope's length, which keeps the climb
        // under 45 degrees: length 12 and deck 2 leave 10 m of slope, so a height of 9 passes and
        // 10 does not.
        if (c.jumpDeck >= c.jumpLength)
            r.Fail("/canal/jumpDeck", "must be shorter than jumpLength " + Num(c.jumpLength));
        else if (c.jumpHeight >= c.jumpLength - c.jumpDeck)
            r.Fail("/canal/jumpHeight", "must be lower than the slope is long (" + Num(c.jumpLength - c.jumpDeck) + ")");
        for (std::size_t i = 0; i < c.jumps.size(); ++i)
            if (!IsLine(m.northSouth, c.jumps[i]) || c.jumps[i] <= c.west || c.jumps[i] >= c.east)
                r.Fail(JsonChecks::Join("/canal/jumps", i),
                       Num(c.jumps[i]) + " is not a north-south grid line crossing the canal");
        // The water must leave proper blocks on both banks.
        for (std::size_t i = 0; i < m.eastWest.size(); ++i) {
            const CityMap::Street& s = m.eastWest[i];
            // Only the line the canal runs along is of interest; the streets before and after it
            // in the list are its neighbours.
            if (std::fabs(s.at - c.z) > 1e-3f) continue;
            // The near kerb of the neighbouring street to the south, or the extent's edge when the
            // canal is on the first line. This relies on the increasing order that Lines checks.
            const float south = i > 0 ? m.eastWest[i - 1].at + 0.5f * m.eastWest[i - 1].width : m.extent.min.y;
            const float north =
                i + 1 < m.eastWest.size() ? m.eastWest[i + 1].at - 0.5f * m.eastWest[i + 1].width : m.extent.max.y;
            // With the canal at 0, 20 m wide, and the next street at 30, 10 m wide, the north bank
            // has 25 - 10 = 15 m and passes; a canal 32 m wide would leave 9 m and fail.
            if (c.z - 0.5f * c.width - south < kMinBlock || north - (c.z + 0.5f * c.width) < kMinBlock)
                r.Fail("/canal/width", Num(c.width) + " m leaves less than " + Num(kMinBlock) +
                                           " m of block between the water and the next street");
        }
    }

    void CanalAndPark() {
        if (!plan.hasCanal || !plan.hasPark) return;
        // Two rectangles are apart when one lies wholly to one side of the other on at least one
        // axis. Sharing an edge counts as apart.
        const bool apart = plan.canal.max.x <= plan.park.min.x || plan.canal.min.x >= plan.park.max.x ||
                           plan.canal.max.y <= plan.park.min.y || plan.canal.min.y >= plan.park.max.y;
        if (!apart) r.Fail("/canal", "runs through the park");
    }

    // Checks each ramp's proportions, then whether its footprint stays on one kind of ground. The
    // slope rule is the one used for the canal's jump ramps.
    void Ramps() {
        for (std::size_t i = 0; i < m.ramps.size(); ++i) {
            const std::string p = JsonChecks::Join("/ramps", i);
            const CityMap::Ramp& ramp = m.ramps[i];
            if (ramp.deck >= ramp.length)
                r.Fail(p + "/deck", "must be shorter than the length " + Num(ramp.length));
            else if (ramp.height >= ramp.length - ramp.deck)
                r.Fail(p + "/height", "must be lower than the slope is long (" + Num(ramp.length - ramp.deck) + ")");
            // The same index works for both lists because the plan puts the map's stunt ramps
            // first and the canal's jump ramps after them; changing that order would pair ramps
            // with the wrong wedges.
            const CityPlan::Wedge& w = plan.wedges[i];
            const Vector2 f = w.Forward() * (0.5f * w.length);
            // f is half the length along the heading; turned a quarter and scaled by width /
            // length it becomes half the width. For a ramp 10 m long and 4 m wide, f is 5 m and s
            // is 5 x 0.4 = 2 m.
            const Vector2 s = Vector2(f.y, -f.x) * (w.width / w.length);
            // The ramp's position decides which ground it belongs to, and the corners must then
            // lie on that same ground, so a ramp straddling the kerb is refused.
            const bool inPark = plan.hasPark && plan.park.Contains(ramp.at);
            for (const Vector2& corner : {w.center + f + s, w.center + f - s, w.center - f + s, w.center - f - s}) {
                // IsOpenRoad ignores ramps and barriers. IsOnRoad would not do here, as the ramp's
                // own wedge is in the plan and would cover its corners.
                const bool ok = inPark ? plan.park.Contains(corner) : plan.IsOpenRoad(corner, 0.f);
                if (ok) continue;
                r.Fail(p + "/at", "the ramp at " + Where(ramp.at) + " reaches " + Where(corner) + ", off the " +
                                      (inPark ? "park" : "road"));
                // One message per ramp is enough, even if several corners are off.
                break;
            }
        }
    }

    void Props() {
        for (std::size_t i = 0; i < m.barriers.size(); ++i) {
            const std::string p = JsonChecks::Join("/props/barriers", i);
            const CityMap::Barrier& b = m.barriers[i];
            const float len = glm::length(b.to - b.from);
            if (len < 0.5f || len > 500.f) r.Fail(p + "/to", "the barrier is " + Num(len) + " m long (0.5..500)");
            if (!Inside(b.from)) r.Fail(p + "/from", Where(b.from) + " lies outside the extent");
            if (!Inside(b.to)) r.Fail(p + "/to", Where(b.to) + " lies outside the extent");
        }
        for (std::size_t i = 0; i < m.cones.size(); ++i)
            if (!Inside(m.cones[i]))
                r.Fail(JsonChecks::Join("/props/cones", i), Where(m.cones[i]) + " lies outside the extent");
    }

    void OnRoad(const Vector2& p, const std::string& path, const char* what) {
        if (!plan.IsOnRoad(p, CityMapValidator::kClearance))
            r.Fail(path, std::string(what) + " at " + Where(p) + " is not on open road (it must keep " +
                             Num(CityMapValidator::kClearance) + " m from kerbs, ramps, barriers and water)");
    }

    // Tests the straight line between two points, so two valid points with a block between them
    // still fail.
    void Way(const Vector2& a, const Vector2& b, const std::string& path, const std::string& what) {
        if (!plan.IsRoadPath(a, b, CityMapValidator::kClearance))
            r.Fail(path, what + " " + Where(a) + " -> " + Where(b) + " leaves the open road");
    }

    // Tests the race content point by point and then leg by leg. Nothing here returns early, so a
    // single run lists the faults of the whole race.
    void Race() {
        const CityMap::Race& race = m.race;
        const std::vector<Vector2>& line = race.line;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const std::string p = JsonChecks::Join("/race/line", i);
            OnRoad(line[i], p, "the marker");
            if (i > 0) Way(line[i - 1], line[i], p, "the way from marker " + std::to_string(i - 1));
        }
        // The lap runs from marker 7 to marker 59 and then back to 7; markers 0 to 6 lead in and
        // are not part of the loop. A shorter line has no marker 59, so the closing leg is
        // skipped.
        if (line.size() >= 60) {
            Way(line[59], line[7], "/race/line/7", "the way from the lap end (marker 59) to the lap start");
            const float join = glm::length(line[7] - line[59]);
            if (join > CityMapValidator::kLapJoin)
                r.Fail("/race/line/59", "the lap end lies " + Num(join) + " m from the lap start (marker 7); at most " +
                                            Num(CityMapValidator::kLapJoin) + " m");
        }
        for (std::size_t i = 0; i < race.resetPoints.size(); ++i)
            OnRoad(race.resetPoints[i], JsonChecks::Join("/race/resetPoints", i), "the reset point");
        OnRoad(race.player, "/race/grid/player", "the player's spawn");
        for (std::size_t i = 0; i < race.ai.size(); ++i)
            OnRoad(race.ai[i], JsonChecks::Join("/race/grid/ai", i), "the AI spawn");
        for (std::size_t l = 0; l < race.aiLanes.size(); ++l) {
            const std::vector<CityMap::Waypoint>& lane = race.aiLanes[l];
            const std::string lp = JsonChecks::Join("/race/aiLanes", l) + "/waypoints";
            for (std::size_t i = 0; i < lane.size(); ++i) {
                const std::string p = JsonChecks::Join(lp, i);
                OnRoad(lane[i].at, p + "/at", "the waypoint");
                // Wraps round, because a lane is a closed loop: with 5 waypoints, waypoint 0 is
                // reached from (0 + 5 - 1) % 5 = 4. Adding the size first keeps the unsigned value
                // from going below zero.
                const std::size_t prev = (i + lane.size() - 1) % lane.size();
                Way(lane[prev].at, lane[i].at, p + "/at", "the way from waypoint " + std::to_string(prev));
            }
        }
        OnRoad(m.freeRide.at, "/freeRide/at", "the free-ride spawn");
    }

    /// Cone stacks stand on open road, away from where the race goes: the race line (lead-in
    /// and lap), every AI lane, the grid and the free-ride spawn.
    void ConeStacks() {
        const CityMap::Race& race = m.race;
        for (std::size_t i = 0; i < m.coneStacks.size(); ++i) {
            const Vector2 at = m.coneStacks[i].at;
            const std::string p = JsonChecks::Join("/props/coneStacks", i) + "/at";
            if (!Inside(at)) {
                r.Fail(p, Where(at) + " lies outside the extent");
                // A stack outside the extent gets that one message; the road and distance tests
                // would add nothing.
                continue;
            }
            OnRoad(at, p, "the cone stack");
            const float k = CityMapValidator::kPropClearance;
            // Whether the stack is closer than k to a chain of points. A closed chain has one more
            // segment, from the last point back to the first: 4 points give 4 segments closed and
            // 3 open. An empty chain runs no step, so the modulo never sees a size of zero.
            const auto near = [&](const std::vector<Vector2>& chain, bool closed) {
                for (std::size_t j = 0; j + 1 < chain.size() + (closed ? 1 : 0); ++j)
                    if (SegmentDistance(at, chain[j], chain[(j + 1) % chain.size()]) < k) return true;
                // An open chain of one point has no segment, so its distance is measured directly.
                return chain.size() == 1 && glm::length(at - chain[0]) < k;
            };
            // The race line is passed as open because it begins with the lead-in; the leg from
            // marker 59 back to 7 is added by hand.
            if (near(race.line, false) || (race.line.size() >= 60 && SegmentDistance(at, race.line[59], race.line[7]) < k))
                r.Fail(p, "the cone stack at " + Where(at) + " is within " + Num(k) + " m of the race line");
            for (std::size_t l = 0; l < race.aiLanes.size(); ++l) {
                std::vector<Vector2> lane;
                for (const CityMap::Waypoint& w : race.aiLanes[l]) lane.push_back(w.at);
                if (near(lane, true))
                    r.Fail(p, "the cone stack at " + Where(at) + " is within " + Num(k) + " m of AI lane " +
                                  std::to_string(l));
            }
            std::vector<Vector2> spots = race.ai;
            spots.push_back(race.player);
            spots.push_back(m.freeRide.at);
            for (const Vector2& s : spots)
                if (glm::length(at - s) < k)
                    r.Fail(p, "the cone stack at " + Where(at) + " is within " + Num(k) + " m of a start place");
        }
    }

    // Projects p onto the segment and clamps to its ends. From (0, 0) to (10, 0), the point (13,
    // 4) gives t = 1.3, clamped to 1, and a distance of 5. A segment of zero length takes t = 0,
    // which avoids dividing by zero and measures to a.
    static float SegmentDistance(const Vector2& p, const Vector2& a, const Vector2& b) {
        const Vector2 d = b - a;
        const float len2 = glm::dot(d, d);
        const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, d) / len2, 0.f, 1.f) : 0.f;
        return glm::length(p - (a + d * t));
    }
};

} // namespace

void CityMapValidator::Check(const CityMap& map, JsonChecks& reader) {
    Checker c{map, reader};
    c.Extent();
    c.Lines(map.northSouth, "/streets/northSouth", "x", map.extent.min.x, map.extent.max.x);
    c.Lines(map.eastWest, "/streets/eastWest", "z", map.extent.min.y, map.extent.max.y);
    c.Park();
    c.Canal();
    c.Props();
    // The rest reads the ground plan, which only makes sense over a sound grid.
    if (!reader.ok()) return;
    // Must come before the remaining calls, which would otherwise test against an empty plan.
    c.plan = CityPlan::From(map);
    c.ParkMud();
    c.CanalAndPark();
    c.Ramps();
    if (!reader.ok()) return;
    c.Race();
    c.ConeStacks();
}

} // namespace tv
