#pragma once

#include "platform/net/WireReader.h"
#include "platform/net/WireWriter.h"

#include <array>
#include <string>
#include <vector>

namespace tv {

/// What a car's owner sends each network update, in stream order: pose, velocity, the
/// driving wishes, the boost state and (appended every time) the car's paint entries. A
/// pose update (networked rigid bodies) is the first three items alone.
struct CarUpdate {
    static constexpr float kMaxSpeed = 1000;          ///< m/s; a faster velocity is refused
    static constexpr float kMaxDistance = 100000;     ///< m from the origin; farther is refused
    static constexpr double kMaxLag = 1;              ///< s; an update's age is clamped to 0..1 s

    std::array<float, 3> position{};          ///< m, world
    std::array<float, 4> rotation{0, 0, 0, 1}; ///< x y z w, not zero
    std::array<float, 3> velocity{};          ///< m/s, world, at most kMaxSpeed
    float accel = 0;                          ///< 0..1 as the owner's VehicleParent has it
    float brake = 0;                          ///< 0..1
    float ebrake = 0;                         ///< 0..1
    bool boost = false;                       ///< the boost wish, true only while the engine boosts
    float steer = 0;                          ///< -1..1 (the reader clamps it)
    bool motorBoosting = false;               ///< the owner's engine boosts
    bool hasPaint = false;                    ///< item 10 was present (read into `paint` only when wanted)
    std::vector<std::string> paint;           ///< the car's skin and paint entries

    /// Items 1-9, then the paint array when `withPaint`.
    void Write(WireWriter& out, bool withPaint) const;
    /// Reads the whole update into `out` and checks it before the caller applies anything:
    /// false (reason in `in.Error()`, naming the field) for a wrong type, a non-finite value,
    /// a zero quaternion, a speed over kMaxSpeed, a place beyond kMaxDistance or bytes left
    /// over. The paint is read into `out.paint` only when `wantPaint`; otherwise it is
    /// checked and stepped over, so a reader that holds its paint allocates nothing.
    static bool Read(WireReader& in, CarUpdate& out, bool wantPaint);

    /// The received place moved on by the update's age: position += velocity x `lag` seconds.
    void Extrapolate(float lag);

    /// Items 1-3 alone.
    void WritePose(WireWriter& out) const;
    static bool ReadPose(WireReader& in, CarUpdate& out);
};

/// |now - sent| clamped to 0..kMaxLag seconds (a peer's clock cannot push a car far ahead).
float UpdateLag(double networkNow, double sentTime);

} // namespace tv
