#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"

namespace tv {
namespace {

// Every write lists the root of the written tree, once until the list is forgotten; a tree
// written after that is listed again, and a destroyed root leaves the list.
TEST(WrittenRoots, ListEachWrittenTreeOnceUntilForgotten) {
    Engine e;
    GameObject& car = e.CreateGameObject("car");
    GameObject& wheel = e.CreateGameObject("wheel", &car.transform());
    GameObject& rock = e.CreateGameObject("rock");
    GameObject& cone = e.CreateGameObject("cone");
    e.ForgetWrittenRoots();
    EXPECT_TRUE(e.writtenRoots().empty());

    wheel.transform().SetLocalPosition(Vector3(1.f, 0.f, 0.f));
    car.transform().SetPosition(Vector3(0.f, 2.f, 0.f));
    rock.transform().SetLocalScale(Vector3(2.f));
    wheel.transform().SetLocalRotation(Quaternion(0.f, 0.f, 1.f, 0.f));
    EXPECT_EQ(e.writtenRoots(), (std::vector<GameObject*>{&car, &rock}));

    e.ForgetWrittenRoots();
    cone.transform().SetPosition(Vector3(3.f, 0.f, 0.f));
    wheel.transform().SetLocalPosition(Vector3(2.f, 0.f, 0.f));
    EXPECT_EQ(e.writtenRoots(), (std::vector<GameObject*>{&cone, &car}));

    e.Destroy(cone);
    e.RunFrame(0.02);
    for (GameObject* g : e.writtenRoots()) EXPECT_NE(g, &cone);
}

// Moving a wheel under another car writes both trees, and counts as a change of hierarchy.
TEST(WrittenRoots, ReparentingListsTheTreeLeftAndTheTreeJoined) {
    Engine e;
    GameObject& a = e.CreateGameObject("a");
    GameObject& b = e.CreateGameObject("b");
    GameObject& wheel = e.CreateGameObject("wheel", &a.transform());
    e.ForgetWrittenRoots();
    const std::uint64_t before = e.hierarchyChanges();
    wheel.transform().SetParent(&b.transform());
    EXPECT_EQ(e.writtenRoots(), (std::vector<GameObject*>{&a, &b}));
    EXPECT_GT(e.hierarchyChanges(), before);
}

} // namespace
} // namespace tv
