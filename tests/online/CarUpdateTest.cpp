/*
 * Checks how a car's state is written to bytes, read back, refused when it makes no sense, and
 * moved on by its age. The tests start from one sample update, write it with WireWriter and read
 * it with WireReader, whose error text tells which field was refused. A pose is the first three
 * items of the full update, so the two formats share their start but not their length.
 */
#include "online/CarUpdate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tv {
namespace {

// The rotation is a quarter turn about y, of length 1 within rounding (0.7071 squared, twice). The
// fields mostly differ from one another, so items read in the wrong order would show up.
CarUpdate Sample() {
    CarUpdate u;
    u.position = {10, 1, -20};
    u.rotation = {0, 0.7071f, 0, 0.7071f};
    u.velocity = {20, 0, 0};
    u.accel = 1;
    u.brake = 0;
    u.ebrake = 0.5f;
    u.boost = true;
    u.steer = -0.25f;
    u.motorBoosting = true;
    u.paint = {"skin 1", "paint 2"};
    return u;
}

TEST(CarUpdate, TheTenItemsComeBackInOrderWithThePaintOnlyWhenWanted) {
    WireWriter out;
    Sample().Write(out, true);
    {
        WireReader in(out.Data());
        CarUpdate read;
        ASSERT_TRUE(CarUpdate::Read(in, read, true)) << in.Error();
        EXPECT_EQ(read.position, Sample().position);
        EXPECT_EQ(read.rotation, Sample().rotation);
        EXPECT_EQ(read.velocity, Sample().velocity);
        EXPECT_EQ(read.ebrake, 0.5f);
        EXPECT_EQ(read.steer, -0.25f);
        EXPECT_TRUE(read.boost && read.motorBoosting);
        EXPECT_TRUE(read.hasPaint);
        EXPECT_EQ(read.paint, Sample().paint);
    }
    {
        // A reader moves along the data as it reads, so the second pass over the same bytes needs
        // one of its own.
        WireReader in(out.Data());
        CarUpdate read;
        ASSERT_TRUE(CarUpdate::Read(in, read, false)) << in.Error();
        EXPECT_TRUE(read.hasPaint);
        EXPECT_TRUE(read.paint.empty()); // stepped over, not kept
    }
    // Without item 10 the update is whole, and says it carried no paint.
    out.Clear();
    // The writer was cleared first; otherwise this update would follow the earlier one in the same
    // buffer.
    Sample().Write(out, false);
    WireReader in(out.Data());
    CarUpdate read;
    ASSERT_TRUE(CarUpdate::Read(in, read, true)) << in.Error();
    EXPECT_FALSE(read.hasPaint);
}

TEST(CarUpdate, BadUpdatesAreRefusedWholeNamingTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(CarUpdate&)> spoil;
        // An empty text marks a case that must be accepted.
        std::string error;
    };
    // The limits apply to the length of the vector, not to each axis: 70000 and 72000 are both
    // under 100 km, but together they lie about 100.4 km from the origin. The last case, 999.9
    // m/s, stays just below the speed limit and must pass.
    const Case cases[] = {
        {"nan position", [&](CarUpdate& u) { u.position[1] = nan; }, "field \"position\": not a finite number"},
        {"zero rotation", [](CarUpdate& u) { u.rotation = {0, 0, 0, 0}; }, "field \"rotation\": a zero quaternion"},
        {"too fast", [](CarUpdate& u) { u.velocity = {0, 0, 1000.5f}; }, "field \"velocity\": faster than 1000 m/s"},
        {"too far", [](CarUpdate& u) { u.position = {70000, 0, 72000}; }, "field \"position\": beyond 100 km of the origin"},
        {"infinite steer", [](CarUpdate& u) { u.steer = INFINITY; }, "field \"steer\": not a finite number"},
        {"nan accel", [&](CarUpdate& u) { u.accel = nan; }, "field \"accel\": not a finite number"},
        {"just inside", [](CarUpdate& u) { u.velocity = {0, 0, 999.9f}; }, ""},
    };
    for (const auto& c : cases) {
        CarUpdate u = Sample();
        c.spoil(u);
        WireWriter out;
        u.Write(out, true);
        WireReader in(out.Data());
        CarUpdate read;
        EXPECT_EQ(CarUpdate::Read(in, read, true), c.error.empty()) << c.what;
        EXPECT_EQ(in.Error(), c.error) << c.what;
    }
    // A wrong type in the middle: brake sent as a bool.
    WireWriter out;
    const auto u = Sample();
    u.WritePose(out);
    // This stands where accel belongs, so the reader gets through four good items before it meets
    // the bool.
    out.Float(1);
    out.Bool(true);
    WireReader in(out.Data());
    CarUpdate read;
    EXPECT_FALSE(CarUpdate::Read(in, read, true));
    EXPECT_EQ(in.Error(), "field \"brake\": expected float, found bool (code 1)");
}

TEST(CarUpdate, AnUpdateATenthOfASecondOldAt20MetresASecondLandsTwoMetresOn) {
    CarUpdate u = Sample();
    // The lag is 100.1 - 100.0 = 0.1 s, and at 20 m/s the x of 10 becomes 12.
    u.Extrapolate(UpdateLag(100.1, 100.0));
    EXPECT_NEAR(u.position[0], 12.0f, 1e-4f);
    struct Case {
        double now, sent;
        float lag;
    };
    // A send time ahead of the clock counts by its distance, so 5 against 5.25 gives 0.25.
    // Anything older than a second is held at 1: 5 against 3 would be 2 and gives 1.
    for (const Case c : {Case{5, 5.25, 0.25f}, Case{5, 3, 1.0f}, Case{5, -1e300, 1.0f}, Case{5, 5, 0.0f}})
        EXPECT_NEAR(UpdateLag(c.now, c.sent), c.lag, 1e-6f) << c.now << " " << c.sent;
    // A send time that is not a number gives the upper limit, so it can never reach the position.
    EXPECT_EQ(UpdateLag(5, std::numeric_limits<double>::quiet_NaN()), 1.0f);
}

TEST(CarUpdate, PoseUpdatesAreTheFirstThreeItems) {
    WireWriter out;
    Sample().WritePose(out);
    WireReader in(out.Data());
    CarUpdate read;
    ASSERT_TRUE(CarUpdate::ReadPose(in, read)) << in.Error();
    EXPECT_EQ(read.velocity, Sample().velocity);
    out.Clear();
    Sample().Write(out, false);
    WireReader longer(out.Data());
    // The first three items are good, but more data follows them, and a pose must end there.
    EXPECT_FALSE(CarUpdate::ReadPose(longer, read));
}

} // namespace
} // namespace tv
