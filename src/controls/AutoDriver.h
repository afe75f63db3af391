#pragma once

namespace tv {

/// A component that drives its car by itself once switched on (the race's AI driver). It
/// says when the car is its to drive (the race is over), and the player's input relay then
/// stops passing wishes and switches it on, without knowing the race's classes. Autopilot
/// hands the car over from the start.
class AutoDriver {
public:
    virtual ~AutoDriver() = default;
    virtual bool CarIsHandedOver() const = 0;
};

} // namespace tv
