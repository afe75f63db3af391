// Rays find their candidates through the broadphase's two trees (moving and resting
// proxies). RayTester walks those trees itself; Bullet's own world ray test walks them
// through the broadphase. On spheres both end in the same per-object test, so a ray must
// meet the same objects in the same order at the same fractions either way.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics/RayTester.h"

namespace tv {
namespace {

/// Every hit in the order it is reported, with nothing cut short.
struct Recorder : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
    };
    std::vector<Hit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        hits.push_back({r.m_collisionObject, r.m_hitFraction});
        return m_closestHitFraction;  // keeps 1: later hits are not cut off
    }
};

struct SphereField {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btSphereShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit SphereField(unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> across(-25.f, 25.f), radius(0.5f, 3.f);
        for (int i = 0; i < 1000; ++i) {
            shapes.push_back(std::make_unique<btSphereShape>(radius(rng)));
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shapes.back().get());
            object->getWorldTransform().setOrigin(btVector3(across(rng), across(rng), across(rng)));
            world.addCollisionObject(object.get());
            objects.push_back(std::move(object));
        }
        // Proxies left alone for a few passes move over to the resting tree: every other
        // sphere sleeps, so the world stops updating its bounds.
        world.setForceUpdateAllAabbs(false);
        for (std::size_t i = 0; i < objects.size(); i += 2) objects[i]->setActivationState(ISLAND_SLEEPING);
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();
    }
};

TEST(RayBroadphaseWalk, RaysMeetTheSameObjectsInTheSameOrderAsBulletsWalk) {
    SphereField field(7);
    ASSERT_NE(field.broadphase.m_sets[0].m_root, nullptr);
    ASSERT_NE(field.broadphase.m_sets[1].m_root, nullptr);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-30.f, 30.f), length(0.1f, 60.f), unit(-1.f, 1.f);
    std::uniform_int_distribution<int> kind(0, 3);
    std::size_t hits = 0;
    for (int round = 0; round < 3000; ++round) {
        const btVector3 from(across(rng), across(rng), across(rng));
        btVector3 dir(unit(rng), unit(rng), unit(rng));
        // Some rays run along an axis or in a coordinate plane (zero direction parts).
        if (kind(rng) == 0) dir = btVector3(0, -1, 0);
        if (kind(rng) == 0) dir.setZ(0);
        if (dir.fuzzyZero()) dir = btVector3(1, 0, 0);
        const btVector3 to = from + dir.normalized() * length(rng);

        Recorder ours, bullets;
        physics::RayTester::Run(field.world, from, to, ours);
        field.world.rayTest(from, to, bullets);
        ASSERT_EQ(ours.hits.size(), bullets.hits.size()) << "round " << round;
        for (std::size_t i = 0; i < ours.hits.size(); ++i) {
            EXPECT_EQ(ours.hits[i].object, bullets.hits[i].object) << "round " << round << " hit " << i;
            EXPECT_EQ(ours.hits[i].fraction, bullets.hits[i].fraction) << "round " << round << " hit " << i;
        }
        hits += ours.hits.size();
    }
    EXPECT_GT(hits, 1000u);
}

} // namespace
} // namespace tv
