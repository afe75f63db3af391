#pragma once

#include <cstdint>

namespace tv {

/// What one driver asks of a car: every driver (the player's input relay, the AI, the
/// scripted driver, a remote player's relay, the benches) fills one and hands it to
/// VehicleParent::Drive, which passes each channel through the car's own setter, so the
/// clamps and the start and wreck rules apply alike. A driver that does not own a channel
/// leaves it out of `channels`, and the car keeps what it had there.
struct DriverInput {
    enum Channel : std::uint16_t {
        kAccel = 1u << 0,
        kBrake = 1u << 1,
        kSteer = 1u << 2,
        kEbrake = 1u << 3,
        kBoost = 1u << 4,
        kPitch = 1u << 5,
        kYaw = 1u << 6,
        kRoll = 1u << 7,
        kUpshiftPress = 1u << 8,
        kDownshiftPress = 1u << 9,
        kUpshiftHold = 1u << 10,
        kDownshiftHold = 1u << 11,
        /// Throttle, brake, steering and handbrake.
        kPedals = kAccel | kBrake | kSteer | kEbrake,
        kAirControl = kPitch | kYaw | kRoll,
        kAll = 0x0FFF,
    };

    /// Throttle, -1..1 (negative only matters on a car whose throttle axis also brakes).
    float accel = 0.f;
    /// Brake, -1..1.
    float brake = 0.f;
    /// Steering, -1 (left)..1 (right).
    float steer = 0.f;
    /// Handbrake, 0..1.
    float ebrake = 0.f;
    /// Nitro held.
    bool boost = false;
    /// Air control, -1..1 each.
    float pitch = 0.f;
    float yaw = 0.f;
    float roll = 0.f;
    /// Shift pulses: true shifts once (false asks nothing).
    bool upshiftPress = false;
    bool downshiftPress = false;
    /// Held shift amounts for a continuous transmission, unclamped.
    float upshiftHold = 0.f;
    float downshiftHold = 0.f;
    /// The channels this driver sets (Channel bits).
    std::uint16_t channels = kAll;

    bool Has(Channel c) const { return (channels & c) != 0; }
};

} // namespace tv
