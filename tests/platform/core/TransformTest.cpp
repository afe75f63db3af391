/*
 * Compares the world poses that transforms report with poses recomputed from local position,
 * rotation and scale up the parent chain. The recomputing helpers read only local values and
 * parent links, so a stale world pose cannot slip into the expected side. Hand-picked writes run
 * on a small fixed hierarchy, while two seeded tests build random chains and mix writes with
 * partial reads. The remaining tests cover writes that change nothing, a scale axis of zero and
 * copies of a template.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Rotation.h"

namespace tv {
namespace {

// The world pose rebuilt from scratch from the local poses up the chain, to hold the kept
// world pose against.
Matrix4 WalkedLocalToWorld(const Transform& t) {
    // Read from the right: a point is scaled first, then turned, then moved. Another order would
    // let the scale stretch the offset.
    Matrix4 m = glm::translate(Matrix4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                glm::scale(Matrix4(1.f), t.localScale());
    // The parent's matrix goes on the left, so a point passes through its own pose first and the
    // root's last.
    return t.parent() ? WalkedLocalToWorld(*t.parent()) * m : m;
}

// Multiplies the rotations alone instead of taking them from the matrix, because below a
// non-uniform scale the matrix can be sheared and holds no pure rotation.
Quaternion WalkedRotation(const Transform& t) {
    return t.parent() ? WalkedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " axis " << i;
}

void ExpectWorldMatchesLocalChain(const Transform& t, const std::string& where) {
    const Matrix4 m = WalkedLocalToWorld(t);
    // Three different non-zero components, so swapped axes or a lost sign change the result.
    const Vector3 probe(0.3f, -1.2f, 2.5f);
    // glm stores matrices by column, so m[3] is the translation, which is the world position.
    ExpectNear(t.position(), Vector3(m[3]), where + ": position");
    // A fourth component of 1 lets the translation act on a point; the 0 used for vectors below
    // leaves it out.
    ExpectNear(t.TransformPoint(probe), Vector3(m * Vector4(probe, 1.f)), where + ": TransformPoint");
    ExpectNear(t.TransformVector(probe), Vector3(m * Vector4(probe, 0.f)), where + ": TransformVector");
    // Feeds the mapped probe back in, so the probe itself must come out. This needs a chain
    // without a zero scale, which would lose an axis for good.
    ExpectNear(t.InverseTransformPoint(Vector3(m * Vector4(probe, 1.f))), probe, where + ": InverseTransformPoint");
    ExpectNear(t.InverseTransformVector(Vector3(m * Vector4(probe, 0.f))), probe, where + ": InverseTransformVector");
    const Quaternion r = WalkedRotation(t);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped; 1 means the two agree.
    EXPECT_NEAR(std::fabs(glm::dot(t.rotation(), r)), 1.f, 1e-5f) << where << ": rotation";
    ExpectNear(t.forward(), r * kVectorForward, where + ": forward");
}

// A three-deep hierarchy plus a second root to reparent onto. The engine is declared first because
// the references below are built from objects it creates, each needing its parent to exist
// already.
struct Chain {
    Engine engine;
    Transform& root;
    Transform& mid;
    Transform& leaf;
    Transform& other;
    Chain()
        : root(engine.CreateGameObject("root").transform()),
          mid(engine.CreateGameObject("mid", &root).transform()),
          leaf(engine.CreateGameObject("leaf", &mid).transform()),
          other(engine.CreateGameObject("other").transform()) {
        root.SetLocalPositionAndRotation({1.f, 2.f, 3.f}, math::Euler(10.f, 20.f, 30.f));
        mid.SetLocalPositionAndRotation({0.f, 1.f, -2.f}, math::Euler(0.f, 90.f, 0.f));
        // The non-uniform scale sits between root and leaf so that it affects the leaf's position:
        // the offset {0.5, 0, 1} becomes {1, 0, 0.5} before the turn of mid is applied.
        mid.SetLocalScale({2.f, 1.f, 0.5f});
        leaf.SetLocalPosition({0.5f, 0.f, 1.f});
        other.SetLocalPositionAndRotation({-4.f, 0.f, 7.f}, math::Euler(0.f, -45.f, 5.f));
    }
};

struct WriteCase {
    const char* name;
    std::function<void(Chain&)> write;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class KeptWorldPose : public ::testing::TestWithParam<WriteCase> {};

// Every read is taken once before the write, so a kept pose that is not refreshed by the
// write would show up as a stale value after it.
TEST_P(KeptWorldPose, FollowsEveryWriteToItselfOrAnAncestor) {
    // A fresh hierarchy for each case, so no write builds on another.
    Chain c;
    for (const Transform* t : {&c.root, &c.mid, &c.leaf, &c.other}) ExpectWorldMatchesLocalChain(*t, "before");
    GetParam().write(c);
    // All four are checked whichever one was written: descendants must follow, and transforms
    // outside the written tree must keep their pose.
    for (const Transform* t : {&c.root, &c.mid, &c.leaf, &c.other})
        ExpectWorldMatchesLocalChain(*t, std::string(GetParam().name) + ", " + t->gameObject().name);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, KeptWorldPose,
    ::testing::Values(
        WriteCase{"root moved", [](Chain& c) { c.root.SetPosition({-3.f, 0.f, 9.f}); }},
        WriteCase{"root turned", [](Chain& c) { c.root.Rotate({0.f, 33.f, 0.f}); }},
        WriteCase{"middle scaled", [](Chain& c) { c.mid.SetLocalScale({1.f, 3.f, 1.f}); }},
        WriteCase{"middle turned in world", [](Chain& c) { c.mid.SetRotation(math::Euler(5.f, 0.f, 70.f)); }},
        WriteCase{"leaf placed in world", [](Chain& c) { c.leaf.SetPosition({2.f, 2.f, 2.f}); }},
        WriteCase{"middle reparented keeping its world pose", [](Chain& c) { c.mid.SetParent(&c.other); }},
        WriteCase{"middle reparented keeping its local pose", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
        WriteCase{"leaf detached", [](Chain& c) { c.leaf.SetParent(nullptr); }},
        WriteCase{"root moved after a leaf read", [](Chain& c) {
                      (void)c.leaf.position();
                      // From here on mid is read again but leaf is not, so when root moves, the
                      // leaf's last read is two writes old.
                      c.mid.SetLocalPosition({1.f, 1.f, 1.f});
                      (void)c.mid.position();
                      c.root.SetLocalPosition({0.f, -5.f, 0.f});
                  }}),
    [](const ::testing::TestParamInfo<WriteCase>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "root moved"
        // becomes "root_moved". Names must stay unique after the replacement.
        std::string n;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        for (const char* p = param.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return n;
    });

struct ScaleCase {
    const char* name;
    Vector3 scales[4];  // root first
};

Vector3 RandomVector(std::mt19937& rng, float range) {
    std::uniform_real_distribution<float> d(-range, range);
    // Braces fix the evaluation order from left to right, so the draws land in x, y, z in that
    // order with every compiler.
    return {d(rng), d(rng), d(rng)};
}

// Within 1e-5 relative to the size of what goes in or comes out, whichever is larger.
void ExpectClose(const Vector3& expected, const Vector3& actual, const std::string& what, float inputSize = 0.f) {
    // For an expected length of 9 the tolerance is 1e-5 × 10 = 1e-4. The added 1 keeps it from
    // shrinking to nothing near zero, and inputSize covers large inputs that cancel to a small
    // result.
    const float size = std::max(inputSize, glm::length(expected));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], 1e-5f * (1.f + size)) << what << " axis " << i;
}

// Random poses on a four-deep chain, held against plain matrices: the walked local-to-world
// product and its general inverse. Uniform, mirrored and non-uniform scales, turned below a
// non-uniform scale (sheared) or not.
TEST(KeptWorldPose, RandomChainsAgreeWithPlainMatrices) {
    // No scale here is zero, since the general inverse below must exist. In the mirrored uniform
    // row the world scales are -1, -1, 2 and 2 from the root down, so the second flip undoes the
    // first.
    const ScaleCase cases[] = {
        {"unit", {Vector3(1.f), Vector3(1.f), Vector3(1.f), Vector3(1.f)}},
        {"uniform", {Vector3(2.f), Vector3(0.5f), Vector3(1.5f), Vector3(0.8f)}},
        {"mirrored uniform", {Vector3(-1.f), Vector3(1.f), Vector3(-2.f), Vector3(1.f)}},
        {"non-uniform leaf", {Vector3(1.f), Vector3(2.f), Vector3(1.f), Vector3(0.5f, 2.f, -1.5f)}},
        {"non-uniform middle", {Vector3(1.f), Vector3(2.f, 1.f, 0.5f), Vector3(1.f), Vector3(1.f, 3.f, 1.f)}},
        {"non-uniform root", {Vector3(0.7f, 1.3f, 2.1f), Vector3(1.f), Vector3(0.5f), Vector3(-1.f, 1.f, 1.f)}},
        {"mixed signs", {Vector3(1.f, -1.f, 1.f), Vector3(1.f), Vector3(1.f), Vector3(1.f)}},
    };
    // A fixed seed makes a failing round repeat with the same poses on the next run.
    std::mt19937 rng(7);
    for (const ScaleCase& sc : cases) {
        for (int round = 0; round < 20; ++round) {
            // Every other round the middle and the leaf keep their local rotation, so an
            // unturned child of a non-uniform parent is covered too.
            const bool turnAll = round % 2 == 0;
            SCOPED_TRACE(::testing::Message() << sc.name << ", round " << round);
            Engine e;
            Transform* chain[4];
            for (int i = 0; i < 4; ++i) {
                chain[i] = &e.CreateGameObject("t" + std::to_string(i), i ? chain[i - 1] : nullptr).transform();
                // In odd rounds only the first two objects are turned. In the non-uniform middle
                // case the third is then an unturned child of the stretched second, so its axes
                // stay square; in even rounds its turn shears them.
                const bool turn = i < 2 || turnAll;
                chain[i]->SetLocalPositionAndRotation(RandomVector(rng, 5.f),
                                                      turn ? math::Euler(RandomVector(rng, 360.f)) : kQuatIdentity);
                chain[i]->SetLocalScale(sc.scales[i]);
            }
            // Goes from the leaf up, so the deepest transform is read while nothing above it has
            // been read yet. Starting at the root would hide a leaf that relies on its ancestors
            // having been refreshed.
            for (int i = 3; i >= 0; --i) {
                const Transform& t = *chain[i];
                const std::string name = t.gameObject().name;
                const Matrix4 m = WalkedLocalToWorld(t);
                const Matrix4 inv = glm::inverse(m);
                const Quaternion r = WalkedRotation(t);
                const Vector3 p = RandomVector(rng, 10.f);
                // The distance from the origin counts as well, because the inverse subtracts it
                // from the point and the rounding error grows with both.
                const float size = glm::length(p) + glm::length(Vector3(m[3]));
                ExpectClose(Vector3(m * Vector4(p, 1.f)), t.TransformPoint(p), name + " TransformPoint", size);
                ExpectClose(Vector3(m * Vector4(p, 0.f)), t.TransformVector(p), name + " TransformVector", size);
                ExpectClose(Vector3(inv * Vector4(p, 1.f)), t.InverseTransformPoint(p), name + " InverseTransformPoint", size);
                ExpectClose(Vector3(inv * Vector4(p, 0.f)), t.InverseTransformVector(p), name + " InverseTransformVector", size);
                // Directions are turned but not scaled, so the expected value uses the rotation
                // alone.
                ExpectClose(r * p, t.TransformDirection(p), name + " TransformDirection");
                ExpectClose(glm::inverse(r) * p, t.InverseTransformDirection(p), name + " InverseTransformDirection");
                ExpectClose(r * kVectorForward, t.forward(), name + " forward");
                ExpectClose(r * kVectorUp, t.up(), name + " up");
                ExpectClose(r * kVectorRight, t.right(), name + " right");
            }
            // Placing the leaf in the world goes through its parent's world-to-local pose.
            const Vector3 target = RandomVector(rng, 10.f);
            chain[3]->SetPosition(target);
            ExpectClose(target, chain[3]->position(), "leaf placed in the world");
        }
    }
}

// Random writes and reads interleaved on a small tree: a read may be the first since
// several writes above it, of only the world-to-local pose (a sheared chain keeps that one
// apart from the world pose), or of a transform whose siblings were never read. Every read
// must still see the pose its local chain gives.
TEST(KeptWorldPose, InterleavedWritesAndPartialReadsNeverSeeAStalePose) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        Engine e;
        // root -> a -> {a1, a2}, root -> b -> b1, and a loose object to reparent onto.
        std::vector<Transform*> t;
        // Stores pointers to transforms owned by the engine, so they stay good when the vector
        // grows.
        const auto add = [&](const char* name, Transform* parent) {
            t.push_back(&e.CreateGameObject(name, parent).transform());
            return t.back();
        };
        Transform* root = add("root", nullptr);
        Transform* a = add("a", root);
        add("a1", a);
        add("a2", a);
        Transform* b = add("b", root);
        add("b1", b);
        // Must be added last, since the steps below reach it as t.back().
        add("loose", nullptr);
        // Both ends are included: pick covers indices 0 to 6 of the seven objects, and op value 9
        // falls to the default case.
        std::uniform_int_distribution<int> pick(0, static_cast<int>(t.size()) - 1), op(0, 9);
        // Odd rounds use a non-uniform scale, which shears the chain once children are turned;
        // even rounds stay uniform.
        for (Transform* x : t) x->SetLocalScale(round % 2 ? Vector3(1.f, 2.f, 0.5f) : Vector3(1.5f));
        for (int step = 0; step < 60; ++step) {
            Transform& x = *t[static_cast<std::size_t>(pick(rng))];
            const std::string what = "step " + std::to_string(step) + ", " + x.gameObject().name;
            switch (op(rng)) {
                case 0: x.SetLocalPosition(RandomVector(rng, 4.f)); break;
                case 1: x.SetLocalRotation(math::Euler(RandomVector(rng, 180.f))); break;
                // Writes the root whichever transform was picked, so everything below it has to
                // follow.
                case 2: root->SetPositionAndRotation(RandomVector(rng, 4.f), math::Euler(RandomVector(rng, 180.f))); break;
                case 3: {
                    // Between the two roots, never under itself (the transform refuses that).
                    Transform* to = (step % 2) ? t.back() : root;
                    // The root and the loose object stay at the top. The step number picks the
                    // target and the mode: step 3 moves x under the loose object keeping its local
                    // pose, step 4 under the root keeping its world pose.
                    if (&x != root && &x != t.back() && !to->IsChildOf(x)) x.SetParent(to, step % 3 != 0);
                    break;
                }
                case 4:
                case 5: {
                    // Computed from the local values as they stand after all writes so far, so no
                    // separate record of the expected pose is needed.
                    const Matrix4 m = WalkedLocalToWorld(x);
                    ExpectClose(Vector3(m[3]), x.position(), what + " position", glm::length(Vector3(m[3])));
                    break;
                }
                case 6:
                case 7: {
                    const Matrix4 m = WalkedLocalToWorld(x);
                    const Vector3 p = RandomVector(rng, 3.f);
                    // Asks only for the way back into local space, without first reading the world
                    // position.
                    ExpectClose(Vector3(glm::inverse(m) * Vector4(p, 1.f)), x.InverseTransformPoint(p),
                                what + " InverseTransformPoint", glm::length(p) + glm::length(Vector3(m[3])));
                    break;
                }
                case 8: {
                    const Quaternion r = WalkedRotation(x);
                    EXPECT_NEAR(std::fabs(glm::dot(x.rotation(), r)), 1.f, 1e-5f) << what << " rotation";
                    break;
                }
                default: {
                    const Matrix4 m = WalkedLocalToWorld(x);
                    const Vector3 p = RandomVector(rng, 3.f);
                    ExpectClose(Vector3(m * Vector4(p, 0.f)), x.TransformVector(p), what + " TransformVector",
                                glm::length(p));
                    break;
                }
            }
        }
    }
}

struct SameValueCase {
    const char* name;
    std::function<void(Chain&)> write;  // run twice: the second run writes what is there
};

// Writing what a transform already holds moves nothing: no stamp, no listed root, no new
// write count; hasChanged is set all the same. A real write afterwards still reaches the
// children's kept poses.
TEST(KeptWorldPose, ASameValueWriteIsNoMove) {
    const SameValueCase cases[] = {
        {"local position", [](Chain& c) { c.mid.SetLocalPosition({0.f, 1.f, -2.f}); }},
        {"local rotation", [](Chain& c) { c.mid.SetLocalRotation(math::Euler(0.f, 90.f, 0.f)); }},
        {"local scale", [](Chain& c) { c.mid.SetLocalScale({2.f, 1.f, 0.5f}); }},
        {"local euler angles", [](Chain& c) { c.mid.SetLocalEulerAngles({12.f, 250.f, -7.f}); }},
        {"local position and rotation",
         [](Chain& c) { c.mid.SetLocalPositionAndRotation({3.f, 0.f, 1.f}, Quaternion(0.5f, 0.5f, 0.5f, 0.5f)); }},
        {"world position", [](Chain& c) { c.mid.SetPosition({4.f, -1.f, 2.f}); }},
        {"world position of a root", [](Chain& c) { c.root.SetPosition(c.root.position()); }},
        {"world rotation of a root", [](Chain& c) { c.root.SetRotation(c.root.rotation()); }},
        {"turn by nothing", [](Chain& c) { c.mid.Rotate(kVectorZero); }},
    };
    for (const SameValueCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        Chain c;
        // The first run may really move something; it puts the value in place that the second run
        // repeats.
        sc.write(c);
        ExpectWorldMatchesLocalChain(c.leaf, "after the first write");
        // Building the hierarchy and the first write both list roots, so the list is emptied to
        // let the second write be judged alone.
        c.engine.ForgetWrittenRoots();
        const std::uint64_t writes = c.engine.transformWrites();
        const std::uint64_t stamps[] = {c.root.stamp(), c.mid.stamp(), c.leaf.stamp(),
                                        c.root.gameObject().transformStamp()};
        // Both flags are cleared because some cases write root and others mid; the check below
        // accepts either.
        c.root.hasChanged = c.mid.hasChanged = false;
        sc.write(c);
        EXPECT_TRUE(c.root.hasChanged || c.mid.hasChanged);
        EXPECT_EQ(c.engine.transformWrites(), writes);
        EXPECT_TRUE(c.engine.writtenRoots().empty());
        EXPECT_EQ(c.root.stamp(), stamps[0]);
        EXPECT_EQ(c.mid.stamp(), stamps[1]);
        EXPECT_EQ(c.leaf.stamp(), stamps[2]);
        // The object's own stamp is compared as well as those of the transforms.
        EXPECT_EQ(c.root.gameObject().transformStamp(), stamps[3]);
        ExpectWorldMatchesLocalChain(c.leaf, "after the same write");

        // Guards against an early exit that skips too much: a change of 0.5 on one axis must still
        // count as a move.
        c.mid.SetLocalPosition(c.mid.localPosition() + Vector3(0.f, 0.5f, 0.f));
        EXPECT_GT(c.mid.stamp(), stamps[1]);
        // mid was written, but the list names the root of its tree.
        EXPECT_EQ(c.engine.writtenRoots(), (std::vector<GameObject*>{&c.root.gameObject()}));
        ExpectWorldMatchesLocalChain(c.leaf, "after a real move");
    }
}

TEST(KeptWorldPose, AZeroScaleAxisMapsToZeroOnTheWayBack) {
    Engine e;
    Transform& parent = e.CreateGameObject("flat").transform();
    parent.SetLocalScale({2.f, 0.f, 4.f});
    // The parent sits at the origin unturned, so each axis is just divided by its scale: 4 / 2 = 2
    // and 8 / 4 = 2. For y the scale is 0, and the result must be 0 rather than infinity.
    const Vector3 local = parent.InverseTransformPoint({4.f, 5.f, 8.f});
    EXPECT_FLOAT_EQ(local.x, 2.f);
    EXPECT_FLOAT_EQ(local.y, 0.f);
    EXPECT_FLOAT_EQ(local.z, 2.f);
}

TEST(KeptWorldPose, ACopyOfATemplateSitsWhereItWasPlaced) {
    Engine e;
    GameObject& original = e.CreateGameObject("original");
    e.CreateGameObject("part", &original.transform()).transform().SetLocalPosition({0.f, 0.f, 1.f});
    (void)original.transform().GetChild(0)->position();
    // The quarter turn about y takes the part's offset {0, 0, 1} to {1, 0, 0}, and adding the
    // copy's place {5, 0, 0} gives {6, 0, 0}. The original part was read just before, so a world
    // pose carried over unchanged would show up as {0, 0, 1}.
    GameObject& copy = e.Instantiate(original, {5.f, 0.f, 0.f}, math::Euler(0.f, 90.f, 0.f));
    ExpectNear(copy.transform().GetChild(0)->position(), {6.f, 0.f, 0.f}, "copied part");
}

} // namespace
} // namespace tv
