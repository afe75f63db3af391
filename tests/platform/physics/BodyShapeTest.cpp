#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BodyShape.h"

namespace tv {
namespace {

// The refit from kept child bounds gives bit for bit the bounds of Bullet's own refit over
// all children, through moves of some children, and after children are added or removed.
TEST(BodyShape, RefitOfMovedChildrenMatchesBulletsFullRefit) {
    btBoxShape box(btVector3(1.f, 0.45f, 2.1f));
    btSphereShape sphere(0.3f);
    btCapsuleShape capsule(0.2f, 0.6f);
    btCollisionShape* kinds[] = {&box, &sphere, &capsule};

    physics::BodyShape ours;
    btCompoundShape bullet(false, 1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> offset(-3.f, 3.f), angle(-3.14f, 3.14f);
    const auto randomPose = [&] {
        btQuaternion q;
        q.setEulerZYX(angle(rng), angle(rng), angle(rng));
        return btTransform(q, btVector3(offset(rng), offset(rng), offset(rng)));
    };
    const auto expectSame = [&](const char* when) {
        SCOPED_TRACE(when);
        bullet.recalculateLocalAabb();
        const btTransform at(btQuaternion(0.1f, 0.2f, 0.3f), btVector3(5.f, -2.f, 1.f));
        btVector3 lo1, hi1, lo2, hi2;
        ours.getAabb(at, lo1, hi1);
        bullet.getAabb(at, lo2, hi2);
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(lo1[a], lo2[a]);
            EXPECT_EQ(hi1[a], hi2[a]);
        }
    };

    for (int i = 0; i < 9; ++i) {
        const btTransform pose = randomPose();
        ours.addChildShape(pose, kinds[i % 3]);
        bullet.addChildShape(pose, kinds[i % 3]);
    }
    ours.RefitMoved();
    expectSame("first refit");

    std::uniform_int_distribution<int> pick(0, 8);
    for (int round = 0; round < 50; ++round) {
        for (int k = 0; k < 1 + round % 4; ++k) {
            const int child = pick(rng);
            const btTransform pose = randomPose();
            ours.MoveChild(child, pose);
            bullet.updateChildTransform(child, pose, false);
        }
        ours.RefitMoved();
        expectSame("after moves");
    }

    // Children taken away and others added: the kept bounds are of the old children.
    ours.removeChildShapeByIndex(3);
    bullet.removeChildShapeByIndex(3);
    const btTransform far(btQuaternion::getIdentity(), btVector3(40.f, 0.f, 0.f));
    ours.addChildShape(far, &sphere);
    bullet.addChildShape(far, &sphere);
    ours.RefitMoved();
    expectSame("after a child was replaced");

    // A child moved back inside the others shrinks the bounds again.
    const int last = ours.getNumChildShapes() - 1;
    ours.MoveChild(last, btTransform::getIdentity());
    bullet.updateChildTransform(last, btTransform::getIdentity(), false);
    ours.RefitMoved();
    expectSame("after the far child came back");
}

// A body of more than 64 children keeps its moved children in more than one word.
TEST(BodyShape, RefitFollowsMovesBeyondTheFirstSixtyFourChildren) {
    btSphereShape sphere(0.5f);
    physics::BodyShape ours;
    for (int i = 0; i < 70; ++i) ours.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0.f, 0.f, 0.f)), &sphere);
    ours.RefitMoved();
    ours.MoveChild(68, btTransform(btQuaternion::getIdentity(), btVector3(10.f, 0.f, 0.f)));
    ours.RefitMoved();
    btVector3 lo, hi;
    ours.getAabb(btTransform::getIdentity(), lo, hi);
    EXPECT_GE(hi.x(), 10.5f);
    EXPECT_LE(lo.x(), -0.5f);
}

} // namespace
} // namespace tv
