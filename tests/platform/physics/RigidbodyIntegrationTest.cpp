/*
 * Checks the motion of a rigid body against numbers worked out by hand. Each test builds its own
 * scene, adds a box high above the origin, advances it with Steps and then reads pose and velocity
 * back. The expected values assume a fixed step of 0.02 s. Forces are queued until the next step
 * while velocity setters act at once, so the order of AddForce, Steps and the reads is part of
 * what is tested.
 */
#include <cmath>

#include "PhysicsTestScene.h"
#include "platform/core/Log.h"

namespace tv {
namespace {

using testing::PhysicsScene;

// Semi-implicit Euler in float, the way the step does it: v += g·dt, then x += v·dt.
float FallDistance(int steps, float drag) {
    float v = 0.f, y = 0.f;
    const float dt = 0.02f;
    for (int i = 0; i < steps; ++i) {
        // Drag multiplies the velocity after gravity has been added, so this step's gravity is
        // damped too; at drag 0.5 the factor is 0.99. The clamp at zero keeps a drag above 1/dt
        // from reversing the motion.
        v = (v + (-9.81f) * dt) * std::max(0.f, 1.f - drag * dt);
        y += v * dt;
    }
    return y;
}

TEST(RigidbodyIntegration, FreeFallForOneSecondMatchesSemiImplicitEuler) {
    for (float drag : {0.f, 0.5f}) {
        PhysicsScene s;
        Rigidbody& rb = s.Box("Box", Vector3(0.f, 100.f, 0.f));
        rb.drag = drag;
        s.Steps(50);
        const float expected = 100.f + FallDistance(50, drag);
        // EXPECT_FLOAT_EQ allows four units in the last place, which is why the reference loop
        // also works in float and not in double.
        EXPECT_FLOAT_EQ(rb.transform().position().y, expected) << "drag " << drag;
        // Hand check without drag: v_n = -n·g·dt, y = -g·dt²·n(n+1)/2 = -5.0031 m.
        if (drag == 0.f) {
            // 0.0004 is dt² and 1275 is 50·51/2. Moving by the old velocity instead would give
            // 50·49/2 = 1225 and a fall of 4.807 m, far outside the tolerance.
            EXPECT_NEAR(rb.transform().position().y, 100.f - 9.81f * 0.0004f * 1275.f, 1e-3f);
            EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-4f);
        }
    }
}

TEST(RigidbodyIntegration, DragDecaysVelocityByOneMinusDragDtPerStep) {
    struct Case { float drag; int steps; };
    // The factors per step are 0.996 and 0.9, leaving about 8.184 m/s after 50 steps and 3.487 m/s
    // after 10. Exponential decay would leave 8.187 and 3.679, so the tolerance of 0.001 tells the
    // two rules apart.
    for (Case c : {Case{0.2f, 50}, Case{5.f, 10}}) {
        PhysicsScene s;
        Rigidbody& rb = s.Box("Box", Vector3(0.f, 50.f, 0.f));
        rb.useGravity = false;
        rb.drag = c.drag;
        rb.SetVelocity(Vector3(10.f, 0.f, 0.f));
        s.Steps(c.steps);
        const float expected = 10.f * std::pow(1.f - c.drag * 0.02f, static_cast<float>(c.steps));
        EXPECT_NEAR(rb.velocity().x, expected, 1e-4f * 10.f) << "drag " << c.drag;
    }
}

TEST(RigidbodyIntegration, ForceModesChangeVelocityByTheirOwnRule) {
    // mass 4 kg, one step of 0.02 s, value 10 along +X
    struct Case { ForceMode mode; float dv; };
    // The expected changes are 0.05, 0.2, 2.5 and 10 m/s: the first two modes scale with the step
    // length, and Force and Impulse divide by the mass.
    for (Case c : {Case{ForceMode::Force, 10.f * 0.02f / 4.f}, Case{ForceMode::Acceleration, 10.f * 0.02f},
                   Case{ForceMode::Impulse, 10.f / 4.f}, Case{ForceMode::VelocityChange, 10.f}}) {
        PhysicsScene s;
        Rigidbody& rb = s.Box("Box", Vector3(0.f, 50.f, 0.f), Vector3(1.f), 4.f);
        rb.useGravity = false;
        s.Steps(1);
        rb.AddForce(Vector3(10.f, 0.f, 0.f), c.mode);
        EXPECT_EQ(rb.velocity().x, 0.f) << "forces wait for the step";
        s.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.dv, 1e-6f) << static_cast<int>(c.mode);
        s.Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.dv, 1e-6f) << "forces are used up by one step";
    }
}

TEST(RigidbodyIntegration, ForceAtOffsetPointGivesTorqueThroughBoxInertia) {
    // Box 2 × 1 × 4 m, 12 kg: Iy = m/12·(x² + z²) = 20 kg·m². A force of 100 N along +X at
    // z = +2 gives τ = r × F = (0,0,2) × (100,0,0) = (0, 200, 0) N·m: α = 10 rad/s².
    PhysicsScene s;
    Rigidbody& rb = s.Box("Box", Vector3(0.f, 50.f, 0.f), Vector3(2.f, 1.f, 4.f), 12.f);
    rb.useGravity = false;
    s.Steps(1);
    // With 12 kg the factor m/12 is 1, so the tensor is just the sums of squares: x = 1 + 16, y =
    // 4 + 16, z = 4 + 1.
    EXPECT_NEAR(rb.inertiaTensor().y, 20.f, 1e-3f);
    EXPECT_NEAR(rb.inertiaTensor().x, 17.f, 1e-3f);
    EXPECT_NEAR(rb.inertiaTensor().z, 5.f, 1e-3f);
    // The point is in world space; with the body at (0, 50, 0) it gives the lever arm (0, 0, 2).
    rb.AddForceAtPosition(Vector3(100.f, 0.f, 0.f), Vector3(0.f, 50.f, 2.f));
    s.Steps(1);
    EXPECT_NEAR(rb.angularVelocity().y, 10.f * 0.02f, 1e-5f);
    // The offset adds spin but takes nothing from the linear push: the centre gains the same 0.167
    // m/s as from a central force.
    EXPECT_NEAR(rb.velocity().x, 100.f * 0.02f / 12.f, 1e-6f);
}

// A car reads its inertia in its first frame, before any step, and keeps that value: it
// has to come from the colliders already added, not from a placeholder.
TEST(RigidbodyIntegration, InertiaReadBeforeTheFirstStepComesFromTheColliders) {
    PhysicsScene s;
    GameObject& go = s.engine.CreateGameObject("Car");
    go.transform().SetPosition(Vector3(0.f, 50.f, 0.f));
    go.AddComponent<BoxCollider>().SetSize(Vector3(2.f, 1.f, 4.f));
    Rigidbody& rb = go.AddComponent<Rigidbody>();
    rb.SetMass(1200.f);
    // m/12 is 100 here, so the sums 17, 20 and 5 of the 2 × 1 × 4 box become 1700, 2000 and 500.
    EXPECT_NEAR(rb.inertiaTensor().x, 1700.f, 0.1f);  // m/12 (y² + z²)
    EXPECT_NEAR(rb.inertiaTensor().y, 2000.f, 0.1f);
    EXPECT_NEAR(rb.inertiaTensor().z, 500.f, 0.1f);
    EXPECT_NEAR(rb.centerOfMass().y, 0.f, 1e-5f);

    // Writing the value back changes no number, but it marks the tensor as assigned, so later
    // collider changes no longer recompute it.
    rb.SetInertiaTensor(rb.inertiaTensor());
    GameObject& bar = s.engine.CreateGameObject("Bar", &go.transform());
    bar.transform().SetLocalPosition(Vector3(0.f, 2.f, 0.f));
    bar.AddComponent<BoxCollider>().SetSize(Vector3(4.f, 0.2f, 0.2f));
    s.Steps(1);
    EXPECT_NEAR(rb.inertiaTensor().x, 1700.f, 0.1f) << "assigned, so kept when a collider is added";
    EXPECT_GT(rb.centerOfMass().y, 0.f) << "the centre of mass is still computed, and follows the new collider";
}

TEST(RigidbodyIntegration, MovingCentreOfMassKeepsObjectInPlaceAndShiftsPointVelocity) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Box", Vector3(1.f, 50.f, 0.f));
    rb.useGravity = false;
    s.Steps(1);
    rb.SetAngularVelocity(Vector3(0.f, 2.f, 0.f));
    const Vector3 probe(1.f, 50.f, 1.f);
    // ω × r with r = (0,0,1): (0,2,0) × (0,0,1) = (2,0,0)
    EXPECT_NEAR(rb.GetPointVelocity(probe).x, 2.f, 1e-5f);
    // The body is unrotated, so the local offset puts the centre of mass exactly on the probe
    // point. The lever arm there becomes zero and the point velocity drops from 2 to 0, which
    // shows that the linear velocity was not adjusted for the new centre.
    rb.SetCenterOfMass(Vector3(0.f, 0.f, 1.f));
    EXPECT_NEAR(glm::length(rb.transform().position() - Vector3(1.f, 50.f, 0.f)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::length(rb.position() - Vector3(1.f, 50.f, 0.f)), 0.f, 1e-6f);
    EXPECT_NEAR(glm::length(rb.worldCenterOfMass() - probe), 0.f, 1e-5f);
    EXPECT_NEAR(glm::length(rb.GetPointVelocity(probe)), 0.f, 1e-5f);
}

TEST(RigidbodyIntegration, FreezingWorldZStopsMotionAlongZOnly) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Box", Vector3(0.f, 50.f, 0.f));
    rb.SetConstraints(RigidbodyConstraints::FreezePositionZ);
    for (int i = 0; i < 10; ++i) {
        // The push is repeated in each round because a step uses it up. Ten steps make 0.2 s, so x
        // reaches 0.2 m/s, and z would reach 1 m/s without the constraint.
        rb.AddForce(Vector3(1.f, 0.f, 5.f), ForceMode::Acceleration);
        s.Steps(1);
    }
    EXPECT_EQ(rb.transform().position().z, 0.f);
    EXPECT_EQ(rb.velocity().z, 0.f);
    EXPECT_NEAR(rb.velocity().x, 0.2f, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.2f, 1e-4f);
}

TEST(RigidbodyIntegration, BadInputIsRefusedWithTheObjectNamed) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Car", Vector3(0.f, 50.f, 0.f), Vector3(1.f), 1500.f);
    LogCapture log;
    rb.SetMass(-1.f);
    EXPECT_TRUE(log.contains("Rigidbody on 'Car': mass -1 refused, kept 1500"));
    rb.SetMass(0.f);
    EXPECT_EQ(rb.mass(), 1500.f);
    rb.AddForce(Vector3(NAN, 0.f, 0.f));
    rb.SetPosition(Vector3(0.f, INFINITY, 0.f));
    // Two masses, one force and one position were refused, with one message for each.
    EXPECT_EQ(log.count("Rigidbody on 'Car'"), 4);
    // Stepping afterwards shows that the NaN and the infinity did not get into the queued force or
    // the pose.
    s.Steps(2);
    EXPECT_TRUE(std::isfinite(rb.transform().position().y));
    EXPECT_TRUE(std::isfinite(rb.velocity().x));
}

TEST(RigidbodyIntegration, KinematicSwitchZeroesVelocitiesBothWays) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Car", Vector3(0.f, 50.f, 0.f));
    s.Steps(10);
    rb.SetAngularVelocity(Vector3(1.f, 0.f, 0.f));
    rb.SetKinematic(true);
    EXPECT_EQ(rb.velocity(), Vector3(0.f));
    // This force must be dropped, not kept for later: the last check expects a single step of
    // gravity, -0.1962 m/s, once the body is dynamic again.
    rb.AddForce(Vector3(0.f, 1000.f, 0.f));
    const Vector3 at = rb.transform().position();
    s.Steps(5);
    EXPECT_EQ(rb.transform().position(), at) << "a kinematic body ignores forces and gravity";
    rb.SetKinematic(false);
    EXPECT_EQ(rb.velocity(), Vector3(0.f));
    EXPECT_EQ(rb.angularVelocity(), Vector3(0.f));
    s.Steps(1);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-5f) << "starts again from rest";
}

TEST(RigidbodyIntegration, InterpolationShowsPoseBetweenStepsToFrameCode) {
    PhysicsScene s;
    Rigidbody& rb = s.Box("Box", Vector3(0.f, 50.f, 0.f));
    rb.useGravity = false;
    rb.interpolation = RigidbodyInterpolation::Interpolate;
    rb.SetVelocity(Vector3(1.f, 0.f, 0.f));
    s.engine.RunFrame(0.03);  // one step (x = 0.02), then half a step of time left over
    EXPECT_NEAR(rb.position().x, 0.02f, 1e-6f);
    // The transform holds the blended pose for frame code, while rb.position() above keeps the
    // simulated one.
    EXPECT_NEAR(rb.transform().position().x, 0.01f, 1e-4f) << "halfway between 0 and 0.02";
    // The leftover 0.01 s plus this frame fills one more step. Starting that step from the blended
    // 0.01 would end at 0.03 instead of 0.04.
    s.engine.RunFrame(0.01);  // second step: the true pose is back before it runs
    EXPECT_NEAR(rb.position().x, 0.04f, 1e-6f);
}

} // namespace
} // namespace tv
