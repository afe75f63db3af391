#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class AudioSource;
class VehicleParent;
class Wheel;
struct GroundSurface;

/// One per car: a looping tyre squeal, rim scrape or tyre-and-rim sound from the surface
/// under the wheels, louder with the strongest wheel slip.
class TireScreech : public Component {
    TV_COMPONENT(TireScreech, Component)
public:
    static void Reflect(TypeBuilder<TireScreech>& b);

    /// The source on this object.
    Ref<AudioSource> snd;
    /// The car (topmost).
    Ref<VehicleParent> vp;
    /// The car's wheels (copied at creation).
    std::vector<Ref<Wheel>> wheels;
    /// Slip a wheel must pass to be heard (from the wheels' strip builders, else this value), >= 0.
    float slipThreshold = 0.f;
    /// Surface row last seen under a grounded wheel; -1 none yet.
    int surfaceType = -1;
    /// The strongest slip's loudness this frame, 0..1.
    float screech = 0.f;
    /// Clip chosen while a wheel is heard: 0 none (silent), 1 tyre, 2 rim, 3 both.
    int clipKind = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// The squeal's volume now, 0 when none plays.
    float volume() const;
    /// Loudness of a slip over the threshold: clamp01(|max-abs slip| - threshold)^2.
    static float Loudness(float sideways, float forward, float scrape, float threshold);

private:
    bool reportedRow_ = false;
};

} // namespace tv
