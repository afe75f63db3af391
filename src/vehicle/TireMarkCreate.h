#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Material;
class Mesh;
class ParticleSystem;
class Transform;
class Wheel;

/// Lays a strip of tyre marks under a sliding wheel: a ladder of edge pairs, fixed at most
/// once per `GlobalControl` gap, with an opacity that follows how hard the wheel slides. The
/// strip lives on the ground it was laid on; closed strips fade (TireMark). It also drives
/// the wheel's debris particles per surface row and its rim sparks.
class TireMarkCreate : public Component {
    TV_COMPONENT(TireMarkCreate, Component)
public:
    static void Reflect(TypeBuilder<TireMarkCreate>& b);

    /// The wheel on this object (taken at the first frame).
    Ref<Wheel> w;
    /// A strip is being laid.
    bool creatingMark = false;
    /// The next strip starts from the last edge of the previous one.
    bool continueMark = false;
    /// The strip object being laid.
    Ref<GameObject> curMark;
    /// Vertex index of the strip's open edge (even).
    int curEdge = 0;
    /// Seconds left before the next edge is fixed, >= 0.
    float gapDelay = 0.f;
    /// Surface row under the wheel this frame and the last (-1 in the air).
    int curSurface = -1;
    int prevSurface = -1;
    /// The tyre's popped state this frame and the last.
    bool popped = false;
    bool poppedPrev = false;
    /// Slide measure below which nothing is marked, >= 0.
    float slipThreshold = 0.f;
    /// Extra slide measure on surfaces that always scrape (computed).
    float alwaysScrape = 0.f;
    /// Strip material per surface row for an inflated tyre, and for a bare rim (by name from
    /// the materials file in a template). Made in code, one per row of the surface table,
    /// when both are left empty and `defaultMaterials` is set.
    std::vector<std::shared_ptr<Material>> tireMarkMaterials;
    std::vector<std::shared_ptr<Material>> rimMarkMaterials;
    bool defaultMaterials = true;
    /// One debris system per surface row (may be empty) and the rim sparks (optional).
    std::vector<Ref<ParticleSystem>> debrisParticles;
    Ref<ParticleSystem> sparks;
    /// Emission rates as authored: the debris systems', then the sparks'.
    std::vector<float> initialEmissionRates;
    /// This frame's slide measure clamped to 0..1.
    float slide = 0.f;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Strips of this wheel not yet faded away (open or closed).
    int liveStrips() const;
    /// Faded strips kept for reuse (objects, meshes and arrays made once, then laid again).
    int spareStrips() const;
    /// Strips opened since creation (new or reused).
    long long stripsStarted() const { return started_; }
    /// Takes back a strip that has faded out: it is hidden and kept for the next start.
    void Recycle(GameObject& strip);
    /// The strip length L in vertex pairs' units (GlobalControl's, rounded up to even, >= 2).
    int StripLength() const;
    /// Summed emission of the debris systems / of the sparks now, particles a second.
    float debrisRate() const;
    float sparksRate() const;

    /// The strip's arrays (vertex pairs in the strip object's space).
    const std::vector<Vector3>& verts() const { return verts_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& tris() const { return tris_; }

private:
    void StartMark();
    void UpdateMark();
    void EndMark();
    void FillAfter(int from);
    void Upload(bool all);
    void SetEmission();
    void MakeDefaultMaterials();
    GameObject& TakeStrip(Transform* ground);
    GameObject& NewStrip(Transform* ground, const char* name);

    Transform* tr_ = nullptr;
    Transform* curMarkTr_ = nullptr;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Vector3> verts_;
    std::vector<Vector2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> tris_;
    Vector3 leftPoint_{0.f}, rightPoint_{0.f}, leftPointPrev_{0.f}, rightPointPrev_{0.f};
    std::vector<Ref<GameObject>> strips_;
    std::vector<Ref<GameObject>> spares_;
    long long started_ = 0;
    bool reportedRow_ = false;
    bool reportedMaterials_ = false;
};

} // namespace tv
