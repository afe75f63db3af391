#pragma once

#include <string>

namespace tv {

template <class T> class TypeBuilder;

/// One car's progress as its tracker last reported it to the rank manager.
struct Player {
    static void Reflect(TypeBuilder<Player>& b);

    /// The car object's name; the key of the car in the rank manager, so racing cars need
    /// unique names.
    std::string name;
    /// The car object's tag; "Igrok" marks the player's car.
    std::string tag;
    /// Progress key: lap × 100 + segment index (100 and up; larger is further along).
    int activeWaypointIndex = 0;
    /// Distance from the car's projection to the end of its segment, metres, >= 0.
    float distanceToWaypoint = 0.f;

    /// The progress key in decimal, "__", then the name ("205__Car 2").
    std::string ToString() const;
};

} // namespace tv
