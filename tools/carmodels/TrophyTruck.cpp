#include <algorithm>

#include "CarBody.h"
#include "CarKit.h"
#include "Designs.h"
#include "platform/core/Rotation.h"

namespace tv::carmodels {

// A desert race truck: a long bonnet between wide fenders, a tall cab, a short open bed
// with the cage, the spare and the rear shocks in it, long-travel front suspension,
// a light bar on the roof and big knobbly tyres.
ModelScene TrophyTruck() {
    CarDimensions car;
    car.name = "TrophyTruck";
    car.frontAxle = 1.5f;
    car.rearAxle = -1.5f;
    car.halfTrack = 0.95f;
    car.wheelY = -0.296f;
    car.wheel = WheelPlan{0.48f, 0.38f, 0.3f, 18, true, 6, Color{0.1f, 0.1f, 0.11f, 1.f}};
    car.paints = {Color{0.85f, 0.2f, 0.1f, 1.f}, Color{0.1f, 0.35f, 0.85f, 1.f}, Color{0.95f, 0.8f, 0.15f, 1.f}};
    const float step = 0.15f;

    ShellPlan shell;
    shell.front = 2.25f;
    shell.rear = -2.12f;
    shell.halfWidth = 0.97f;
    shell.flare = 0.2f;
    shell.flareHalfLength = 0.55f;
    shell.flareBlend = 0.3f;
    shell.cornerLength = 0.32f;
    shell.cornerInset = 0.22f;
    shell.floorY = 0.08f;
    shell.sillY = 0.14f;
    shell.innerX = 0.66f;
    shell.noseLift = 0.12f;
    shell.tailLift = 0.1f;
    shell.arches = {{car.frontAxle, car.wheelY, 0.68f}, {car.rearAxle, car.wheelY, 0.68f}};
    shell.noseY = 0.66f;
    shell.hoodY = 0.93f;
    shell.cabinFront = 0.45f;
    shell.beltY = 0.96f;
    shell.cabinRear = -0.88f;
    shell.bed = true;
    shell.railY = 0.96f;
    shell.bedFloorY = 0.52f;
    shell.crown = 0.05f;

    CabinPlan cabin;
    cabin.windscreenFoot = 0.45f;
    cabin.windscreenTop = -0.12f;
    cabin.roofEnd = -0.8f;
    cabin.rearFoot = -0.88f;
    cabin.beltY = 0.96f;
    cabin.roofY = 1.42f;
    cabin.baseHalfWidth = 0.9f;
    cabin.roofHalfWidth = 0.76f;

    CarParts parts;
    parts.paint = shell.Build(step);
    Add(parts.paint, cabin.Build(step));
    parts.glass = cabin.Glass(step);

    Mesh cage;
    const float tube = 0.035f;
    for (float s : {-1.f, 1.f}) {
        // Cage: from the roof's back corners down to the bed's back corners, and a hoop.
        Add(cage, Tube(Vector3(s * 0.7f, 1.4f, -0.86f), Vector3(s * 0.84f, 1.22f, -1.98f), tube));
        Add(cage, Tube(Vector3(s * 0.84f, 1.22f, -1.98f), Vector3(s * 0.86f, 0.9f, -2.05f), tube));
        Add(cage, Tube(Vector3(s * 0.7f, 1.4f, -0.86f), Vector3(-s * 0.3f, 0.98f, -1.0f), tube));
        // Tube bumper and the front suspension arms under the fenders.
        Add(cage, Tube(Vector3(s * 0.75f, 0.3f, 2.3f), Vector3(s * 0.95f, 0.42f, 2.05f), 0.04f));
        // Light bar mounts.
        Add(cage, Tube(Vector3(s * 0.55f, 1.44f, -0.18f), Vector3(s * 0.55f, 1.53f, -0.2f), 0.02f));
        // Side mirrors.
        Add(cage, Box(Vector3(s * 0.98f, 1.12f, 0.38f), Vector3(0.16f, 0.11f, 0.08f)));
    }
    Add(cage, Tube(Vector3(-0.75f, 0.3f, 2.3f), Vector3(0.75f, 0.3f, 2.3f), 0.04f));
    Add(cage, Tube(Vector3(-0.84f, 1.22f, -1.98f), Vector3(0.84f, 1.22f, -1.98f), tube));
    // Skid plate under the nose and the grille.
    Add(cage, Box(Vector3(0.f, 0.2f, 2.12f), Vector3(1.2f, 0.05f, 0.4f), math::Euler(-14.f, 0.f, 0.f)));
    Add(cage, Box(Vector3(0.f, 0.5f, shell.front - 0.01f), Vector3(0.7f, 0.18f, 0.05f)));
    parts.trim["trim"] = std::move(cage);

    // Coil-over shocks: front ones in the wheel wells, rear bypass shocks in the bed.
    Mesh shocks;
    for (float s : {-1.f, 1.f}) {
        Add(shocks, Tube(Vector3(s * 0.55f, 0.52f, car.rearAxle + 0.05f), Vector3(s * 0.62f, 1.25f, car.rearAxle + 0.32f), 0.065f, 8));
        Add(shocks, Tube(Vector3(s * 0.42f, 0.52f, car.rearAxle - 0.1f), Vector3(s * 0.47f, 1.2f, car.rearAxle + 0.12f), 0.05f, 8));
        Add(shocks, Tube(Vector3(s * 0.3f, 0.28f, shell.rear + 0.05f), Vector3(s * 0.3f, 0.28f, shell.rear - 0.08f), 0.045f, 8));
    }
    parts.trim["chrome"] = std::move(shocks);

    // The spare, lying in the bed.
    WheelPlan spare = car.wheel;
    spare.segments = 14;
    spare.knobby = false;
    parts.trim["rubber"] = Moved(TireMesh(spare), Vector3(0.f, shell.bedFloorY + 0.2f, -1.55f), math::Euler(90.f, 0.f, 0.f));
    Mesh plate = Box(Vector3(0.f, 0.45f, shell.rear - 0.005f), Vector3(0.4f, 0.12f, 0.01f));
    parts.trim["plate"] = std::move(plate);

    // Long-travel front suspension: a hub on each front wheel, two A-arms from the frame to
    // it and a coil-over shock, each at rest; the template turns and stretches them after
    // the wheel (along their own +Z).
    for (float s : {-1.f, 1.f}) {
        const std::string corner = s < 0.f ? "FL " : "FR ";
        const Vector3 wheel(s * car.halfTrack, car.wheelY, car.frontAxle);
        // The hub's +Z points out of the car like the wheel's; its joints sit inboard.
        const Quaternion out = math::Euler(0.f, s < 0.f ? -90.f : 90.f, 0.f);
        const Vector3 lowerJoint = wheel + out * Vector3(0.f, -0.12f, -0.25f);
        const Vector3 upperJoint = wheel + out * Vector3(0.f, 0.15f, -0.25f);
        const Vector3 shockFoot = wheel + out * Vector3(0.f, -0.05f, -0.32f);
        Mesh hub = Box(Vector3(0.f, 0.015f, -0.24f), Vector3(0.14f, 0.36f, 0.1f));
        Add(hub, Tube(Vector3(0.f, 0.f, -0.26f), Vector3(0.f, 0.f, -0.12f), 0.07f, 8));
        parts.suspension.push_back({corner + "Hub", "grey", wheel, out, std::move(hub)});
        auto arm = [&](const std::string& name, const Vector3& pivot, const Vector3& joint, float spread) {
            const float len = glm::length(joint - pivot);
            Mesh a = Tube(Vector3(spread, 0.f, 0.f), Vector3(0.f, 0.f, len), 0.035f);
            Add(a, Tube(Vector3(-spread, 0.f, 0.f), Vector3(0.f, 0.f, len), 0.035f));
            Add(a, Tube(Vector3(-spread, 0.f, 0.f), Vector3(spread, 0.f, 0.f), 0.03f));
            parts.suspension.push_back({corner + name, "trim", pivot, math::LookRotation(joint - pivot), std::move(a)});
        };
        arm("Lower Arm", Vector3(s * 0.25f, -0.2f, car.frontAxle), lowerJoint, 0.24f);
        arm("Upper Arm", Vector3(s * 0.35f, 0.1f, car.frontAxle), upperJoint, 0.18f);
        const Vector3 mount(s * 0.5f, 0.62f, car.frontAxle - 0.05f);
        const float len = glm::length(shockFoot - mount);
        Mesh shock = Tube(Vector3(0.f), Vector3(0.f, 0.f, len), 0.035f, 8);
        Add(shock, Tube(Vector3(0.f, 0.f, 0.02f), Vector3(0.f, 0.f, len * 0.55f), 0.075f, 8));
        parts.suspension.push_back({corner + "Shock", "chrome", mount, math::LookRotation(shockFoot - mount), std::move(shock)});
    }

    auto lamp = [](std::string name, std::string kind, Vector3 c, Mesh m) { return Lamp{std::move(name), std::move(kind), c, std::move(m)}; };
    parts.lamps.push_back(lamp("Light Bar", "head", Vector3(0.f, 1.56f, -0.2f), Box(Vector3(0.f), Vector3(1.3f, 0.09f, 0.1f))));
    for (float side : {-1.f, 1.f}) {
        const std::string s = side < 0.f ? "L" : "R";
        const std::string f = side < 0.f ? "FL" : "FR", r = side < 0.f ? "RL" : "RR";
        parts.lamps.push_back(lamp("Head " + s, "head", Vector3(side * 0.5f, 0.72f, shell.front - 0.05f),
                                   Ellipsoid(Vector3(0.f), Vector3(0.13f, 0.1f, 0.07f), 8, 4)));
        parts.lamps.push_back(lamp("Brake " + s, "brake", Vector3(side * 0.84f, 0.74f, shell.rear - 0.01f),
                                   Box(Vector3(0.f), Vector3(0.12f, 0.3f, 0.04f))));
        parts.lamps.push_back(lamp("Reverse " + s, "reverse", Vector3(side * 0.6f, 0.84f, shell.rear - 0.01f),
                                   Box(Vector3(0.f), Vector3(0.12f, 0.07f, 0.03f))));
        parts.lamps.push_back(lamp("Blinker " + f, "blinker", Vector3(side * 0.82f, 0.62f, shell.front - 0.14f),
                                   Box(Vector3(0.f), Vector3(0.1f, 0.06f, 0.1f))));
        parts.lamps.push_back(lamp("Blinker " + r, "blinker", Vector3(side * 0.84f, 0.5f, shell.rear - 0.01f),
                                   Box(Vector3(0.f), Vector3(0.12f, 0.07f, 0.03f))));
    }
    return Assemble(car, std::move(parts));
}

std::vector<Design> AllDesigns() { return {{"TrophyTruck.gltf", TrophyTruck()}, {"Teshka.gltf", Teshka()}}; }

} // namespace tv::carmodels
