/*
 * Describes one car in numbers and returns it as a finished scene. The dimensions come first
 * because the body shell reads the axles from them; shell and cabin then give the paint and glass,
 * and most add-on parts are placed relative to the shell's ends or width. Everything is gathered
 * in one CarParts, which Assemble takes over at the end.
 */
#include <algorithm>

#include "CarBody.h"
#include "CarKit.h"
#include "Designs.h"

namespace tv::carmodels {

// A compact three-box road car: bonnet and boot, a raked windscreen, four side windows.
ModelScene Teshka() {
    CarDimensions car;
    car.name = "Teshka";
    car.frontAxle = 1.275f;
    car.rearAxle = -1.275f;
    car.halfTrack = 0.8f;
    car.wheelY = -0.195f;
    car.wheel = WheelPlan{0.33f, 0.24f, 0.24f, 20, false, 5, Color{0.72f, 0.72f, 0.75f, 1.f}};
    car.paints = {Color{0.95f, 0.95f, 0.95f, 1.f}, Color{0.1f, 0.1f, 0.1f, 1.f}, Color{0.2f, 0.75f, 0.35f, 1.f}};
    const float step = 0.15f;

    ShellPlan shell;
    shell.front = 1.98f;
    shell.rear = -1.98f;
    shell.halfWidth = 0.86f;
    shell.flare = 0.02f;
    shell.flareHalfLength = 0.45f;
    shell.cornerLength = 0.38f;
    shell.cornerInset = 0.28f;
    shell.floorY = -0.31f;
    shell.sillY = -0.33f;
    shell.innerX = 0.6f;
    shell.noseLift = 0.06f;
    shell.tailLift = 0.08f;
    // The arches follow the axles and wheel height set above, so moving a wheel moves its arch.
    shell.arches = {{car.frontAxle, car.wheelY, 0.40f}, {car.rearAxle, car.wheelY, 0.40f}};
    shell.noseY = 0.22f;
    shell.hoodY = 0.40f;
    shell.cabinFront = 0.62f;
    shell.beltY = 0.38f;
    shell.cabinRear = -1.35f;
    shell.deckY = 0.44f;
    shell.tailY = 0.36f;
    shell.crown = 0.04f;

    CabinPlan cabin;
    // Foot, rear foot and belt height repeat the shell's cabinFront, cabinRear and beltY; change
    // them together, or the cabin no longer meets the body.
    cabin.windscreenFoot = 0.62f;
    cabin.windscreenTop = -0.08f;
    cabin.roofEnd = -0.92f;
    cabin.rearFoot = -1.35f;
    cabin.beltY = 0.38f;
    cabin.roofY = 0.9f;
    cabin.baseHalfWidth = 0.8f;
    cabin.roofHalfWidth = 0.64f;
    cabin.pillars = {-0.5f};

    CarParts parts;
    parts.paint = shell.Build(step);
    Add(parts.paint, cabin.Build(step));
    parts.glass = cabin.Glass(step);

    Mesh trim;
    // Wrap-round bumpers: short lofts following the body's plan outline.
    auto bumper = [&](float z0, float z1, float y0, float y1) {
        return Loft(
            [&](float z) {
                // The front bumper runs to 2.01, past the body's end at 1.98, so z is clamped and
                // the last 3 cm reuse the end width. The added 2 cm keeps the bumper outside the
                // paint.
                const float w = shell.HalfWidthAt(std::clamp(z, shell.rear, shell.front)) + 0.02f;
                // The side bulges 1.5 cm at mid height, at y = -0.22 for the front bumper. Points
                // 1 and 3 are its sharp edges; spans 0 and 3, the flat underside and top, are cut
                // coarsely.
                return std::vector<Vector2>{{0.f, y0}, {w, y0}, {w + 0.015f, (y0 + y1) * 0.5f}, {w, y1}, {0.f, y1}};
            },
            Stations(z0, z1, 0.1f), 0.15f, {1, 3}, {0, 3});
    };
    Add(trim, bumper(shell.front - 0.42f, shell.front + 0.03f, -0.30f, -0.14f));
    Add(trim, bumper(shell.rear - 0.03f, shell.rear + 0.4f, -0.27f, -0.12f));
    // Sills between the arches and the grille between the lamps.
    for (float side : {1.f, -1.f}) {
        // At 1.7 m long a sill ends at z = ±0.85, just short of the arches at 1.275 - 0.40 =
        // 0.875.
        Add(trim, Box(Vector3(side * (shell.halfWidth - 0.005f), -0.30f, 0.f), Vector3(0.04f, 0.06f, 1.7f)));
        // Mirrors at the foot of the windscreen pillars.
        Add(trim, Box(Vector3(side * 0.9f, 0.47f, 0.5f), Vector3(0.14f, 0.09f, 0.1f)));
    }
    Add(trim, Box(Vector3(0.f, 0.02f, shell.front - 0.01f), Vector3(0.6f, 0.12f, 0.06f)));
    parts.trim["trim"] = std::move(trim);
    // Centred at z = 2.02, the front plate clears the bumper's face at 2.01; the rear one sits on
    // the body itself, above the bumper.
    Mesh plate = Box(Vector3(0.f, -0.21f, shell.front + 0.04f), Vector3(0.46f, 0.11f, 0.01f));
    Add(plate, Box(Vector3(0.f, 0.16f, shell.rear - 0.005f), Vector3(0.46f, 0.11f, 0.01f)));
    parts.trim["plate"] = std::move(plate);
    // Ends at z = -2.04, 3 cm behind the rear bumper, and passes just below its lower edge at
    // -0.27.
    parts.trim["chrome"] = Tube(Vector3(0.45f, -0.31f, shell.rear + 0.1f), Vector3(0.45f, -0.31f, shell.rear - 0.06f), 0.035f);

    // Lamp meshes are modelled round their own origin; `c` carries the place on the car.
    auto lamp = [](std::string name, std::string kind, Vector3 c, Mesh m) { return Lamp{std::move(name), std::move(kind), c, std::move(m)}; };
    for (float side : {-1.f, 1.f}) {
        const std::string s = side < 0.f ? "L" : "R";
        const std::string f = side < 0.f ? "FL" : "FR", r = side < 0.f ? "RL" : "RR";
        parts.lamps.push_back(lamp("Head " + s, "head", Vector3(side * 0.55f, 0.14f, shell.front - 0.06f),
                                   Ellipsoid(Vector3(0.f), Vector3(0.2f, 0.075f, 0.09f), 8, 4)));
        parts.lamps.push_back(lamp("Brake " + s, "brake", Vector3(side * 0.6f, 0.31f, shell.rear + 0.07f),
                                   Ellipsoid(Vector3(0.f), Vector3(0.16f, 0.07f, 0.1f), 8, 4)));
        // Spans x from 0.31 to 0.41, leaving 3 cm to the brake lamp, which starts at 0.44.
        parts.lamps.push_back(lamp("Reverse " + s, "reverse", Vector3(side * 0.36f, 0.31f, shell.rear - 0.003f),
                                   Box(Vector3(0.f), Vector3(0.1f, 0.05f, 0.02f))));
        parts.lamps.push_back(lamp("Blinker " + f, "blinker", Vector3(side * 0.79f, 0.12f, shell.front - 0.24f),
                                   Box(Vector3(0.f), Vector3(0.07f, 0.05f, 0.14f))));
        parts.lamps.push_back(lamp("Blinker " + r, "blinker", Vector3(side * 0.74f, 0.22f, shell.rear + 0.1f),
                                   Box(Vector3(0.f), Vector3(0.1f, 0.05f, 0.21f))));
    }
    return Assemble(car, std::move(parts));
}

} // namespace tv::carmodels
