/*
 * Assembles small ready-made props, effects and UI pieces from code. Each function creates its
 * objects through the engine, adds and configures their components, and hands the components
 * references or pointers to one another; whatever moves, scrolls or expires afterwards is done by
 * those components. So a component that is pointed at has to be added before the one that points
 * at it. UI pieces share one helper for the layer and rectangle, and generated meshes and a
 * generated texture supply the looks.
 */
#include "content/WorldProps.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/SceneKit.h"
#include "content/city/CityMeshKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/DeleteAfterTime.h"
#include "race/DestructObject.h"
#include "race/ObjectMove.h"
#include "race/Particle.h"
#include "race/PerformanceStats.h"
#include "race/RawImageOffset.h"

namespace tv {

namespace {

constexpr Color kConeOrange{0.95f, 0.38f, 0.06f, 1.f};
constexpr Color kConeStripe{0.92f, 0.92f, 0.88f, 1.f};

/// Three cones nested one in the next on a square foot, seen as one.
Mesh NestedCones() {
    Mesh m;
    CityMeshKit::Box(m, Vector3(-0.22f, 0.f, -0.22f), Vector3(0.22f, 0.04f, 0.22f), kConeOrange, kConeOrange);
    for (int i = 0; i < 3; ++i) {
        const float y = 0.04f + 0.09f * static_cast<float>(i);
        // The cones start at heights 0.04, 0.13 and 0.22, so a 0.09 rim of each lower one shows
        // under the next. The top one ends at 0.22 + 0.7 = 0.92, the height the collider in
        // ConeStack uses; change both together.
        CityMeshKit::Pyramid(m, Vector3(0.f, y, 0.f), 0.17f, 0.7f, i == 2 ? kConeOrange : kConeStripe);
    }
    return m;
}

// The caller adds the graphic to the returned node; position is the offset from the anchor point
// on the parent's rectangle.
GameObject& UiNode(Engine& engine, GameObject& parent, const std::string& name, const Vector2& anchor,
                   const Vector2& size, const Vector2& position) {
    GameObject& go = engine.CreateGameObject(name, &parent.transform());
    go.SetLayer(Layers::kUI);
    go.AddComponent<RectTransform>().SetAnchoredRect(anchor, size, position);
    return go;
}

/// Two rows of black and white squares, each the other's negative, drawn sharp: whichever
/// half a UV window shows is a chequer.
std::shared_ptr<Texture> Chequer() {
    auto t = std::make_shared<Texture>("chequer", 2, 2);
    // Pixel order is row by row: dark, light, then light, dark. Each shade fills red, green and
    // blue, and alpha is full.
    const std::uint8_t shades[4] = {20, 235, 235, 20};
    for (int i = 0; i < 4; ++i) {
        auto* px = &t->pixels[4 * static_cast<std::size_t>(i)];
        px[0] = px[1] = px[2] = shades[i];
        px[3] = 255;
    }
    // Smooth filtering would blur two by two pixels into grey once stretched over the wide banner.
    t->filter = Texture::Filter::Nearest;
    // Wrapping lets the scrolled UV window pass the texture's edge and come back in on the other
    // side.
    t->wrap = Texture::Wrap::Repeat;
    return t;
}

} // namespace

GameObject& WorldProps::ConeStack(Engine& engine, const std::string& name, const Vector3& base, float heading,
                                  Transform* parent) {
    GameObject& stack = engine.CreateGameObject(name, parent);
    // Set as a world pose after parenting, so base and heading do not depend on where the parent
    // stands.
    stack.transform().SetPositionAndRotation(base, math::Euler(0.f, heading, 0.f));
    std::vector<Ref<Rigidbody>> bodies;
    // Side by side across the heading, the middle one a little ahead: the first is in front.
    const Vector3 places[] = {{0.f, 0.f, 0.2f}, {-0.46f, 0.f, 0.f}, {0.46f, 0.f, 0.f}};
    // Bodies are collected in the order of places, so the front stack is the first entry
    // DestructObject receives.
    for (const Vector3& p : places) {
        GameObject& cones = engine.CreateGameObject("Cones", &stack.transform());
        cones.transform().SetLocalPositionAndRotation(p, kQuatIdentity);
        SceneKit::AddMesh(cones, NestedCones(), Color{1.f, 1.f, 1.f, 1.f});
        cones.AddComponent<BoxCollider>([](BoxCollider& b) {
            // As wide as the foot, with the centre at half the height so that the box rests on the
            // ground. Neighbours are 0.46 apart and 0.44 wide, which leaves a 0.02 gap: the boxes
            // do not start out overlapping.
            b.SetSize(Vector3(0.44f, 0.92f, 0.44f));
            b.SetCenter(Vector3(0.f, 0.46f, 0.f));
        });
        Rigidbody& body = cones.AddComponent<Rigidbody>();
        body.SetMass(6.f);
        bodies.push_back(&body);
    }
    stack.AddComponent<DestructObject>([&](DestructObject& d) { d.rigidbodies = bodies; });
    return stack;
}

GameObject& WorldProps::IntroCard(Engine& engine, const std::string& title, GameObject& gameCanvas,
                                  AudioListener* listener) {
    GameObject& card = engine.CreateGameObject("Intro Card");
    card.SetLayer(Layers::kUI);
    card.AddComponent<Canvas>([](Canvas& c) {
        c.sortingOrder = 5;  // over the HUD, under the pause menu
        c.screenMatchMode = ScreenMatchMode::Expand;
    });
    card.AddComponent<RectTransform>();
    GameObject& band = UiNode(engine, card, "Band", {0.5f, 1.f}, {1920.f, 200.f}, {0.f, -250.f});
    Image& shade = band.AddComponent<Image>();
    shade.color = Color{0.f, 0.f, 0.f, 0.55f};
    // None of the card's graphics takes pointer hits, so they do not block the UI below them.
    shade.raycastTarget = false;
    // With centred pivots the title covers heights 50 to 190 of the 200 high band, just clear of
    // the banner, which takes 0 to 48.
    Text& text = UiNode(engine, band, "Title", {0.5f, 0.5f}, {1600.f, 140.f}, {0.f, 20.f}).AddComponent<Text>();
    text.text = title;
    text.fontSize = 96;
    text.raycastTarget = false;
    GameObject& strip = UiNode(engine, band, "Banner", {0.5f, 0.f}, {1920.f, 48.f}, {0.f, 24.f});
    RawImage& banner = strip.AddComponent<RawImage>();
    banner.textureData = Chequer();
    banner.raycastTarget = false;
    strip.AddComponent<RawImageOffset>([&](RawImageOffset& o) {
        o.image = &banner;
        o.speed = 0.8f;  // a fifth of a texture width a second
    });
    // Sits on the card's root, so removing that object takes the band, title and banner along.
    card.AddComponent<DeleteAfterTime>([&](DeleteAfterTime& d) {
        d.isPreloading = true;
        d.gameCanvas = &gameCanvas;
        d.cameraSoundListener = listener;
    });
    return card;
}

void WorldProps::FrameCounter(Engine& engine, GameObject& canvas) {
    GameObject& go = UiNode(engine, canvas, "FPS", {0.5f, 1.f}, {200.f, 36.f}, {0.f, -22.f});
    Text& text = go.AddComponent<Text>();
    // Placeholder until PerformanceStats writes a count through the pointer it gets below.
    text.text = "FPS: 0";
    text.fontSize = 26;
    text.color = Color{1.f, 1.f, 1.f, 0.7f};
    text.raycastTarget = false;
    go.AddComponent<PerformanceStats>([&](PerformanceStats& p) { p.fpsText = &text; });
}

void WorldProps::Clouds(Engine& engine, const Vector3& centre, int count) {
    GameObject& sky = engine.CreateGameObject("Clouds");
    // Each cloud turns about 137 degrees on from the last, while radius cycles through four values
    // and height and length through three. Cloud 5, for example, gets radius 210, height 164 and
    // length factor 1.6. A count of zero leaves just the empty parent.
    for (int i = 0; i < count; ++i) {
        // Spread on a loose spiral so they never line up.
        const float a = 2.399f * static_cast<float>(i), r = 120.f + 90.f * static_cast<float>(i % 4);
        GameObject& cloud = engine.CreateGameObject("Cloud", &sky.transform());
        cloud.transform().SetPosition(centre + Vector3(std::cos(a) * r, 140.f + 12.f * static_cast<float>(i % 3),
                                                       std::sin(a) * r));
        cloud.transform().SetLocalScale(Vector3(1.f + 0.3f * static_cast<float>(i % 3), 0.25f, 0.7f));
        SceneKit::AddMesh(cloud, MeshBuilder::Sphere(40.f, 12, 8), Color{0.96f, 0.97f, 1.f, 1.f}, false);
        cloud.AddComponent<ObjectMove>();  // the default drift
    }
}

GameObject& WorldProps::FountainSpray(Engine& engine, Transform& parent, const Vector3& top) {
    GameObject& spray = engine.CreateGameObject("Fountain Spray", &parent);
    spray.transform().SetPositionAndRotation(top, math::Euler(-90.f, 0.f, 0.f));  // emits upwards
    ParticleSystem& water = spray.AddComponent<ParticleSystem>([](ParticleSystem& p) {
        p.rateOverTime = 0.f;  // the Particle below holds the rate
        p.startLifetime = 1.1f;
        p.startSpeed = 5.f;
        p.startSize = 0.25f;
        p.shapeAngle = 12.f;
        p.shapeRadius = 0.3f;
        p.gravityModifier = 1.f;
        // At 40 particles a second living 1.1 s, about 44 are alive at once, so the cap of 60 does
        // not thin the spray. Under ordinary gravity a drop leaving at speed 5 is back at its
        // starting height after about a second, shortly before it expires.
        p.maxParticles = 60;
        p.startColor = Color{0.75f, 0.86f, 1.f, 0.7f};
    });
    spray.AddComponent<Particle>([&](Particle& p) {
        p.particle = &water;
        p.i = 40.f;
    });
    return spray;
}

} // namespace tv
