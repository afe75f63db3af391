#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Engine;
class GameObject;
class Image;
class RectTransform;
class VehicleParent;

/// A small map of the race loop in a corner of the race screen: the loop as a dotted
/// line, the player's car as an arrow in the middle, the other cars as dots. It turns with
/// the player's car (its heading is always up), so the road ahead is always above the
/// arrow. It lives on the race canvas, so pause and photo mode hide it with the rest.
class Minimap : public Component {
    TV_COMPONENT(Minimap, Component)
public:
    static void Reflect(TypeBuilder<Minimap>& b);

    /// The loop, world positions in driving order (closed: the last joins the first).
    std::vector<Vector3> loop;
    /// Metres from the centre of the map to its edge, > 0.
    float range = 150.f;
    /// Metres between the dots of the loop, > 0.
    float dotSpacing = 9.f;
    /// The map's width and height, reference pixels.
    float size = 320.f;

    /// Puts a minimap of `loop` on the canvas, in the left column between the race panel and
    /// the steering controls.
    static Minimap& Create(Engine& engine, GameObject& canvas, std::vector<Vector3> loop);

    void Start() override;
    void LateUpdate() override;

private:
    struct Marker {
        Ref<RectTransform> rect;
        Ref<Image> image;
    };
    Marker AddMarker(const Vector2& sizePx, const Color& color);
    /// Places a marker at a world position seen from the player; hides it off the map.
    void Place(Marker& m, const Vector3& world, const Vector3& origin, float sinH, float cosH);
    void FindCars();

    std::vector<Vector3> dots_;
    std::vector<Marker> loopMarkers_;
    std::vector<Marker> carMarkers_;
    std::vector<Ref<VehicleParent>> cars_;
    Ref<GameObject> player_;
    double nextSearch_ = 0.0;
};

} // namespace tv
