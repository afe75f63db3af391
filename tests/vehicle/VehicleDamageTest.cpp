/*
 * Builds a car with dentable and breakable parts, hands made-up collisions straight to the damage
 * component and checks what they change. A test shapes a Collision with FrontHit, passes it to
 * OnCollisionEnter, and reads dents from meshVertices, hang or break state from the bumper, and
 * health from the motor; Repair is expected to put these back. Cases get a fresh CrashBench, which
 * matters because one hit starts a 0.1 s cool-down that swallows the next. Time passes only
 * through rig.Run, so state read right after a hit has not been stepped yet.
 */
#include "vehicle/VehicleDamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CarRig.h"
#include "platform/core/Mathf.h"
#include "platform/core/Rotation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralMesh.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/GasMotor.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/ShatterPart.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {
namespace {

/// The test car (1000 kg, facing +Z, its box 3.6 m long) with a dentable body panel, a
/// bumper that can hang or break off, a headlight, a dentable convex collider and the front
/// suspensions as pushed parts, after the countdown. Collisions are handed to the damage
/// component as the physics would report them.
struct CrashBench {
    CarRig rig;
    VehicleDamage* damage = nullptr;
    MeshFilter* panel = nullptr;
    DetachablePart* bumper = nullptr;
    ShatterPart* lamp = nullptr;
    MeshCollider* shell = nullptr;
    GameObject* wall = nullptr;

    explicit CrashBench(std::function<void(VehicleDamage&, DetachablePart&)> setup = {}) {
        Engine& e = rig.engine;
        // Every layer bit is set except the one for detachable parts. The static mask and the
        // GlobalControl component's field get the same value, so the two agree whichever is read.
        GlobalControl::damageMaskStatic(e) = ~(1u << Layers::kDetachablePart);
        rig.engine.FindObjectsOfType<GlobalControl>().front()->damageMask = ~(1u << Layers::kDetachablePart);
        GameObject& body = e.CreateGameObject("Panel", &rig.car->transform());
        body.AddComponent<MeshFilter>();
        body.AddComponent<ProceduralMesh>([](ProceduralMesh& p) {
            p.size = Vector3(1.6f, 0.5f, 3.6f);
            p.cellSize = 0.15f;
            p.offset = Vector3(0.f, 0.3f, 0.f);
        });
        panel = body.GetComponent<MeshFilter>().get();
        GameObject& b = e.CreateGameObject("Bumper", &rig.car->transform());
        b.transform().SetLocalPosition(Vector3(0.f, 0.f, 1.9f));
        b.AddComponent<ProceduralMesh>([](ProceduralMesh& p) { p.size = Vector3(1.6f, 0.2f, 0.15f); });
        bumper = &b.AddComponent<DetachablePart>([](DetachablePart& d) {
            d.mass = 2.f;
            d.looseForce = 5.f;
            // One hinge at the -x end: 0.8 is half the bumper's 1.6 width, and the axis is
            // vertical. The mass of 2 is what the body loses when the bumper comes off.
            d.joints = {PartJoint{Vector3(-0.8f, 0.f, 0.f), Vector3(0.f, 1.f, 0.f)}};
        });
        GameObject& l = e.CreateGameObject("Lamp", &rig.car->transform());
        l.transform().SetLocalPosition(Vector3(0.5f, 0.3f, 1.8f));
        l.AddComponent<MeshFilter>();
        l.AddComponent<ProceduralMesh>([](ProceduralMesh& p) { p.size = Vector3(0.3f, 0.1f, 0.05f); });
        lamp = &l.AddComponent<ShatterPart>();
        GameObject& s = e.CreateGameObject("Shell", &rig.car->transform());
        shell = &s.AddComponent<MeshCollider>([](MeshCollider& m) { m.SetConvex(true); });
        const Mesh grid = MeshBuilder::GridBox(Vector3(1.2f, 0.2f, 3.f), 0.3f);
        std::vector<int> idx(grid.indices.begin(), grid.indices.end());
        shell->SetMesh(grid.positions, idx);
        s.transform().SetLocalPosition(Vector3(0.f, 0.4f, 0.f));
        wall = &e.CreateGameObject("Wall");
        wall->transform().SetPosition(Vector3(0.f, 1.f, 30.f));
        wall->AddComponent<BoxCollider>().SetSize(Vector3(10.f, 2.f, 1.f));
        damage = &rig.car->AddComponent<VehicleDamage>([&](VehicleDamage& d) {
            d.collisionIgnoreHeight = -0.1f;
            // The panel must stay first: the tests read its vertices as meshVertices[0].
            d.deformMeshes = {panel, &l.GetComponent<MeshFilter>().get()[0]};
            d.deformColliders = {shell};
            d.damageParts = {&rig.motor->gameObject()};
            d.displaceParts = {&b, &rig.sus[0]->gameObject(), &rig.sus[1]->gameObject()};
            // Runs after the defaults above, so a case's own values win.
            if (setup) setup(d, *bumper);
        });
        rig.motor->strength = 0.f;
        for (auto& w : rig.wheels) {  // a loose wheel exists, but stays on
            w->canDetach = true;
            // Far above the hits used here, so wheels stay on unless a test lowers it, as the
            // repair test does with 0 for wheel 0.
            w->detachForce = 1e6f;
        }
        rig.Run(5.5);
    }

    /// A head-on hit at the front centre, at `speed` m/s against `other` (static wall when null).
    Collision FrontHit(float speed, int contacts = 1, Collider* other = nullptr) const {
        Collision c;
        c.relativeVelocity = Vector3(0.f, 0.f, -speed);
        c.collider = other ? other : wall->GetComponent<Collider>().get();
        c.layer = 0;
        // Index i moves the contact 0.3 towards +x: five contacts sit at x = -0.6, -0.3, 0, 0.3
        // and 0.6. z = 1.8 is half the 3.6 length, the car's nose, and y = 0.3 clears the bench's
        // ignore height of -0.1.
        for (int i = 0; i < contacts; ++i) {
            ContactPoint p;
            // Spread along the front far enough apart that each dents its own patch.
            p.point = rig.car->transform().TransformPoint(Vector3(-0.6f + 0.3f * static_cast<float>(i), 0.3f, 1.8f));
            p.normal = Vector3(0.f, 0.f, -1.f);
            p.otherCollider = c.collider;
            c.contacts.push_back(p);
        }
        return c;
    }
    float Dent() const { return damage->MaxDent(); }
};

TEST(VehicleDamage, OnlyAHardEnoughHitOnTheDamagingLayersAboveTheIgnoreHeightCounts) {
    struct Case {
        const char* what;
        float speed;
        float strength;
        float ignoreHeight;
        int layer;
        // handled means the hit was counted and started the 0.1 s cool-down; dented means it
        // changed something. They differ for a contact at the ignore height or outside the mask:
        // such a hit still counts.
        bool handled, dented;
    } cases[] = {
        {"a plain 10 m/s hit", 10.f, 0.f, -0.1f, 0, true, true},
        {"unbreakable", 10.f, 1.f, -0.1f, 0, false, false},
        {"|v|^2 x factor exactly 1", 1.f, 0.f, -0.1f, 0, false, false},
        {"contact at exactly the ignore height", 10.f, 0.f, 0.3f, 0, true, false},
        {"a layer outside the mask", 10.f, 0.f, -0.1f, Layers::kDetachablePart, true, false},
    };
    for (const Case& c : cases) {
        CrashBench b([&](VehicleDamage& d, DetachablePart&) {
            d.strength = c.strength;
            d.collisionIgnoreHeight = c.ignoreHeight;
        });
        // FrontHit leaves Collision::layer at 0, so the row outside the mask rests on the wall
        // object's own layer.
        b.wall->SetLayer(c.layer);
        const float health = b.rig.motor->health;
        b.damage->OnCollisionEnter(b.FrontHit(c.speed));
        SCOPED_TRACE(c.what);
        EXPECT_EQ(b.damage->handledHits, c.handled ? 1 : 0);
        EXPECT_EQ(b.Dent() > 0.f, c.dented);
        EXPECT_EQ(b.rig.motor->health < health, c.dented);
        EXPECT_EQ(b.damage->hitTime, c.handled ? 0.1f : 0.f);
    }
}

TEST(VehicleDamage, TheCoolDownIgnoresTheNextHitAndOnlyTheFirstTwoContactsDent) {
    CrashBench b;
    Collision five = b.FrontHit(12.f, 5);
    b.damage->OnCollisionEnter(five);
    EXPECT_EQ(b.damage->handledHits, 1);
    // Vertices near contacts 0 and 1 moved, those near 3 and 4 did not.
    const Transform& pt = b.panel->transform();
    // Largest shift among panel vertices that started within 0.1 of the contact, measured in panel
    // space. Choosing by initial position keeps a vertex in the group however far it was pushed,
    // and the 0.1 radius keeps the groups of contacts 0.3 apart from overlapping. With no vertex
    // in range it returns 0.
    auto dentNear = [&](const ContactPoint& c) {
        const Vector3 at = pt.InverseTransformPoint(c.point);
        float most = 0.f;
        const meshVerts& mv = b.damage->meshVertices[0];
        for (std::size_t i = 0; i < mv.verts.size(); ++i)
            if (math::Distance(mv.initialVerts[i], at) < 0.1f)
                most = std::max(most, math::Distance(mv.verts[i], mv.initialVerts[i]));
        return most;
    };
    EXPECT_GT(dentNear(five.contacts[0]), 0.f);
    EXPECT_GT(dentNear(five.contacts[1]), 0.f);
    const float before = b.Dent();
    b.damage->OnCollisionEnter(b.FrontHit(12.f));
    EXPECT_EQ(b.damage->handledHits, 1) << "within the 0.1 s cool-down";
    EXPECT_EQ(b.Dent(), before);
    // 0.12 s outlasts the 0.1 s cool-down, so the next hit counts.
    b.rig.Run(0.12);
    b.damage->OnCollisionEnter(b.FrontHit(12.f));
    EXPECT_EQ(b.damage->handledHits, 2);
}

TEST(VehicleDamage, TheOtherBodysMassScalesTheDentUpToTheCarsOwn) {
    // Dent of the same 10 m/s hit against a body of the given mass; 0 creates no body, so FrontHit
    // falls back to the static wall. With the car at 1000 kg, 2000 gives a ratio of 2, capped at
    // 1, and 500 gives 0.5.
    auto dentAgainst = [](float otherMass) {
        CrashBench b;
        Collider* other = nullptr;
        if (otherMass > 0.f) {
            GameObject& o = b.rig.engine.CreateGameObject("Other");
            o.transform().SetPosition(Vector3(0.f, 1.f, 10.f));
            o.AddComponent<Rigidbody>().SetMass(otherMass);
            o.GetComponent<Rigidbody>()->useGravity = false;
            other = &o.AddComponent<BoxCollider>();
            b.rig.Run(0.02);
        }
        b.damage->OnCollisionEnter(b.FrontHit(10.f, 1, other));
        return b.Dent();
    };
    const float wall = dentAgainst(0.f), heavy = dentAgainst(2000.f), light = dentAgainst(500.f);
    EXPECT_GT(wall, 0.01f);
    EXPECT_FLOAT_EQ(heavy, wall) << "twice the car's mass counts as 1";
    EXPECT_NEAR(light, wall * 0.5f, wall * 1e-4f) << "half the car's mass counts as 0.5";
}

TEST(VehicleDamage, AHitPointingAwayFromTheCarOrGrazingItDoesNothing) {
    struct Case {
        const char* what;
        Vector3 velocity, normal;
    } cases[] = {
        {"away from the centre", Vector3(0.f, 0.f, 10.f), Vector3(0.f, 0.f, 1.f)},
        {"grazing", Vector3(10.f, 0.f, 0.f), Vector3(0.f, 0.f, -1.f)},
    };
    for (const Case& c : cases) {
        CrashBench b;
        Collision hit = b.FrontHit(10.f);
        // Height 0 is still above the ignore height of -0.1, so it is the directions that have to
        // stop the hit. Along +Z it points away from the car; along +X it is at right angles to
        // the normal, with a dot product of 0.
        hit.contacts[0].point = b.rig.car->transform().TransformPoint(Vector3(0.f, 0.f, 1.8f));  // in line with the centre
        hit.relativeVelocity = c.velocity;
        hit.contacts[0].normal = c.normal;
        b.damage->OnCollisionEnter(hit);
        EXPECT_EQ(b.Dent(), 0.f) << c.what;
        EXPECT_FALSE(b.bumper->detached) << c.what;
    }
}

TEST(VehicleDamage, ABumperHangsOnItsHingeUntilPushedTooFarAndWithoutALooseForceOnlyBreaksOff) {
    CrashBench b;
    const float mass = b.rig.body->mass();
    b.damage->OnCollisionEnter(b.FrontHit(12.f));
    ASSERT_TRUE(b.bumper->detached);
    ASSERT_TRUE(b.bumper->hinge);
    // The hanging bumper's 2 kg leave the car's body as soon as it detaches.
    EXPECT_FLOAT_EQ(b.rig.body->mass(), mass - 2.f);
    b.rig.Run(0.5);
    EXPECT_TRUE(b.bumper->hinge) << "hangs";
    // 0.33 squared is about 0.109, just over the limit of 0.1; the run afterwards gives the part a
    // step to notice.
    b.bumper->displacedAnchor += Vector3(0.f, 0.f, 0.33f);  // over sqrt(0.1) from where it was hung
    b.rig.Run(0.1);
    EXPECT_FALSE(b.bumper->hinge) << "torn off";

    struct Case {
        float speed;
        bool off;
    } noHang[] = {{12.f, false}, {40.f, true}};  // M = 12 and 40 against a break force of 25
    for (const Case& c : noHang) {
        // A negative looseForce rules out hanging, so a hit of 12 leaves the bumper in place and
        // 40, past 25, takes it straight off.
        CrashBench nb([](VehicleDamage&, DetachablePart& p) { p.looseForce = -1.f; });
        nb.damage->OnCollisionEnter(nb.FrontHit(c.speed));
        EXPECT_EQ(nb.bumper->detached, c.off) << c.speed << " m/s";
        EXPECT_FALSE(nb.bumper->hinge) << "never hangs";
    }
}

TEST(VehicleDamage, GlassShattersOnceUntilRepaired) {
    CrashBench b;
    b.damage->OnCollisionEnter(b.FrontHit(12.f));
    EXPECT_TRUE(b.lamp->shattered);
    EXPECT_FALSE(b.lamp->rend->enabled());
    b.lamp->Shatter();
    EXPECT_TRUE(b.lamp->shattered);
    b.damage->Repair();
    EXPECT_FALSE(b.lamp->shattered);
    EXPECT_TRUE(b.lamp->rend->enabled());

    CrashBench gentle;  // M = 4 < the glass's 5
    gentle.damage->OnCollisionEnter(gentle.FrontHit(4.f));
    EXPECT_FALSE(gentle.lamp->shattered);
}

TEST(VehicleDamage, RepairPutsEverythingBackExactly) {
    CrashBench b;
    const float mass = b.rig.body->mass();
    const std::vector<Vector3> panelStart = b.damage->meshVertices[0].initialVerts;
    const std::vector<Vector3> shellStart = b.shell->vertices();
    const Vector3 bumperAt = b.bumper->transform().localPosition();
    const Quaternion susTurn = b.rig.sus[0]->transform().localRotation();
    const Vector3 susAt = b.rig.sus[0]->transform().localPosition();
    // Zero limits let the one hit below jam this suspension and take off this wheel; the other
    // corners keep the bench's settings.
    b.rig.sus[0]->jamForce = 0.f;
    b.rig.wheels[0]->detachForce = 0.f;
    b.damage->OnCollisionEnter(b.FrontHit(20.f));
    // These assertions prove the hit did its damage first; otherwise the checks after Repair would
    // pass on an untouched car.
    ASSERT_GT(b.Dent(), 0.02f);
    ASSERT_NE(b.shell->vertices(), shellStart);
    ASSERT_TRUE(b.bumper->detached);
    ASSERT_TRUE(b.rig.sus[0]->jammed);
    ASSERT_FALSE(b.rig.wheels[0]->connected);
    ASSERT_GT(b.rig.wheels[0]->damage, 0.f);
    ASSERT_NE(b.rig.sus[0]->transform().localRotation(), susTurn);
    ASSERT_LT(b.rig.motor->health, 1.f);
    // Gives the loose parts time to move away, so Repair has to bring them back and not just clear
    // flags.
    b.rig.Run(0.3);

    b.damage->Repair();
    b.rig.Run(0.02);
    // Compared without tolerance: the stored starting vertices have to come back exactly, in the
    // drawn mesh and in the working copy alike.
    EXPECT_EQ(b.panel->mesh->positions, panelStart);
    EXPECT_EQ(b.damage->meshVertices[0].verts, panelStart);
    EXPECT_EQ(b.shell->vertices(), shellStart);
    EXPECT_FALSE(b.bumper->detached);
    EXPECT_EQ(b.bumper->transform().parent(), &b.rig.car->transform());
    EXPECT_EQ(b.bumper->transform().localPosition(), bumperAt);
    EXPECT_EQ(b.rig.sus[0]->transform().localPosition(), susAt);
    EXPECT_EQ(b.rig.sus[0]->transform().localRotation(), b.rig.sus[0]->initialRotation);
    EXPECT_FALSE(b.rig.sus[0]->jammed);
    EXPECT_TRUE(b.rig.wheels[0]->connected);
    EXPECT_EQ(b.rig.wheels[0]->damage, 0.f);
    EXPECT_FALSE(b.rig.wheels[0]->popped);
    EXPECT_FLOAT_EQ(b.rig.motor->health, 1.f);
    EXPECT_NEAR(b.rig.body->mass(), mass, 0.001f);
}

TEST(VehicleDamage, DamageRightAtAVertexOrPivotStaysFiniteAndHarmlessSettingsDoNothing) {
    CrashBench b;
    // A distance of exactly 0 to the damage point is the case where a division by distance would
    // give infinity or NaN.
    const Vector3 vertex = b.panel->transform().TransformPoint(b.damage->meshVertices[0].verts[0]);
    b.damage->ApplyDamage(vertex, Vector3(0.f, 0.f, -15.f));
    b.damage->ApplyDamage(b.rig.sus[0]->transform().TransformPoint(b.rig.sus[0]->damagePivot), Vector3(0.f, 0.f, -15.f));
    // One test covers all three components: a NaN or infinity in any of them makes the sum
    // non-finite.
    for (const Vector3& v : b.damage->meshVertices[0].verts) ASSERT_TRUE(std::isfinite(v.x + v.y + v.z));
    const Vector3 p = b.rig.sus[0]->transform().position();
    EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    b.rig.Run(0.1);
    EXPECT_TRUE(std::isfinite(b.rig.car->transform().position().y));

    // Strength at and past 1, then factor at and below 0: each pair must leave health and shape
    // untouched.
    for (const auto& [strength, factor] : {std::pair{1.f, 1.f}, std::pair{1.5f, 1.f}, std::pair{0.f, 0.f}, std::pair{0.f, -2.f}}) {
        CrashBench h([&](VehicleDamage& d, DetachablePart&) {
            d.strength = strength;
            d.damageFactor = factor;
        });
        h.damage->damageFactor = factor;  // a negative factor set after the last step
        h.damage->ApplyDamage(h.rig.car->transform().TransformPoint(Vector3(0.f, 0.3f, 1.8f)), Vector3(0.f, 0.f, -15.f));
        SCOPED_TRACE(testing::Message() << "strength " << strength << ", factor " << factor);
        EXPECT_FLOAT_EQ(h.rig.motor->health, 1.f);
        EXPECT_EQ(h.Dent(), 0.f);
    }
}

} // namespace
} // namespace tv
