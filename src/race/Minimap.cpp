/*
 * Draws a top-down map around the player, turned so that the player's heading points up. Start
 * creates a fixed set of UI images, one per loop dot plus a pool for cars, and LateUpdate only
 * moves them and changes their alpha. Place does the projection from world x and z to pixels,
 * ignoring height. FindCars refreshes the player and the other cars about once a second, so the
 * scene search does not run on every frame.
 */
#include "race/Minimap.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/core/TimeState.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceUiKit.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(Minimap)

namespace {
// Size of the marker pool; cars beyond this many in the list are not drawn.
constexpr int kCarMarkers = 16;
const Color kLoopColor{0.85f, 0.85f, 0.88f, 0.9f};
const Color kCarColor{1.f, 0.45f, 0.1f, 1.f};
const Color kPlayerColor{1.f, 0.86f, 0.2f, 1.f};
} // namespace

void Minimap::Reflect(TypeBuilder<Minimap>& b) {
    b.Field("loop", &Minimap::loop).Field("range", &Minimap::range).Field("dotSpacing", &Minimap::dotSpacing).Field("size", &Minimap::size);
}

Minimap& Minimap::Create(Engine& engine, GameObject& canvas, std::vector<Vector3> loop) {
    GameObject& panel = RaceUiKit::Node(engine, canvas, "Minimap", {0.f, 0.f}, {320.f, 320.f}, {200.f, 475.f});
    auto& back = panel.AddComponent<Image>();
    back.color = Color{0.05f, 0.06f, 0.08f, 0.55f};
    back.raycastTarget = false;
    // The loop has to be in place by the time Start runs, because the dots are laid out once,
    // there.
    return panel.AddComponent<Minimap>([&](Minimap& m) { m.loop = std::move(loop); });
}

Minimap::Marker Minimap::AddMarker(const Vector2& sizePx, const Color& color) {
    Image& img = RaceUiKit::Fill(engine(), gameObject(), "Dot", {0.5f, 0.5f}, sizePx, {0.f, 0.f}, color);
    return Marker{img.gameObject().GetComponent<RectTransform>(), &img};
}

void Minimap::Start() {
    // Both values are used as divisors. Writing the test as a negated comparison also rejects NaN.
    if (!(range > 0.f) || !(dotSpacing > 0.f)) {
        Log::error("Minimap on '" + gameObject().name + "': range and dotSpacing must be above 0; the map stays empty");
        return;
    }
    // Dots at even spacing along the closed loop.
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The modulo joins the last point back to the first.
        const Vector3 a = loop[i], b = loop[(i + 1) % loop.size()];
        const float len = glm::length(Vector2(b.x - a.x, b.z - a.z));
        // A 100 m edge with a spacing of 30 gets 3 dots, at 0, 33.3 and 66.7 m; its end is left to
        // the next edge, so corners are not doubled. At least one dot keeps short edges on the
        // map.
        const int n = std::max(1, static_cast<int>(std::round(len / dotSpacing)));
        for (int k = 0; k < n; ++k) dots_.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(n)));
    }
    // One marker per dot in the same order, as LateUpdate pairs them by index.
    for (std::size_t i = 0; i < dots_.size(); ++i) loopMarkers_.push_back(AddMarker({7.f, 7.f}, kLoopColor));
    for (int i = 0; i < kCarMarkers; ++i) carMarkers_.push_back(AddMarker({15.f, 15.f}, kCarColor));
    // The player's arrow: a stack of bars narrowing upwards, always pointing up.
    for (int i = 0; i < 4; ++i)
        RaceUiKit::Fill(engine(), gameObject(), "Arrow", {0.5f, 0.5f}, {8.f + 7.f * static_cast<float>(i), 6.f},
                        {0.f, 9.f - 6.f * static_cast<float>(i)}, kPlayerColor);
}

void Minimap::FindCars() {
    nextSearch_ = time().time + 1.0;
    // A tagged object without a VehicleParent does not replace the player already known.
    if (GameObject* p = engine().FindWithTag(tags::kPlayer); p && p->GetComponent<VehicleParent>()) player_ = p;
    cars_.clear();
    for (auto& car : engine().FindObjectsOfType<VehicleParent>())
        if (&car->gameObject() != player_.get()) cars_.push_back(car);
}

void Minimap::Place(Marker& m, const Vector3& world, const Vector3& origin, float sinH, float cosH) {
    RectTransform* rt = m.rect.get();
    Image* img = m.image.get();
    if (!rt || !img) return;
    // Works relative to the player, who stays at the map's centre. Heading along +x gives sinH 1
    // and cosH 0, so a point 10 m further along x turns into (0, 10), straight up.
    const float dx = world.x - origin.x, dz = world.z - origin.z;
    // Turn the map so the car's heading points up.
    const Vector2 local(dx * cosH - dz * sinH, dx * sinH + dz * cosH);
    const float half = size * 0.5f;
    // range is the distance in metres from the centre to the edge: with size 300 and range 100, a
    // car 40 m ahead sits 60 px up.
    const Vector2 px = local * (half / range);
    // The 6 px margin hides markers before they reach over the panel's border.
    const bool inside = std::fabs(px.x) <= half - 6.f && std::fabs(px.y) <= half - 6.f;
    img->color.a = inside ? 1.f : 0.f;
    if (inside) rt->anchoredPosition = px;
}

void Minimap::LateUpdate() {
    // Without a player the search repeats on every frame until one appears.
    if (time().time >= nextSearch_ || !player_) FindCars();
    GameObject* player = player_.get();
    if (!player) {
        for (Marker& m : loopMarkers_)
            if (Image* img = m.image.get()) img->color.a = 0.f;
        for (Marker& m : carMarkers_)
            if (Image* img = m.image.get()) img->color.a = 0.f;
        return;
    }
    const Transform& tr = player->transform();
    const Vector3 origin = tr.position();
    const Vector3 f = tr.forward();
    // Measured from +z toward +x using only the horizontal parts, so pitch does not tilt the map.
    const float heading = std::atan2(f.x, f.z);
    const float s = std::sin(heading), c = std::cos(heading);
    for (std::size_t i = 0; i < loopMarkers_.size(); ++i) {
        Place(loopMarkers_[i], dots_[i], origin, s, c);
        // Place sets alpha to 1 or 0, so the loop's own translucency is applied again afterwards.
        if (Image* img = loopMarkers_[i].image.get()) img->color.a *= kLoopColor.a;
    }
    // Advances only for cars that still exist, so a lost one uses up no marker. The markers left
    // over are then hidden, as they may still show cars from an earlier frame.
    std::size_t k = 0;
    for (const Ref<VehicleParent>& car : cars_) {
        if (k >= carMarkers_.size()) break;
        if (const VehicleParent* v = car.get()) Place(carMarkers_[k++], v->transform().position(), origin, s, c);
    }
    for (; k < carMarkers_.size(); ++k)
        if (Image* img = carMarkers_[k].image.get()) img->color.a = 0.f;
}

} // namespace tv
