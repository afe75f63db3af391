#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv::test {

class Vehicle : public Component {
    TV_COMPONENT(Vehicle, Component)
};
TV_DEFINE_COMPONENT(Vehicle)

class Truck : public Vehicle {
    TV_COMPONENT(Truck, Vehicle)
};
TV_DEFINE_COMPONENT(Truck)

/// Declares no type table of its own, so it reads as a Truck to the type tables.
class TowTruck : public Truck {};

class Trailer : public Component {
    TV_COMPONENT(Trailer, Component)
};
TV_DEFINE_COMPONENT(Trailer)

namespace {

// Lookups by type find a component by its own class and by every class above it, never by
// a sibling or a class below it, also for a class without a type table of its own.
TEST(ComponentLookup, FindsAComponentByItsClassAndItsBasesOnly) {
    Engine e;
    GameObject& truck = e.CreateGameObject("truck");
    Truck& t = truck.AddComponent<Truck>();
    EXPECT_EQ(truck.GetComponent<Truck>().get(), &t);
    EXPECT_EQ(truck.GetComponent<Vehicle>().get(), &t);
    EXPECT_EQ(truck.GetComponent<Component>().get(), &t);
    EXPECT_FALSE(truck.GetComponent<TowTruck>());
    EXPECT_FALSE(truck.GetComponent<Trailer>());

    GameObject& tow = e.CreateGameObject("tow");
    TowTruck& tt = tow.AddComponent<TowTruck>();
    EXPECT_EQ(tow.GetComponent<TowTruck>().get(), &tt);
    EXPECT_EQ(tow.GetComponent<Truck>().get(), &tt);
    EXPECT_EQ(tow.GetComponent<Vehicle>().get(), &tt);

    GameObject& rig = e.CreateGameObject("rig");
    rig.AddComponent<Trailer>();
    Vehicle& v = rig.AddComponent<Vehicle>();
    EXPECT_EQ(rig.GetComponent<Vehicle>().get(), &v);
    EXPECT_FALSE(rig.GetComponent<Truck>());
    EXPECT_EQ(rig.GetComponents<Component>().size(), 2u);
}

} // namespace
} // namespace tv::test
