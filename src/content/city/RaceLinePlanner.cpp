#include "content/city/RaceLinePlanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "content/city/CityMapValidator.h"
#include "content/city/CityPlan.h"

namespace tv {
namespace {

constexpr float kSample = 1.f;      // metres between profile samples
constexpr float kSteady = 0.05f;    // m/s of change that still counts as steady
// The driver brakes at 0.2 x (old factor / new factor) and lets off by 0.2 a second:
// a factor ratio of 5 is a full brake.
constexpr float kBrakePerRatio = 0.2f;
constexpr float kMinBrakeRatio = 1.02f;
// A lap longer than this many samples means the route is not a loop of streets.
constexpr std::size_t kMaxSamples = 200000;

struct Street {
    bool northSouth = false;
    float at = 0.f;
    float width = 0.f;
};

/// A stretch of the loop along one street, in one direction.
struct Run {
    Street street;
    Vector2 dir{0.f};
};

struct Sample {
    Vector2 at{0.f};
    /// The corner whose arc this is on, or -1 on a straight.
    int corner = -1;
    bool entry = false, exit = false, apex = false, afterApex = false;
    float limit = 0.f;
    float speed = 0.f;
};

/// How the driver slows for one corner: one brake pulse from the braking point, which the
/// corner's first waypoint ends.
struct Brake {
    /// Sample of the braking point; none when the corner needs no braking.
    std::optional<std::size_t> sample;
    /// Old factor over new at the braking point (> 1), and the speed there, m/s.
    float ratio = 1.f;
    float speed = 0.f;
};

enum class Kind { Straight, BrakeStart, Entry, ArcIn, Apex, ArcOut, Exit };

float Cross(const Vector2& a, const Vector2& b) { return a.x * b.y - a.y * b.x; }

const Street* Nearest(const std::vector<Street>& streets, bool northSouth, float at) {
    const Street* best = nullptr;
    for (const Street& s : streets)
        if (s.northSouth == northSouth && (!best || std::abs(s.at - at) < std::abs(best->at - at))) best = &s;
    return best;
}

std::string Where(const Vector2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

/// The loop's streets, read off the race line's lap (markers 7 to 59 and back to 7).
std::optional<std::vector<Run>> Route(const CityMap& map, std::string& error) {
    std::vector<Street> streets;
    for (const CityMap::Street& s : map.northSouth) streets.push_back({true, s.at, s.width});
    for (const CityMap::Street& s : map.eastWest) streets.push_back({false, s.at, s.width});
    const std::vector<Vector2>& line = map.race.line;
    if (line.size() < 60) {
        error = "the race line has fewer than 60 markers";
        return std::nullopt;
    }
    std::vector<Run> runs;
    for (std::size_t i = 7; i <= 59; ++i) {
        const Vector2 a = line[i], b = line[i == 59 ? 7 : i + 1];
        const Vector2 d = b - a;
        const bool ns = std::abs(d.y) >= std::abs(d.x);
        const Vector2 mid = (a + b) * 0.5f;
        const Street* s = Nearest(streets, ns, ns ? mid.x : mid.y);
        if (!s) {
            error = "no street under the race line at " + Where(mid);
            return std::nullopt;
        }
        const Vector2 dir = ns ? Vector2(0.f, d.y >= 0.f ? 1.f : -1.f) : Vector2(d.x >= 0.f ? 1.f : -1.f, 0.f);
        if (!runs.empty() && runs.back().street.northSouth == ns && runs.back().street.at == s->at &&
            runs.back().dir == dir)
            continue;
        runs.push_back({*s, dir});
    }
    if (runs.size() > 1 && runs.front().street.at == runs.back().street.at &&
        runs.front().street.northSouth == runs.back().street.northSouth && runs.front().dir == runs.back().dir)
        runs.pop_back();
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Run& a = runs[k];
        const Run& b = runs[(k + 1) % runs.size()];
        if (a.street.northSouth == b.street.northSouth) {
            error = "the race line turns back or jogs on parallel streets near " + Where(line[7]) +
                    "; only right-angle turns at crossings are laid";
            return std::nullopt;
        }
    }
    if (runs.size() < 4) {
        error = "the race line's lap is not a loop of at least four streets";
        return std::nullopt;
    }
    return runs;
}

/// One lane's arc through one crossing.
struct Arc {
    Vector2 centre{0.f}, t1{0.f}, t2{0.f};
    float radius = 0.f;
    Vector2 in{0.f}, out{0.f};
    Vector2 crossing{0.f};
};

Arc LaneArc(const Run& a, const Run& b, int lane, const RaceLinePlanner::Settings& s) {
    Arc arc;
    arc.in = a.dir;
    arc.out = b.dir;
    arc.crossing = a.street.northSouth ? Vector2(a.street.at, b.street.at) : Vector2(b.street.at, a.street.at);
    const bool right = Cross(a.dir, b.dir) < 0.f;
    const int last = s.lanes - 1;
    // Lane 0 keeps to the left of the others, the last to the right.
    const int fromInside = right ? last - lane : lane;
    const float mIn = s.kerbMargin + s.laneSpacing * static_cast<float>(fromInside);
    const float mOut = s.kerbMargin + s.laneSpacing * static_cast<float>(last - fromInside);
    const float o1 = a.street.width * 0.5f - mOut, i1 = a.street.width * 0.5f - mIn;
    const float o2 = b.street.width * 0.5f - mOut, i2 = b.street.width * 0.5f - mIn;
    arc.radius = RaceLinePlanner::ArcRadius(o1, i1, o2, i2);
    const float r = arc.radius;
    auto world = [&](float u, float v) { return arc.crossing + arc.out * u + arc.in * v; };
    arc.centre = world(r - o1, o2 - r);
    arc.t1 = world(-o1, o2 - r);
    arc.t2 = world(r - o1, o2);
    return arc;
}

void SampleStraight(const Vector2& from, const Vector2& to, float top, std::vector<Sample>& out) {
    const float length = glm::length(to - from);
    const int n = std::max(1, static_cast<int>(std::ceil(length / kSample)));
    for (int i = 1; i < n; ++i) {
        Sample sample;
        sample.at = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
        sample.limit = top;
        out.push_back(sample);
    }
}

void SampleArc(const Arc& arc, int corner, float speed, std::vector<Sample>& out) {
    const float length = arc.radius * 1.5707964f;
    const int n = std::max(2, static_cast<int>(std::ceil(length / kSample)));
    for (int i = 0; i <= n; ++i) {
        const float th = 1.5707964f * static_cast<float>(i) / n;
        // From the tangent point on the way in round to the one on the way out.
        Sample sample;
        sample.at = arc.centre - arc.out * (arc.radius * std::cos(th)) + arc.in * (arc.radius * std::sin(th));
        sample.corner = corner;
        sample.entry = i == 0;
        sample.exit = i == n;
        sample.apex = i == n / 2;
        sample.afterApex = i > n / 2;
        sample.limit = speed;
        out.push_back(sample);
    }
}

/// The speed the car can reach along the lap: the corner speed on the arcs, and from each
/// arc on as fast as it accelerates, up to its top speed (twice round, so the lap's end and
/// start agree). Braking is laid on top of it by Brakes().
void Profile(std::vector<Sample>& samples, const RaceLinePlanner::Car& car) {
    const std::size_t n = samples.size();
    for (Sample& s : samples) s.speed = s.limit;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t prev = (i + n - 1) % n;
            const float d = glm::length(samples[i].at - samples[prev].at);
            samples[i].speed =
                std::min(samples[i].speed, std::sqrt(samples[prev].speed * samples[prev].speed + 2.f * car.acceleration * d));
        }
}

/// The brake ratio whose pulse takes `drop` m/s off: the driver brakes at 0.2 x ratio, at
/// most 1, letting off by 0.2 a second, so a full brake lasts ratio - 5 s before the 5 s it
/// takes to let off.
float PulseRatio(float drop, const RaceLinePlanner::Car& car) {
    const float brakeSeconds = drop / car.fullBrake;  // integral of the brake, seconds at full
    return brakeSeconds <= 2.5f ? std::sqrt(10.f * brakeSeconds) : brakeSeconds + 2.5f;
}

/// The distance a pulse of `ratio` covers from `speed`, metres.
float PulseDistance(float speed, float ratio, const RaceLinePlanner::Car& car) {
    constexpr float kDt = 0.02f;
    float d = 0.f, v = speed;
    for (float t = 0.f; t < ratio && v > 0.f; t += kDt) {
        v = std::max(0.f, v - car.fullBrake * std::min(1.f, kBrakePerRatio * (ratio - t)) * kDt);
        d += v * kDt;
    }
    return d;
}

/// Where each corner's braking starts: walking back from the arc's start until the pulse
/// that takes the speed found there down to the corner speed (no longer than `maxRatio`
/// allows) fits the way left, but not back into the corner before. A braking zone no
/// longer than its pulse keeps a car that came in slow from crawling to the corner.
std::vector<Brake> Brakes(std::vector<Sample>& samples, std::size_t corners, const RaceLinePlanner::Car& car,
                          float maxRatio) {
    auto ratioFor = [&](float drop) { return std::clamp(PulseRatio(drop, car), kMinBrakeRatio, maxRatio); };
    const std::size_t n = samples.size();
    std::vector<Brake> brakes(corners);
    for (std::size_t i = 0; i < n; ++i) {
        if (!samples[i].entry) continue;
        const auto corner = static_cast<std::size_t>(samples[i].corner);
        const float cornerSpeed = samples[i].limit;
        float d = 0.f;
        std::size_t j = i;
        for (;;) {
            const std::size_t prev = (j + n - 1) % n;
            if (samples[prev].corner >= 0) break;  // the corner before
            d += glm::length(samples[j].at - samples[prev].at);
            j = prev;
            const float drop = samples[j].speed - cornerSpeed;
            if (drop <= kSteady) continue;
            if (PulseDistance(samples[j].speed, ratioFor(drop), car) <= d) break;
        }
        const float drop = samples[j].speed - cornerSpeed;
        if (j == i || samples[j].corner >= 0 || drop <= kSteady) continue;
        brakes[corner] = {j, ratioFor(drop), samples[j].speed};
        // The planned speed through the braking zone: down from the braking point's.
        for (std::size_t k = j; k != i; k = (k + 1) % n) {
            const float left = glm::length(samples[i].at - samples[k].at);
            const float total = std::max(1e-3f, glm::length(samples[i].at - samples[j].at));
            samples[k].speed = std::min(samples[k].speed, cornerSpeed + drop * left / total);
        }
    }
    return brakes;
}

std::string Num(float v, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, static_cast<double>(v));
    return text;
}

} // namespace

float RaceLinePlanner::ArcRadius(float outerIn, float innerIn, float outerOut, float innerOut) {
    // The circle touching both outer lines and passing through the inner corner: with
    // s1, s2 the usable widths, (R - s1)^2 + (R - s2)^2 = R^2.
    const float s1 = outerIn + innerIn, s2 = outerOut + innerOut;
    return s1 + s2 + std::sqrt(2.f * s1 * s2);
}

std::optional<RaceLinePlanner::Plan> RaceLinePlanner::Make(const CityMap& map, const Settings& s, std::string& error) {
    if (s.lanes < 1 || s.lanes > 8) {
        error = "lanes must be 1..8";
        return std::nullopt;
    }
    auto runs = Route(map, error);
    if (!runs) return std::nullopt;
    const std::size_t corners = runs->size();
    const CityPlan ground = CityPlan::From(map);
    Plan plan;
    for (std::size_t k = 0; k < corners; ++k) {
        const Arc mid = LaneArc((*runs)[k], (*runs)[(k + 1) % corners], (s.lanes - 1) / 2, s);
        plan.corners.push_back({mid.crossing, mid.in, mid.out, mid.radius,
                                std::min(s.car.topSpeed, std::sqrt(s.car.grip * mid.radius))});
    }
    for (int lane = 0; lane < s.lanes; ++lane) {
        std::vector<Arc> arcs;
        for (std::size_t k = 0; k < corners; ++k) {
            arcs.push_back(LaneArc((*runs)[k], (*runs)[(k + 1) % corners], lane, s));
            if (arcs.back().radius <= 0.f || !std::isfinite(arcs.back().radius)) {
                error = "the streets at " + Where(arcs.back().crossing) + " are too narrow for " +
                        std::to_string(s.lanes) + " lanes";
                return std::nullopt;
            }
        }
        std::vector<Sample> samples;
        for (std::size_t k = 0; k < corners; ++k) {
            const Arc& arc = arcs[k];
            const Arc& next = arcs[(k + 1) % corners];
            // The straight must run forwards from one arc's end to the next arc's start.
            if (glm::dot(next.t1 - arc.t2, arc.out) <= 0.f) {
                error = "the corners at " + Where(arc.crossing) + " and " + Where(next.crossing) +
                        " lie too close for their arcs";
                return std::nullopt;
            }
            SampleArc(arc, static_cast<int>(k), std::min(s.car.topSpeed, std::sqrt(s.car.grip * arc.radius)), samples);
            // Along the straight the lanes spread over the street, so cars side by side keep
            // apart; they close up to the race line for the corners at both ends.
            const Run& run = (*runs)[(k + 1) % corners];
            const Vector2 right(run.dir.y, -run.dir.x);
            const float length = glm::dot(next.t1 - arc.t2, run.dir);
            const float blend = std::min(s.spreadBlend, 0.3f * length);
            const float spacing = std::clamp((run.street.width - 2.f * s.kerbMargin) / static_cast<float>(std::max(1, s.lanes - 1)),
                                             s.laneSpacing, s.spreadSpacing);
            const Vector2 centre = run.street.northSouth ? Vector2(run.street.at, 0.f) : Vector2(0.f, run.street.at);
            auto spread = [&](const Vector2& along) {
                // The point on the street's centre line level with `along`, moved to the lane.
                const Vector2 onLine = run.street.northSouth ? Vector2(centre.x, along.y) : Vector2(along.x, centre.y);
                return onLine + right * (spacing * (static_cast<float>(lane) - 0.5f * static_cast<float>(s.lanes - 1)));
            };
            const Vector2 p1 = spread(arc.t2 + run.dir * blend), p2 = spread(next.t1 - run.dir * blend);
            SampleStraight(arc.t2, p1, s.car.topSpeed, samples);
            samples.push_back({});
            samples.back().at = p1;
            samples.back().limit = s.car.topSpeed;
            SampleStraight(p1, p2, s.car.topSpeed, samples);
            samples.push_back({});
            samples.back().at = p2;
            samples.back().limit = s.car.topSpeed;
            SampleStraight(p2, next.t1, s.car.topSpeed, samples);
            if (samples.size() > kMaxSamples) {
                error = "the race line's lap is too long to plan";
                return std::nullopt;
            }
        }
        Profile(samples, s.car);
        const std::vector<Brake> brakes = Brakes(samples, corners, s.car, std::max(kMinBrakeRatio, s.maxBrakeRatio));

        // Waypoints: the arcs' ends and apexes, the braking points, and evenly along the
        // straights, but none between a braking point and its corner: reaching one would end
        // the braking there.
        std::vector<Point> points;
        std::vector<Kind> kinds;
        const std::size_t n = samples.size();
        float since = 0.f, along = 0.f;
        bool inBraking = false;
        for (std::size_t i = 0; i < n; ++i) {
            const Sample& here = samples[i];
            if (i > 0) {
                const float d = glm::length(here.at - samples[i - 1].at);
                since += d;
                along += d;
            }
            std::optional<Kind> kind;
            if (here.corner >= 0) {
                inBraking = false;
                if (here.entry) kind = Kind::Entry;
                else if (here.exit) kind = Kind::Exit;
                else if (here.apex) kind = Kind::Apex;
                else if (since >= s.arcSpacing) kind = here.afterApex ? Kind::ArcOut : Kind::ArcIn;
            } else if (std::any_of(brakes.begin(), brakes.end(), [&](const Brake& b) { return b.sample == i; })) {
                kind = Kind::BrakeStart;
                inBraking = true;
            } else if (!inBraking && (since >= s.straightSpacing || i == 0)) {
                kind = Kind::Straight;
            }
            if (!kind) continue;
            Point p;
            p.waypoint.at = here.at;
            p.waypoint.radius = here.corner >= 0 ? s.arcRadius : s.straightRadius;
            p.speed = here.speed;
            p.distance = along;
            p.corner = here.corner;
            p.braking = *kind == Kind::BrakeStart;
            points.push_back(p);
            kinds.push_back(*kind);
            since = 0.f;
        }
        // Speed factors, the throttle towards each point: full on the straights and to the
        // braking point; the arc's first point, which the driver heads for from the braking
        // point, carries 1 / the brake ratio, so the pulse runs from the braking point until
        // the arc starts; the arc holds the part throttle that keeps its corner speed, never
        // below arcThrottle, so a car that came in slow does not crawl round; out of the apex
        // the throttle opens to arcExitThrottle at least.
        const std::size_t m = points.size();
        std::size_t first = 0;
        while (first < m && kinds[first] != Kind::Straight) ++first;
        if (first == m) {
            error = "lane " + std::to_string(lane + 1) + " has no straight";
            return std::nullopt;
        }
        auto cruise = [&](float speed) { return std::clamp(speed / s.car.cornerCruise, s.arcThrottle, 1.f); };
        float factor = 1.f;
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = (first + k) % m;
            switch (kinds[i]) {
            case Kind::Straight: factor = 1.f; break;
            case Kind::BrakeStart: break;
            case Kind::Entry:
                // From the braking point's factor (full, or an arc's exit throttle when the
                // corner before is close) down by the brake ratio.
                if (kinds[(i + m - 1) % m] == Kind::BrakeStart)
                    factor = std::min(cruise(points[i].speed),
                                      factor / brakes[static_cast<std::size_t>(points[i].corner)].ratio);
                else factor = cruise(points[i].speed);
                break;
            case Kind::ArcIn:
            case Kind::Apex: factor = cruise(points[i].speed); break;
            case Kind::ArcOut:
            case Kind::Exit: factor = std::max(cruise(points[i].speed), s.arcExitThrottle); break;
            }
            points[i].waypoint.speed = factor;
        }
        // A driver starts at its lane's waypoint 2: make that the first one past the start
        // marker.
        const Vector2 start = map.race.line[static_cast<std::size_t>(std::clamp(s.startMarker, 0, 59))];
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (glm::length(points[i].waypoint.at - start) < glm::length(points[nearest].waypoint.at - start)) nearest = i;
        std::rotate(points.begin(), points.begin() + static_cast<std::ptrdiff_t>((nearest + points.size() - 2) % points.size()),
                    points.end());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector2 a = points[i].waypoint.at, b = points[(i + 1) % points.size()].waypoint.at;
            if (!ground.IsOnRoad(a, CityMapValidator::kClearance) ||
                !ground.IsRoadPath(a, b, CityMapValidator::kClearance)) {
                error = "lane " + std::to_string(lane + 1) + " at " + Where(a) +
                        " leaves the open road (a prop, ramp or the water in its way, or a street too narrow)";
                return std::nullopt;
            }
        }
        plan.lanes.push_back(std::move(points));
    }
    return plan;
}

std::string RaceLinePlanner::LanesText(const Plan& plan) {
    std::string text = "[\n";
    for (std::size_t l = 0; l < plan.lanes.size(); ++l) {
        text += "      {\n        \"waypoints\": [\n";
        const auto& lane = plan.lanes[l];
        for (std::size_t i = 0; i < lane.size(); ++i) {
            const CityMap::Waypoint& w = lane[i].waypoint;
            text += "          {\"at\": [" + Num(w.at.x, "%.2f") + ", " + Num(w.at.y, "%.2f") + "], \"speed\": " +
                    Num(w.speed, "%.4g") + ", \"radius\": " + Num(w.radius, "%.1f") + "}" +
                    (i + 1 < lane.size() ? ",\n" : "\n");
        }
        text += std::string("        ]\n      }") + (l + 1 < plan.lanes.size() ? ",\n" : "\n");
    }
    return text + "    ]";
}

std::optional<std::string> RaceLinePlanner::Rewrite(const std::string& mapText, const std::string& lanesText,
                                                    std::string& error) {
    const std::size_t key = mapText.find("\"aiLanes\"");
    const std::size_t open = key == std::string::npos ? key : mapText.find('[', key);
    if (open == std::string::npos) {
        error = "the map has no \"aiLanes\" list";
        return std::nullopt;
    }
    int depth = 0;
    for (std::size_t i = open; i < mapText.size(); ++i) {
        if (mapText[i] == '[') ++depth;
        else if (mapText[i] == ']' && --depth == 0)
            return mapText.substr(0, open) + lanesText + mapText.substr(i + 1);
    }
    error = "the map's \"aiLanes\" list is not closed";
    return std::nullopt;
}

} // namespace tv
