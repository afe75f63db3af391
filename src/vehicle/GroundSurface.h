#pragma once

#include <memory>
#include <string>

namespace tv {

class AudioClip;
template <class T> class TypeBuilder;

/// One row of the scene's surface table (GroundSurfaceMaster). Row 0 is ordinary road,
/// row 1 is mud; the rest are free.
struct GroundSurface {
    /// Display name of the row.
    std::string name = "Surface";
    /// Take the friction from the collider's physics material instead of `friction`.
    bool useColliderFriction = false;
    /// Grip multiplier of the surface, 0.. (1 = road).
    float friction = 1.f;
    /// Tire sounds scrape on this surface even without slip.
    bool alwaysScrape = false;
    /// A bare rim throws sparks (and glows) here.
    bool leaveSparks = false;
    /// Tire, rim and tire-on-rim sounds (assigned in code; clips are not template data).
    std::shared_ptr<AudioClip> tireSnd, rimSnd, tireRimSnd;

    static void Reflect(TypeBuilder<GroundSurface>& b);
};

} // namespace tv
