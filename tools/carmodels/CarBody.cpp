/*
 * Shapes a car's lower body and cabin as meshes lofted through cross-sections along z. For the
 * shell, `Section` combines the width, bottom and top curves into a half outline running from the
 * centre of the floor to the centre of the top; the cabin does the same with its roof curve.
 * `Build` chooses the z stations, adds those where the shape turns, and lofts the sections.
 * `Glass` picks points out of the cabin's `Section` by index, so the order of those points is
 * shared knowledge and must change in both places together.
 */
#include "CarBody.h"

#include <algorithm>
#include <cmath>

namespace tv::carmodels {

namespace {

// The clamp lets callers pass any distance: the result stays 0 before the blend and 1 after it,
// and the slope is zero at both ends, so blends join without a crease.
float Smooth(float t) {
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

/// A point on the surface laid `offset` metres out along the grid's normal.
void Lift(Mesh& m, float offset) {
    for (std::size_t i = 0; i < m.positions.size(); ++i) m.positions[i] += m.normals[i] * offset;
}

} // namespace

float ShellPlan::HalfWidthAt(float z) const {
    float w = halfWidth;
    if (flare > 0.f) {
        float f = 0.f;
        for (const Arch& a : arches) {
            const float d = std::fabs(z - a.z);
            // With the default lengths the flare is full up to 0.6 m from the arch centre, half at
            // 0.725 m and gone at 0.85 m. Taking the largest value instead of the sum keeps two
            // overlapping arches from flaring the body twice.
            f = std::max(f, 1.f - Smooth((d - flareHalfLength) / flareBlend));
        }
        w += flare * f;
    }
    const float fromEnd = std::min(front - z, z - rear);
    if (fromEnd < cornerLength) {
        const float t = 1.f - fromEnd / cornerLength;
        // A quarter ellipse: no inset where the corner starts, the full `cornerInset` at the very
        // end. With the defaults, 0.175 m from the end gives t = 0.5 and pulls the side in by
        // about 0.04 m. The inner max keeps the root real if z lies slightly past the end.
        w -= cornerInset * (1.f - std::sqrt(std::max(0.f, 1.f - t * t)));
    }
    return w;
}

float ShellPlan::BottomAt(float z) const {
    float y = sillY;
    y += noseLift * Smooth((z - (front - endLength)) / endLength);
    y += tailLift * Smooth(((rear + endLength) - z) / endLength);
    for (const Arch& a : arches) {
        const float d = z - a.z;
        // The upper half of the arch circle. The max means an arch can only raise the bottom edge,
        // never pull it below the sill.
        if (std::fabs(d) < a.radius) y = std::max(y, a.y + std::sqrt(a.radius * a.radius - d * d));
    }
    return y;
}

float ShellPlan::TopAt(float z) const {
    if (z >= cabinFront) {
        // The power keeps the bonnet fairly level at first and drops it towards the nose. With the
        // defaults, z = 1.3 gives t = 0.5 and a height of about 0.33, between 0.4 and 0.2.
        const float t = (z - cabinFront) / (front - cabinFront);
        const float round = 0.07f * Smooth((z - (front - 0.14f)) / 0.14f);
        return hoodY + (noseY - hoodY) * std::pow(t, 1.6f) - round;
    }
    if (z >= cabinRear) return beltY;
    if (bed) return railY;
    const float round = 0.06f * Smooth(((rear + 0.14f) - z) / 0.14f);
    const float t = (cabinRear - z) / (cabinRear - rear);
    return deckY + (tailY - deckY) * t * t - round;
}

std::vector<Vector2> ShellPlan::Section(float z) const {
    const float w = HalfWidthAt(z);
    const float yb = BottomAt(z);
    const float top = TopAt(z);
    const bool inBed = bed && z < cabinRear;
    // Where the nose or tail sinks below the belt, the shoulder follows the top down. At the
    // default nose tip the top is 0.2 - 0.07 = 0.13, so the shoulder sits at 0.09 instead of 0.36.
    const float shoulder = inBed ? railY : std::min(beltY, top - 0.04f);
    const float mid = yb + (shoulder - yb) * 0.35f;
    // Keeps the inner wall inside the side where the corners pull in: a half-width of 0.56 at the
    // default nose tip moves it from 0.6 to 0.5.
    const float inner = std::min(innerX, w - 0.06f);
    std::vector<Vector2> p{{0.f, floorY}, {inner, floorY}, {inner, yb}, {w - 0.03f, yb}, {w, mid}};
    // Both branches add four points, so every section has nine. Sections on either side of
    // `cabinRear` are lofted together and need matching counts.
    if (inBed) {
        p.push_back({w - 0.015f, railY});
        p.push_back({w - bedWall, railY});
        p.push_back({w - bedWall, bedFloorY});
        p.push_back({0.f, bedFloorY});
    } else {
        p.push_back({w - 0.03f, shoulder});
        p.push_back({w - 0.12f, top + crown * 0.3f});
        p.push_back({w * 0.5f, top + crown * 0.85f});
        p.push_back({0.f, top + crown});
    }
    return p;
}

Mesh ShellPlan::Build(float step) const {
    // Stations every `step`, plus the ones the shape turns at: where each arch leaves the
    // sill, and where the nose and tail start to round.
    std::vector<float> z = Stations(rear, front, step);
    std::vector<float> keys{front - endLength, rear + endLength, front - 0.07f, rear + 0.07f};
    for (const Arch& a : arches) {
        const float rise = sillY - a.y;
        // An arch circle that doesn't cross the sill level has no edge to mark, and its root would
        // be negative. For a radius of 0.4 centred 0.13 above the sill, the edges lie about 0.378
        // m either side of the centre.
        if (std::fabs(rise) < a.radius) {
            const float half = std::sqrt(a.radius * a.radius - rise * rise);
            keys.push_back(a.z - half);
            keys.push_back(a.z + half);
        }
    }
    for (float k : keys) {
        // Removes stations close to the key one so the loft gets no sliver strips. The two ends
        // are exempt, or the shell would stop short of its full length.
        z.erase(std::remove_if(z.begin(), z.end(), [&](float v) { return std::fabs(v - k) < step * 0.3f && v != rear && v != front; }), z.end());
        z.push_back(k);
    }
    std::sort(z.begin(), z.end());
    if (bed) {
        // The bed starts behind the cabin with a wall, not a slope.
        z.erase(std::remove_if(z.begin(), z.end(), [&](float v) { return std::fabs(v - cabinRear) < 0.015f; }), z.end());
        // These two stations, 8 mm apart, fall on opposite sides of the switch in `Section`, so
        // the loft rises almost upright between bed and cabin.
        z.push_back(cabinRear - 0.004f);
        z.push_back(cabinRear + 0.004f);
        std::sort(z.begin(), z.end());
    }
    // The floor and the wheel wells' inner walls are out of sight: coarse.
    return Loft([this](float s) { return Section(s); }, z, step, {1, 2, 3}, {0, 1, 2});
}

float CabinPlan::RoofAt(float z) const {
    // At both feet the roof meets the belt, which closes the cabin down onto the body.
    if (z >= windscreenFoot || z <= rearFoot) return beltY;
    if (z > windscreenTop) {
        const float t = (windscreenFoot - z) / (windscreenFoot - windscreenTop);
        return beltY + (roofY - beltY) * std::pow(t, 0.8f);
    }
    if (z < roofEnd) {
        const float t = (z - rearFoot) / (roofEnd - rearFoot);
        return beltY + (roofY - beltY) * std::pow(t, 0.8f);
    }
    // A gentle arc along the roof.
    const float mid = (windscreenTop + roofEnd) * 0.5f, half = (windscreenTop - roofEnd) * 0.5f;
    const float u = (z - mid) / half;
    // The arc adds nothing at u = 1 or -1, so the roof meets both windows at exactly `roofY`; the
    // middle stands 2 cm higher.
    return roofY + 0.02f * (1.f - u * u);
}

std::vector<Vector2> CabinPlan::Section(float z) const {
    const float roof = RoofAt(z);
    // The floor on the divisor covers a roof set at belt height. The clamp cancels the arc's extra
    // 2 cm, which would otherwise narrow the cabin past `roofHalfWidth`.
    const float h = std::clamp((roof - beltY) / std::max(roofY - beltY, 1e-3f), 0.f, 1.f);
    const float wr = baseHalfWidth + (roofHalfWidth - baseHalfWidth) * h;
    // These two limits keep the side points in order as the roof comes down: at the feet both
    // equal the belt height, where plain offsets would cross.
    const float g2 = std::min(beltY + 0.02f, roof);
    const float g3 = std::max(g2, roof - 0.05f);
    return {{0.f, beltY - 0.03f},
            {baseHalfWidth, beltY - 0.03f},
            {baseHalfWidth - 0.01f, g2},
            {wr + 0.02f, g3},
            {wr - 0.06f, roof},
            {0.f, roof + 0.025f}};
}

Mesh CabinPlan::Build(float step) const {
    // Stations every `step`, and at the top and foot of both windows.
    std::vector<float> z = Stations(rearFoot, windscreenFoot, step);
    for (float k : {roofEnd, windscreenTop}) {
        z.erase(std::remove_if(z.begin(), z.end(), [&](float v) { return std::fabs(v - k) < step * 0.3f; }), z.end());
        z.push_back(k);
    }
    std::sort(z.begin(), z.end());
    return Loft([this](float s) { return Section(s); }, z, step, {1, 3}, {0, 1});
}

Mesh CabinPlan::Glass(float step) const {
    Mesh out;
    auto across = [&](float z0, float z1) {
        // Rows along z; columns on the cabin's own section from the right roof edge over
        // the top to the left one, inset from the pillars. Fronts face up and out.
        std::vector<std::vector<Vector3>> rows;
        // At least two rows, so the division by n - 1 below is never by zero. The default
        // windscreen spans 0.57 m and gets seven rows.
        const int n = std::max(2, static_cast<int>(std::ceil((z1 - z0) / 0.1f)) + 1);
        for (int i = 0; i < n; ++i) {
            const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n - 1);
            const std::vector<Vector2> s = Section(z);
            std::vector<Vector2> half{glm::mix(s[3], s[4], 0.7f), s[4]};
            for (int k = 1; k <= 3; ++k) half.push_back(glm::mix(s[4], s[5], static_cast<float>(k) / 3.f));
            std::vector<Vector3> row;
            for (const Vector2& p : half) row.emplace_back(p.x, p.y, z);
            // Starts one short of the last point, which is on the centre line and must not appear
            // twice: five half points make a row of nine.
            for (int k = static_cast<int>(half.size()) - 2; k >= 0; --k)
                row.emplace_back(-half[static_cast<std::size_t>(k)].x, half[static_cast<std::size_t>(k)].y, z);
            rows.push_back(std::move(row));
        }
        Mesh g;
        Grid(g, rows, false, false);
        Lift(g, 0.012f);
        Add(out, g);
    };
    across(windscreenTop + 0.03f, windscreenFoot - 0.05f);
    across(rearFoot + 0.05f, roofEnd - 0.03f);
    // Side windows between the pillars, on both sides.
    std::vector<float> cuts{windscreenTop + 0.02f};
    for (float p : pillars) {
        cuts.push_back(p + pillarWidth * 0.5f);
        cuts.push_back(p - pillarWidth * 0.5f);
    }
    cuts.push_back(roofEnd + 0.06f);
    std::sort(cuts.begin(), cuts.end());
    Mesh side;
    // The sorted cuts pair up as window, pillar, window, so stepping by two skips the pillars. A
    // pillar at -0.5 with the default sizes leaves glass from -0.89 to -0.54 and from -0.46 to
    // -0.03.
    for (std::size_t c = 0; c + 1 < cuts.size(); c += 2) {
        const float z0 = cuts[c], z1 = cuts[c + 1];
        if (z1 - z0 < 0.1f) continue;
        std::vector<std::vector<Vector3>> rows;
        const int n = std::max(2, static_cast<int>(std::ceil((z1 - z0) / step)) + 1);
        for (int i = 0; i < n; ++i) {
            const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(n - 1);
            const std::vector<Vector2> s = Section(z);
            // Stops short of both side points, leaving a strip of body as the window frame above
            // and below.
            const Vector2 lo = glm::mix(s[2], s[3], 0.08f), hi = glm::mix(s[2], s[3], 0.9f);
            rows.push_back({Vector3(lo.x, lo.y, z), Vector3(glm::mix(lo, hi, 0.5f), z), Vector3(hi.x, hi.y, z)});
        }
        Mesh g;
        Grid(g, rows, false, false);
        Lift(g, 0.012f);
        Add(side, g);
    }
    Add(out, side);
    Add(out, MirroredX(side));
    return out;
}

} // namespace tv::carmodels
