// Whole cars against Bullet's btRaycastVehicle, same ground, same run. N complete
// TrophyTruck cars (every component of the template: body, gearbox, motor, suspensions,
// wheels, steering) drive circles on the 20,000-triangle bumpy ground, one physics step per
// Engine::RunFrame(0.02). The baseline is N btRaycastVehicle cars of the same mass, size,
// wheel layout, suspension travel and tyre grip on the same mesh, stepped by
// stepSimulation(0.02, 0). Both get 10 s of warm-up first (our cars are held by the start
// countdown for the first 5 s of level time), then a timed stretch; best of five
// alternating runs. Two figures a side: the physics step (ours: the engine's fixed step,
// every component's FixedUpdate and the physics; Bullet: stepSimulation) and the whole
// frame (ours: RunFrame, which adds the per-frame Update work such as the wheels' visual
// spin; both: the little driver that steers the cars). Heap allocations are counted during
// the timed steps: global operator new is replaced below, and Bullet's own allocator is
// hooked, so both are seen.
//
// To find where a step allocates: gdb build/bench/VehicleBench, `break VehicleBenchAllocation`,
// run, `bt` — the hook is only called for allocations inside our timed steps. To profile the
// timed steps only: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*TimedOurSteps*' (or '*TimedBulletSteps*') build/bench/VehicleBench 8.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "BenchGround.h"
#include "content/CarCatalog.h"
#include "content/SceneCatalog.h"
#include "content/SceneKit.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineModule.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurface.h"
#include "vehicle/GroundSurfaceInstance.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/TimeMaster.h"
#include "vehicle/TireMarkCreate.h"
#include "vehicle/TireScreech.h"
#include "vehicle/WheelSkid.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleParent.h"

// ---------------------------------------------------------------- allocation counting

namespace {

std::atomic<long long> gNewCount{0};
std::atomic<long long> gBulletAllocCount{0};
std::atomic<bool> gTrace{false};

} // namespace

// A place for a debugger breakpoint: called for every allocation inside our timed steps.
// `from` is "new" for operator new and "bullet" for Bullet's allocator.
extern "C" __attribute__((noinline)) void VehicleBenchAllocation(const char* from, std::size_t size) {
    asm volatile("" : : "r"(from), "r"(size) : "memory");
}

namespace {

void* CountedAlloc(std::size_t size) {
    gNewCount.fetch_add(1, std::memory_order_relaxed);
    if (gTrace.load(std::memory_order_relaxed)) VehicleBenchAllocation("new", size);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    gNewCount.fetch_add(1, std::memory_order_relaxed);
    if (gTrace.load(std::memory_order_relaxed)) VehicleBenchAllocation("new", size);
    const auto a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a);
}

void* BulletAlloc(std::size_t size) {
    gBulletAllocCount.fetch_add(1, std::memory_order_relaxed);
    if (gTrace.load(std::memory_order_relaxed)) VehicleBenchAllocation("bullet", size);
    return std::malloc(size);
}

void BulletFree(void* p) { std::free(p); }

} // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = CountedAlignedAlloc(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = CountedAlignedAlloc(size, align)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return CountedAlignedAlloc(size, align);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

// ---------------------------------------------------------------- shared scene

namespace {

constexpr double kDt = 0.02;
// 13 s: the start countdown holds the cars for 5 s, then 8 s of driving, in which Bullet's
// contact and solver buffers grow to their working size (they grow once, in the first
// second of driving, and not after), and the first tyre-mark strips close, fade (4 s and
// one more) and go back to their builders, which from then on lay their spares again.
constexpr int kWarmupSteps = 650;
// Timed steps of a run: at least 400 (8 s of driving), and enough for small fleets that a
// run lasts some tens of milliseconds, since a few milliseconds are at the mercy of a
// single interruption. `--profile` raises it for a sampling profiler.
constexpr int kMinSteps = 400;
constexpr int kCarSteps = 6400;  // cars × steps per run, at the least
constexpr int kRuns = 5;         // alternating runs a side, the best of them kept
int TimedSteps(int cars) { return std::max(kMinSteps, kCarSteps / cars); }
int gSteps = kMinSteps;
// Every car of both fleets laps its own circle, so they keep moving over fresh triangles
// and never meet: 6 × 6 circles 30 m apart, 12 m radius, at about 8 m/s.
constexpr float kCircleRadius = 12.f;
constexpr float kTargetSpeed = 8.f;
constexpr float kThrottle = 0.6f;  // above 0.5, where our cars drop their drag
constexpr float kStrayLimit = 6.f; // metres off the circle that count as a lost car

/// Centre of car `i`'s circle, on the ground.
tv::Vector3 CircleCentre(int i) {
    const float x = -75.f + 30.f * static_cast<float>(i % 6), z = -75.f + 30.f * static_cast<float>(i / 6);
    return {x, tv::bench::GroundHeight(x, z), z};
}

/// Where car `i` starts: on its circle, facing +Z, the centre to its right.
tv::Vector3 StartSpot(int i) {
    const tv::Vector3 c = CircleCentre(i) - tv::Vector3(kCircleRadius, 0.f, 0.f);
    return {c.x, tv::bench::GroundHeight(c.x, c.z) + 0.8f, c.z};
}

struct DriveCommand {
    float throttle = 0.f;  // 0..1
    float steer = 0.f;     // -1 (left)..1 (right)
};

/// Clockwise round the circle: aim along the tangent, bent back towards the circle when off
/// it; throttle on below the target speed.
DriveCommand FollowCircle(const tv::Vector3& centre, const tv::Vector3& position, const tv::Vector3& forward,
                          float speed) {
    const tv::Vector3 up(0.f, 1.f, 0.f);
    tv::Vector3 radial(position.x - centre.x, 0.f, position.z - centre.z);
    const float d = std::sqrt(radial.x * radial.x + radial.z * radial.z);
    radial = d > 1e-3f ? radial / d : tv::Vector3(-1.f, 0.f, 0.f);
    const tv::Vector3 tangent = glm::cross(up, radial);
    const tv::Vector3 aim = tangent - radial * std::clamp((d - kCircleRadius) / kCircleRadius, -1.f, 1.f);
    const tv::Vector3 flat(forward.x, 0.f, forward.z);
    const float angle = std::atan2(glm::dot(glm::cross(flat, aim), up), glm::dot(flat, aim));
    return {speed < kTargetSpeed ? kThrottle : 0.f, std::clamp(angle * 3.f, -1.f, 1.f)};
}

/// Metres between the car and its circle; a car that fell through or off counts as lost.
float OffCircle(const tv::Vector3& centre, const tv::Vector3& position) {
    const float dx = position.x - centre.x, dz = position.z - centre.z;
    return std::fabs(std::sqrt(dx * dx + dz * dz) - kCircleRadius) + (position.y < centre.y - 2.f ? 1e3f : 0.f);
}

// The timed stretches, kept out of line so a profiler can collect them alone.
template <class Step>
__attribute__((noinline)) void TimedOurSteps(Step& step) {
    for (int i = 0; i < gSteps; ++i) step();
}

template <class Step>
__attribute__((noinline)) void TimedBulletSteps(Step& step) {
    for (int i = 0; i < gSteps; ++i) step();
}

/// Sums the time spent in the engine's fixed steps: from the frame's input, which comes
/// before them, to the start of the frame's Update, which comes after them. Added after the
/// physics module, so the interpolated poses the physics writes at that point are counted.
class FixedStepClock : public tv::EngineModule {
public:
    void ReadInput(tv::Engine&) override { start_ = std::chrono::steady_clock::now(); }
    void BeginFrameUpdate(tv::Engine&) override { total_ += std::chrono::steady_clock::now() - start_; }
    void Reset() { total_ = {}; }
    double Microseconds() const { return std::chrono::duration<double, std::micro>(total_).count(); }

private:
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::duration total_{};
};

struct RunResult {
    double usPerStep = 0.0;      // the physics step alone (see the top of the file)
    double usPerFrame = 0.0;     // the whole frame with the driver
    double newPerStep = 0.0;     // operator new calls per step
    double bulletPerStep = 0.0;  // Bullet allocator calls per step
    double meanSpeed = 0.0;      // m/s over the cars at the end, to show they are driving
    float worstStray = 0.f;      // metres, the farthest any car got off its circle
    double sectionsPerStep = 0.0;  // skid-mark sections laid per step, all cars
    double stripsPerStep = 0.0;    // tyre-mark strips opened per step, all cars
    int stripObjects = 0;          // strip objects at the end (live and spare), all cars
};

/// Whether the cars lay their marks: tracks into the scene's "Skid" ring, strips, debris and
/// sparks under the sliding tyres and the squeal; or the same cars with those components
/// switched off and no "Skid" in the scene.
enum class Marks { On, Off };

/// One handled collision on car 0 after its timed steps: the wall hit as the car's
/// OnCollisionEnter receives it (sound, sparks, dents, pushed parts, finalising), each hit
/// on an undamaged car (the repair between hits is not timed).
struct HitCost {
    double usPerHit = 0.0;     // best of the hits
    double medianUs = 0.0;     // median of the hits
    double newPerHit = 0.0;    // operator new calls per hit
    double bulletPerHit = 0.0; // Bullet allocator calls per hit
    int handled = 0;           // hits the car handled, of kHits
    float maxDent = 0.f;       // metres, the deepest dent of the last hit, to show it dented
};
constexpr int kHits = 200;
constexpr float kHitSpeed = 15.f;  // m/s into the wall, head on

// ---------------------------------------------------------------- our cars

HitCost TimeHits(tv::VehicleParent& car) {
    HitCost h;
    tv::VehicleDamage* damage = car.GetComponent<tv::VehicleDamage>().get();
    if (!damage) {
        std::fprintf(stderr, "VehicleBench: the car template has no VehicleDamage\n");
        std::exit(1);
    }
    const tv::Transform& t = car.transform();
    tv::Collision hit;
    hit.layer = tv::Layers::kWalls;
    hit.relativeVelocity = -t.forward() * kHitSpeed;  // a static wall minus the car's velocity
    tv::ContactPoint c;
    c.normal = -t.forward();
    for (float side : {-0.5f, 0.5f}) {  // two contacts across the nose, as a wall gives
        c.point = t.position() + t.forward() * 2.f + t.right() * side + t.up() * 0.4f;
        hit.contacts.push_back(c);
    }
    std::vector<double> us;
    us.reserve(kHits);
    long long news = 0, bullets = 0;
    const int before = damage->handledHits;
    for (int i = 0; i < kHits; ++i) {
        damage->Repair();
        damage->hitTime = 0.f;
        const long long new0 = gNewCount.load(), bt0 = gBulletAllocCount.load();
        const auto t0 = std::chrono::steady_clock::now();
        damage->OnCollisionEnter(hit);
        const auto t1 = std::chrono::steady_clock::now();
        news += gNewCount.load() - new0;
        bullets += gBulletAllocCount.load() - bt0;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    h.usPerHit = us.front();
    h.medianUs = us[us.size() / 2];
    h.newPerHit = static_cast<double>(news) / kHits;
    h.bulletPerHit = static_cast<double>(bullets) / kHits;
    h.handled = damage->handledHits - before;
    h.maxDent = damage->MaxDent();
    return h;
}

RunResult RunOurs(int cars, const char* carName, HitCost* hits = nullptr, Marks marks = Marks::On) {

    tv::Engine engine;
    tv::SceneCatalog::RegisterTypes(engine);
    tv::PhysicsWorld::Of(engine);
    auto clockModule = std::make_unique<FixedStepClock>();
    FixedStepClock& clock = *clockModule;
    engine.AddModule(std::move(clockModule));

    // The scene-wide parts a car looks for, as in the proving ground.
    tv::GameObject& manager = engine.CreateGameObject("Scene Manager");
    manager.AddComponent<tv::GlobalControl>([](tv::GlobalControl& g) {
        g.wheelCastMask = ~((1u << tv::Layers::kIgnoreWheelCast) | (1u << tv::Layers::kIgnoreRaycast));
        g.groundMask = ~((1u << tv::Layers::kIgnoreWheelCast) | (1u << tv::Layers::kDetachablePart));
    });
    manager.AddComponent<tv::TimeMaster>([](tv::TimeMaster& t) { t.destroyOnLoad = true; });
    manager.AddComponent<tv::GroundSurfaceMaster>([](tv::GroundSurfaceMaster& m) {
        tv::GroundSurface road;
        road.name = "Road";
        m.surfaceTypes = {road};
    });
    // Every driving scene has a main camera, which the player's engine finds once (nitro
    // widens its view); without one it would search the scene for it at every step.
    tv::SceneKit::SunAndCamera(engine, tv::Vector3(0.f, 4.f, -10.f), tv::Vector3(0.f, 1.f, 0.f));
    tv::GameObject& canvas = tv::SceneKit::Canvas(engine);
    tv::SceneKit::Label(engine, canvas, "Countdown", tv::Vector2(0.5f, 0.62f), tv::Vector2(600.f, 160.f), 120.f);
    tv::SceneKit::Label(engine, canvas, "TimeCharging", tv::Vector2(0.9f, 0.12f), tv::Vector2(200.f, 100.f), 64.f);

    // The driving scenes' track ring, which the wheels find at their creation.
    tv::Skidmarks* skid = marks == Marks::On ? tv::SceneKit::SkidMarks(engine).GetComponent<tv::Skidmarks>().get() : nullptr;

    tv::bench::GroundMesh mesh = tv::bench::BuildGroundMesh();
    tv::GameObject& ground = engine.CreateGameObject("Ground");
    ground.AddComponent<tv::MeshCollider>().SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
    ground.AddComponent<tv::GroundSurfaceInstance>();

    // One player car, the rest AI: the mix of a race.
    tv::CarCatalog catalog(engine);
    const tv::ObjectTemplate* player = catalog.Get(carName, tv::CarCatalog::Variant::Player);
    const tv::ObjectTemplate* ai = catalog.Get(carName, tv::CarCatalog::Variant::AI);
    if (!player || !ai) {
        std::fprintf(stderr, "VehicleBench: the %s template could not be loaded (see the log)\n", carName);
        std::exit(1);
    }
    std::vector<tv::Ref<tv::VehicleParent>> fleet;
    std::vector<tv::Ref<tv::TireMarkCreate>> builders;
    for (int i = 0; i < cars; ++i) {
        tv::GameObject& car = engine.Instantiate(i == 0 ? *player : *ai, StartSpot(i), tv::kQuatIdentity);
        fleet.push_back(car.GetComponent<tv::VehicleParent>());
        if (!fleet.back()) {
            std::fprintf(stderr, "VehicleBench: the car template has no VehicleParent\n");
            std::exit(1);
        }
        if (marks == Marks::Off) {
            for (auto& c : car.GetComponentsInChildren<tv::WheelSkid>(true)) c->SetEnabled(false);
            for (auto& c : car.GetComponentsInChildren<tv::TireMarkCreate>(true)) {
                // Its debris and sparks go with it (nothing would turn their emission down).
                for (auto& p : c->debrisParticles)
                    if (p) p->SetEnabled(false);
                if (c->sparks) c->sparks->SetEnabled(false);
                c->SetEnabled(false);
            }
            for (auto& c : car.GetComponentsInChildren<tv::TireScreech>(true)) c->SetEnabled(false);
        }
        for (auto& c : car.GetComponentsInChildren<tv::TireMarkCreate>(true)) builders.push_back(c);
    }
    // Strips opened so far: live and spare strip objects only grow by new ones, and a strip
    // reused from the spares is counted by the builders' starts below.
    auto stripsOpened = [&] {
        long long n = 0;
        for (auto& b : builders)
            if (b) n += b->stripsStarted();
        return n;
    };

    float worstStray = 0.f;
    auto step = [&] {
        for (int i = 0; i < cars; ++i) {
            tv::VehicleParent& vp = *fleet[static_cast<std::size_t>(i)];
            const tv::Transform& t = vp.transform();
            const DriveCommand c = FollowCircle(CircleCentre(i), t.position(), t.forward(), vp.velMag);
            worstStray = std::max(worstStray, OffCircle(CircleCentre(i), t.position()));
            tv::DriverInput in;
            in.channels = tv::DriverInput::kAccel | tv::DriverInput::kSteer;
            in.accel = c.throttle;
            in.steer = c.steer;
            vp.Drive(in);
        }
        engine.RunFrame(kDt);
    };
    for (int i = 0; i < kWarmupSteps; ++i) step();

    worstStray = 0.f;
    const long long sections0 = skid ? skid->sectionsLaid() : 0, strips0 = stripsOpened();
    const long long new0 = gNewCount.load(), bt0 = gBulletAllocCount.load();
    gTrace = true;
    clock.Reset();
    const auto t0 = std::chrono::steady_clock::now();
    TimedOurSteps(step);
    const auto t1 = std::chrono::steady_clock::now();
    gTrace = false;

    RunResult r;
    r.usPerFrame = std::chrono::duration<double, std::micro>(t1 - t0).count() / gSteps;
    r.usPerStep = clock.Microseconds() / gSteps;
    r.newPerStep = static_cast<double>(gNewCount.load() - new0) / gSteps;
    r.bulletPerStep = static_cast<double>(gBulletAllocCount.load() - bt0) / gSteps;
    r.worstStray = worstStray;
    r.sectionsPerStep = static_cast<double>((skid ? skid->sectionsLaid() : 0) - sections0) / gSteps;
    r.stripsPerStep = static_cast<double>(stripsOpened() - strips0) / gSteps;
    for (auto& b : builders)
        if (b) r.stripObjects += b->liveStrips() + b->spareStrips();
    double speed = 0.0;
    for (auto& vp : fleet) speed += vp->velMag;
    r.meanSpeed = speed / cars;
    if (hits) *hits = TimeHits(*fleet[0]);
    return r;
}

// ---------------------------------------------------------------- btRaycastVehicle cars

RunResult RunBullet(int cars) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    tv::bench::GroundMesh mesh = tv::bench::BuildGroundMesh();
    btTriangleIndexVertexArray arrays(static_cast<int>(mesh.indices.size() / 3), mesh.indices.data(), 3 * sizeof(int),
                                      static_cast<int>(mesh.vertices.size()), &mesh.vertices[0].x,
                                      sizeof(tv::Vector3));
    btBvhTriangleMeshShape groundShape(&arrays, true);
    // A static rigid body, not a bare collision object: the vehicle ray caster only reports
    // hits on rigid bodies.
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0.f, nullptr, &groundShape));
    world.addRigidBody(&ground);

    // The TrophyTruck's numbers: 1800 kg, a 2 × 0.9 × 4.2 m body whose centre sits 0.6 m
    // above the wheel mounts, centre of mass 0.3 m below the mounts and 0.1 m forwards,
    // wheels ±0.95 m across and ±1.5 m along, 0.48 m radius, 0.5 m of travel, 4WD.
    constexpr float kMass = 1800.f;
    const btVector3 mount(0.f, 0.3f, -0.1f);  // wheel-mount plane relative to the centre of mass
    btBoxShape box(btVector3(1.f, 0.45f, 2.1f));
    btCompoundShape chassisShape;
    chassisShape.addChildShape(btTransform(btQuaternion::getIdentity(), mount + btVector3(0.f, 0.6f, 0.f)), &box);
    btVector3 inertia;
    box.calculateLocalInertia(kMass, inertia);
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = 24.f;  // per kg, like our acceleration-mode springs
    tuning.m_suspensionCompression = 2.4f;
    tuning.m_suspensionDamping = 3.2f;
    tuning.m_maxSuspensionTravelCm = 50.f;
    tuning.m_frictionSlip = 2.2f;
    tuning.m_maxSuspensionForce = 40000.f;

    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    for (int i = 0; i < cars; ++i) {
        const tv::Vector3 s = StartSpot(i);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &chassisShape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(s.x, s.y, s.z) - mount);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        body.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&body);
        vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, &body, &raycaster));
        btRaycastVehicle& v = *vehicles.back();
        v.setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w) {
            const bool front = w < 2;
            const btVector3 at = mount + btVector3(w % 2 == 0 ? -0.95f : 0.95f, 0.f, front ? 1.5f : -1.5f);
            btWheelInfo& wi = v.addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.5f, 0.48f, tuning, front);
            wi.m_rollInfluence = 0.1f;
        }
        world.addAction(&v);
    }

    constexpr float kEngineForce = 2500.f;  // newtons per wheel at full throttle
    constexpr float kSteerAngle = 0.7f;     // radians at full lock, about 40°; positive turns right
    float worstStray = 0.f;
    std::chrono::steady_clock::duration inStep{};
    auto step = [&] {
        for (int i = 0; i < cars; ++i) {
            btRaycastVehicle& v = *vehicles[static_cast<std::size_t>(i)];
            const btTransform& t = v.getRigidBody()->getWorldTransform();
            const btVector3 f = t.getBasis().getColumn(2), o = t.getOrigin() + t.getBasis() * mount;
            const tv::Vector3 at(o.x(), o.y(), o.z());
            const DriveCommand c = FollowCircle(CircleCentre(i), at, {f.x(), f.y(), f.z()},
                                                v.getRigidBody()->getLinearVelocity().length());
            worstStray = std::max(worstStray, OffCircle(CircleCentre(i), at));
            for (int w = 0; w < 4; ++w) v.applyEngineForce(c.throttle * kEngineForce, w);
            v.setSteeringValue(c.steer * kSteerAngle, 0);
            v.setSteeringValue(c.steer * kSteerAngle, 1);
        }
        const auto s0 = std::chrono::steady_clock::now();
        world.stepSimulation(static_cast<btScalar>(kDt), 0, static_cast<btScalar>(kDt));
        inStep += std::chrono::steady_clock::now() - s0;
    };
    for (int i = 0; i < kWarmupSteps; ++i) step();

    worstStray = 0.f;
    const long long new0 = gNewCount.load(), bt0 = gBulletAllocCount.load();
    inStep = {};
    const auto t0 = std::chrono::steady_clock::now();
    TimedBulletSteps(step);
    const auto t1 = std::chrono::steady_clock::now();

    RunResult r;
    r.usPerFrame = std::chrono::duration<double, std::micro>(t1 - t0).count() / gSteps;
    r.usPerStep = std::chrono::duration<double, std::micro>(inStep).count() / gSteps;
    r.newPerStep = static_cast<double>(gNewCount.load() - new0) / gSteps;
    r.bulletPerStep = static_cast<double>(gBulletAllocCount.load() - bt0) / gSteps;
    r.worstStray = worstStray;
    double speed = 0.0;
    for (auto& b : bodies) speed += b->getLinearVelocity().length();
    r.meanSpeed = speed / cars;

    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
    return r;
}

/// The faster of two runs for each time; the most allocations and the farthest stray of
/// either, so a run that allocated or lost a car is not hidden by a faster one.
RunResult Best(const RunResult& a, const RunResult& b) {
    RunResult r = a.usPerStep <= b.usPerStep ? a : b;
    r.usPerFrame = std::min(a.usPerFrame, b.usPerFrame);
    r.newPerStep = std::max(a.newPerStep, b.newPerStep);
    r.stripObjects = std::max(a.stripObjects, b.stripObjects);
    r.bulletPerStep = std::max(a.bulletPerStep, b.bulletPerStep);
    r.worstStray = std::max(a.worstStray, b.worstStray);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // Car counts to run, default 1 8 32; e.g. `VehicleBench 32` to profile one size.
    std::vector<int> counts;
    bool profile = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") == 0) {
            profile = true;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || n < 1 || n > 36) {
            std::fprintf(stderr, "VehicleBench: car count '%s' refused (a whole number 1..36)\n", argv[i]);
            return 2;
        }
        counts.push_back(static_cast<int>(n));
    }
    if (counts.empty()) counts = {1, 8, 32};
    std::vector<double> truckSteps;  // our truck's physics step per count, for the hover rows
    std::vector<RunResult> trucks, bullets;  // per count, for the marks rows

    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    tv::Log::setEchoToStderr(true);

    if (profile) {
        // Our cars alone, one long run (about 600 s of driving), so a sampling profiler
        // (`perf record`) sees mostly the timed steps.
        gSteps = 30000;
        for (int n : counts) {
            const RunResult r = RunOurs(n, "TrophyTruck");
            std::printf("%d cars: ours %.1f us/step, %.1f us/frame\n", n, r.usPerStep, r.usPerFrame);
        }
        return 0;
    }

    std::printf("%5s %8s %8s %7s %9s %9s %7s %8s %9s %9s %14s %14s\n", "", "step us", "", "ratio", "frame us", "",
                "ratio", "ours", "ours", "bullet", "", "");
    std::printf("%5s %8s %8s %7s %9s %9s %7s %8s %9s %9s %14s %14s\n", "cars", "ours", "bullet", "step", "ours",
                "bullet", "frame", "new/st", "btal/st", "alloc/st", "speed ours/bt", "stray ours/bt");
    for (int n : counts) {
        gSteps = TimedSteps(n);
        // Alternate and keep the best of five of each, so machine noise hits both alike.
        RunResult ours, bullet;
        ours.usPerStep = bullet.usPerStep = ours.usPerFrame = bullet.usPerFrame = 1e30;
        for (int r = 0; r < kRuns; ++r) {
            bullet = Best(bullet, RunBullet(n));
            ours = Best(ours, RunOurs(n, "TrophyTruck"));
        }
        // Same number of cars on both sides, so the per-car ratio is the ratio of the steps.
        std::printf("%5d %8.1f %8.1f %7.2f %9.1f %9.1f %7.2f %8.2f %9.2f %9.2f %6.1f/%-7.1f %6.1f/%-7.1f%s\n", n,
                    ours.usPerStep, bullet.usPerStep, ours.usPerStep / bullet.usPerStep, ours.usPerFrame,
                    bullet.usPerFrame, ours.usPerFrame / bullet.usPerFrame, ours.newPerStep, ours.bulletPerStep,
                    bullet.newPerStep + bullet.bulletPerStep, ours.meanSpeed, bullet.meanSpeed, ours.worstStray,
                    bullet.worstStray,
                    ours.worstStray < kStrayLimit && bullet.worstStray < kStrayLimit ? "" : "  (a car lost its circle)");
        truckSteps.push_back(ours.usPerStep);
        trucks.push_back(ours);
        bullets.push_back(bullet);
    }

    // The same trucks with their marks switched off, against the rows above: what the
    // tracks, the strips and the squeal add to the frame, and what they lay.
    std::printf("\n%5s %10s %10s %9s %9s %9s %9s %9s %9s %8s\n", "cars", "frame us", "no marks", "ratio",
                "bt ratio", "no marks", "sect/st", "strip/st", "strip obj", "new/st");
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const int n = counts[k];
        gSteps = TimedSteps(n);
        RunResult off;
        off.usPerStep = off.usPerFrame = 1e30;
        for (int r = 0; r < kRuns; ++r) off = Best(off, RunOurs(n, "TrophyTruck", nullptr, Marks::Off));
        const RunResult& on = trucks[k];
        std::printf("%5d %10.1f %10.1f %9.2f %9.2f %9.2f %9.2f %9.3f %9d %8.2f\n", n, on.usPerFrame, off.usPerFrame,
                    on.usPerFrame / off.usPerFrame, on.usPerFrame / bullets[k].usPerFrame,
                    off.usPerFrame / bullets[k].usPerFrame, on.sectionsPerStep, on.stripsPerStep, on.stripObjects,
                    on.newPerStep);
    }

    // The hover car, same fleets and method, against the truck's row above; the same run
    // also times one handled wall hit on each car.
    std::printf("\n%5s %10s %10s %12s %12s %14s\n", "cars", "hover us", "truck us", "us/car-step", "hover/truck",
                "speed/stray");
    HitCost hoverHit, truckHit;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const int n = counts[k];
        gSteps = TimedSteps(n);
        RunResult hover;
        hover.usPerStep = hover.usPerFrame = 1e30;
        for (int r = 0; r < kRuns; ++r) hover = Best(hover, RunOurs(n, "Hover", k == 0 && r == 0 ? &hoverHit : nullptr));
        std::printf("%5d %10.1f %10.1f %12.1f %12.2f %6.1f/%-7.1f%s\n", n, hover.usPerStep, truckSteps[k],
                    hover.usPerStep / n, hover.usPerStep / truckSteps[k], hover.meanSpeed, hover.worstStray,
                    hover.worstStray < kStrayLimit ? "" : "  (a car lost its circle)");
    }
    gSteps = kMinSteps;
    RunOurs(1, "TrophyTruck", &truckHit);

    std::printf("\n%-12s %9s %9s %8s %9s %8s %9s\n", "wall hit", "best us", "median us", "new/hit", "btal/hit",
                "handled", "dent m");
    for (const auto& [name, h] : {std::pair<const char*, const HitCost&>{"TrophyTruck", truckHit},
                                  std::pair<const char*, const HitCost&>{"Hover", hoverHit}})
        std::printf("%-12s %9.1f %9.1f %8.1f %9.1f %4d/%-3d %9.3f\n", name, h.usPerHit, h.medianUs, h.newPerHit,
                    h.bulletPerHit, h.handled, kHits, h.maxDent);
    return 0;
}
