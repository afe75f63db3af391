/*
 * Builds a small driving scene in code: shared control objects, a ground slab, and a car put
 * together from body, motor, gearbox, steering and up to four suspension and wheel pairs. The
 * constructor creates the parts from the body outwards and links them by hand. After that, Drive
 * only stores inputs in the rig, and a component on the car passes them on at each physics step
 * while Run advances the engine.
 */
#include "vehicle/CarRig.h"

#include "platform/core/Curve.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "vehicle/DriveForce.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/SteeringControl.h"
#include "vehicle/Suspension.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

namespace {
/// A driver stand-in that hands the rig's inputs to the car every physics step, as the
/// input relay of the game does.
class RigDriver : public Component {
    TV_COMPONENT(RigDriver, Component)
public:
    CarRig* rig = nullptr;
    void FixedUpdate() override {
        // Until the first Drive call nothing is passed on, so a test may set the car's inputs
        // itself without having them overwritten.
        if (!rig || !rig->driving) return;
        DriverInput in;
        // The channels name which groups of inputs this call supplies.
        in.channels = DriverInput::kPedals | DriverInput::kBoost;
        in.accel = rig->accel;
        in.brake = rig->brake;
        in.steer = rig->steer;
        in.ebrake = rig->ebrake;
        in.boost = rig->boost;
        rig->vp->Drive(in);
    }
};
TV_DEFINE_COMPONENT(RigDriver)
} // namespace

CarRig::CarRig(CarRigOptions o) {
    PhysicsWorld::Of(engine);

    GameObject& scene = engine.CreateGameObject("Scene");
    // Sets every bit except the ignored layer's. Were that layer 3, the mask would be 0xFFFFFFF7.
    scene.AddComponent<GlobalControl>([](GlobalControl& g) { g.wheelCastMask = ~(1u << Layers::kIgnoreWheelCast); });
    scene.AddComponent<TimeMaster>([](TimeMaster& t) { t.destroyOnLoad = true; });
    scene.AddComponent<GroundSurfaceMaster>([](GroundSurfaceMaster& m) {
        GroundSurface road, mud, grass;
        road.name = "Road";
        mud.name = "Mud";
        mud.friction = 0.5f;
        grass.name = "Grass";
        grass.friction = 0.8f;
        // The order matters: `surfaceType` in AddPatch refers to these rows, 0 for road, 1 for mud
        // and 2 for grass.
        m.surfaceTypes = {road, mud, grass};
    });

    GameObject& ground = engine.CreateGameObject("Ground");
    // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0. Heights in the rig
    // are measured from there.
    ground.transform().SetPosition(Vector3(0.f, -0.5f, 0.f));
    ground.AddComponent<BoxCollider>().SetSize(Vector3(200.f, 1.f, 400.f));
    ground.AddComponent<GroundSurfaceInstance>();

    if (o.withTexts) {
        countdown = &engine.CreateGameObject("Countdown").AddComponent<Text>();
        nitroText = &engine.CreateGameObject("TimeCharging").AddComponent<Text>();
    }

    GameObject& root = engine.CreateGameObject(o.name);
    root.SetTag(o.tag);
    // With the wheel mounts 0.2 below the root, they start at y = 0.55. A tire of radius 0.35
    // touches the road when its centre is 0.2 below the mount, within the 0.3 set as
    // suspensionDistance.
    root.transform().SetPosition(Vector3(0.f, 0.75f, 0.f));
    car = &root;
    Rigidbody& rbody = root.AddComponent<Rigidbody>();
    rbody.SetMass(1000.f);
    body = &rbody;
    root.AddComponent<BoxCollider>().SetSize(Vector3(1.6f, 0.6f, 3.6f));
    VehicleParent& v = root.AddComponent<VehicleParent>();
    vp = &v;
    v.brakeIsReverse = o.brakeIsReverse;
    v.centerOfMassOffset = Vector3(0.f, -0.2f, 0.f);
    // The driver keeps a plain pointer to this rig, so the rig must stay at the same address while
    // its engine runs.
    root.AddComponent<RigDriver>().rig = this;

    GameObject& engineObj = engine.CreateGameObject("engine", &root.transform());
    engineObj.SetTag(o.engineTag);
    DriveForce& engineDrive = engineObj.AddComponent<DriveForce>();
    (void)engineDrive;
    GasMotor& m = engineObj.AddComponent<GasMotor>([](GasMotor& g) {
        g.ignition = true;
        g.torqueCurve = Curve::Linear(0.f, 0.8f, 8.f, 1.f);
        g.inputCurve = Curve::Linear(0.f, 0.f, 1.f, 1.f);
    });
    motor = &m;
    v.engine = &m;

    GameObject& gearObj = engine.CreateGameObject("Gearbox", &root.transform());
    DriveForce& gearInput = gearObj.AddComponent<DriveForce>();
    GearboxTransmission& gb = gearObj.AddComponent<GearboxTransmission>([&](GearboxTransmission& g) {
        g.automatic = o.automatic;
        g.shiftDelay = 20.f;
        g.driveDividePower = 1.f;
        g.startGear = 0;
        // One negative ratio comes first, then a zero one, then five positive ratios falling from
        // 3.5 to 1.3.
        g.gears = {Gear{-3.5f}, Gear{0.f}, Gear{3.5f}, Gear{2.6f}, Gear{2.0f}, Gear{1.6f}, Gear{1.3f}};
    });
    gearbox = &gb;
    // Drive is linked in stages: the motor outputs to the gearbox's DriveForce, and the gearbox to
    // the one on each suspension, added in the wheel loop below.
    m.outputDrives = {&gearInput};
    m.transmission = &gb;

    SteeringControl& st = root.AddComponent<SteeringControl>();
    steering = &st;

    const Vector3 positions[4] = {{-0.8f, -0.2f, 1.3f}, {0.8f, -0.2f, 1.3f}, {-0.8f, -0.2f, -1.3f}, {0.8f, -0.2f, -1.3f}};
    // The order is front left, front right, rear left, rear right, so index 2 has x = -0.8 and is
    // named "RL". A wheelCount of 2 builds the front pair only and leaves the other `sus` and
    // `wheels` entries unset; values above 4 build four.
    for (int i = 0; i < o.wheelCount && i < 4; ++i) {
        const bool left = positions[i].x < 0.f;
        const bool rear = i >= 2;
        GameObject& so = engine.CreateGameObject(std::string(rear ? "R" : "F") + (left ? "L" : "R"), &root.transform());
        so.transform().SetLocalPosition(positions[i]);
        // Turning by 90 degrees to either side points each suspension's local +Z away from the
        // body, so left and right mirror each other.
        so.transform().SetLocalEulerAngles(Vector3(0.f, left ? -90.f : 90.f, 0.f));
        DriveForce& sd = so.AddComponent<DriveForce>();
        Suspension& s = so.AddComponent<Suspension>([&](Suspension& x) {
            x.suspensionDistance = 0.3f;
            x.springForce = 5.f;
            x.springDampening = 0.3f;
            x.brakeForce = 0.2f;
            // The handbrake acts on the rear pair only, and steering on the front pair only.
            x.ebrakeForce = rear ? 0.5f : 0.f;
            x.ebrakeEnabled = rear;
            x.steerRangeMin = -35.f;
            x.steerRangeMax = 35.f;
            x.steerEnabled = !rear;
        });
        sus[i] = &s;
        GameObject& wo = engine.CreateGameObject("Wheel", &so.transform());
        if (rear) wo.SetTag("BackWheel");
        wo.AddComponent<DriveForce>();
        Wheel& w = wo.AddComponent<Wheel>([](Wheel& x) {
            x.tireRadius = 0.35f;
            x.rimRadius = 0.25f;
            x.forwardFriction = 2.f;
            x.sidewaysFriction = 2.f;
        });
        GameObject& rim = engine.CreateGameObject("Rim", &wo.transform());
        engine.CreateGameObject("Tire", &rim.transform());
        wheels[i] = &w;
        s.wheel = &w;
        v.wheels.emplace_back(&w);
        gb.outputDrives.emplace_back(&sd);
        if (!rear) st.steeredWheels.emplace_back(&s);
    }
}

CarRig::~CarRig() = default;

// The values hold until the next call. Passing zeros does not release the car: `driving` stays
// true and zeros are handed over at every step.
void CarRig::Drive(float a, float b, float s, float e, bool n) {
    accel = a;
    brake = b;
    steer = s;
    ebrake = e;
    boost = n;
    driving = true;
}

void CarRig::Run(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest frame: 0.1 s gives 5, and a quotient of
    // 14.9999 gives 15 instead of 14. Less than half a frame runs nothing.
    const int frames = static_cast<int>(seconds / 0.02 + 0.5);
    for (int i = 0; i < frames; ++i) engine.RunFrame(0.02);
}

GameObject& CarRig::AddPatch(int surfaceType, const Vector3& center, const Vector3& size) {
    GameObject& patch = engine.CreateGameObject("Patch");
    // `center.y` is the height of the ground, not the middle of the box. With center.y = 0 and
    // size.y = 0.2 the box is centred at -0.09 and its top is at 0.01, so thickness never changes
    // the step up from the road.
    patch.transform().SetPosition(center + Vector3(0.f, 0.01f - size.y * 0.5f, 0.f));
    patch.AddComponent<BoxCollider>().SetSize(size);
    patch.AddComponent<GroundSurfaceInstance>([surfaceType](GroundSurfaceInstance& g) { g.surfaceType = surfaceType; });
    return patch;
}

} // namespace tv
