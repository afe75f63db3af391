/*
 * Turns the slip of the wheel on the same object into a tyre-mark strip and particle rates. Update
 * measures the slide, opens a strip with StartMark or closes it with EndMark, puts the two edge
 * points into the strip's space and lets UpdateMark write them to the vertex arrays, which Upload
 * copies to the mesh. Closing hands the mesh and colours to the strip's TireMark, which fades them
 * and gives the object back through Recycle for TakeStrip to reuse. Start must run first, since it
 * finds the wheel and records the emission rates.
 */
#include "vehicle/TireMarkCreate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/F.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/GroundSurfaceMaster.h"
#include "vehicle/Suspension.h"
#include "vehicle/TireMark.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(TireMarkCreate)

void TireMarkCreate::Reflect(TypeBuilder<TireMarkCreate>& b) {
    b.Field("slipThreshold", &TireMarkCreate::slipThreshold)
        .Field("tireMarkMaterials", &TireMarkCreate::tireMarkMaterials)
        .Field("rimMarkMaterials", &TireMarkCreate::rimMarkMaterials)
        .Field("defaultMaterials", &TireMarkCreate::defaultMaterials)
        .Field("debrisParticles", &TireMarkCreate::debrisParticles)
        .Field("sparks", &TireMarkCreate::sparks);
}

int TireMarkCreate::StripLength() const {
    // An odd length would write past the triangle list and close on a swapped edge.
    const int l = std::max(GlobalControl::tireMarkLengthStatic(engine()), 2);
    return l + (l % 2);
}

void TireMarkCreate::Start() {
    tr_ = &transform();
    w = gameObject().GetComponent<Wheel>();
    // One slot per debris system, null ones included, plus a last one for the sparks, so an index
    // into debrisParticles is valid here too. The rates must be read now because SetEmission
    // overwrites them on the systems.
    initialEmissionRates.assign(debrisParticles.size() + 1, 0.f);
    for (std::size_t i = 0; i < debrisParticles.size(); ++i)
        if (ParticleSystem* p = debrisParticles[i].get()) initialEmissionRates[i] = p->rateOverTime;
    if (ParticleSystem* s = sparks.get()) initialEmissionRates.back() = s->rateOverTime;
    if (defaultMaterials && tireMarkMaterials.empty() && rimMarkMaterials.empty()) MakeDefaultMaterials();
    const int l = StripLength();
    // A strip of length L has 2L vertices and 3L indices (L / 2 quads of 6). Reserving them here
    // lets StartMark refill the arrays without allocating while the length does not grow.
    verts_.reserve(2 * static_cast<std::size_t>(l));
    uvs_.reserve(2 * static_cast<std::size_t>(l));
    colors_.reserve(2 * static_cast<std::size_t>(l));
    tris_.reserve(3 * static_cast<std::size_t>(l));
}

void TireMarkCreate::MakeDefaultMaterials() {
    // Rubber on the road, darker earth in mud, torn turf on grass; a bare rim cuts a thin
    // pale scratch.
    const Color tyre[] = {{0.04f, 0.04f, 0.045f, 0.85f}, {0.22f, 0.15f, 0.08f, 0.9f}, {0.2f, 0.22f, 0.1f, 0.8f}};
    const std::size_t rows = std::max<std::size_t>(GroundSurfaceMaster::surfaceTypesStatic(engine()).size(), 1);
    for (std::size_t i = 0; i < rows; ++i) {
        // Rows past the third reuse the last colour: five rows take colours 0, 1, 2, 2, 2.
        auto t = std::make_shared<Material>("tire mark", tyre[std::min<std::size_t>(i, 2)]);
        auto r = std::make_shared<Material>("rim mark", Color{0.55f, 0.55f, 0.55f, 0.8f});
        for (Material* m : {t.get(), r.get()}) {
            m->transparent = true;
            m->lit = false;
            m->doubleSided = true;
        }
        tireMarkMaterials.push_back(std::move(t));
        rimMarkMaterials.push_back(std::move(r));
    }
}

void TireMarkCreate::Update() {
    Wheel* wheel = w.get();
    if (!wheel) return;
    if (creatingMark && !curMark) {
        // The ground the strip lay on is gone, and the strip with it: start afresh.
        creatingMark = false;
        continueMark = false;
        curMarkTr_ = nullptr;
        mesh_.reset();
    }
    const auto& rows = GroundSurfaceMaster::surfaceTypesStatic(engine());
    const int row = wheel->contactPoint.surfaceType;
    const bool known = row >= 0 && row < static_cast<int>(rows.size());
    // A scene without a surface table (the garage's turntable) has only plain road; a row
    // missing from a table that exists is a mistake in the data.
    if (wheel->grounded && !known && !rows.empty() && !reportedRow_) {
        reportedRow_ = true;
        Log::warning("TireMarkCreate on '" + gameObject().name + "': surface type " + std::to_string(row) +
                     " is outside the surface table; marked as plain road");
    }
    bool marking = false;
    if (!wheel->grounded) {
        alwaysScrape = 0.f;
    } else {
        // The threshold is added here because the slide below subtracts it again: 300 rpm adds
        // 0.3, which leaves a slide of 0.3 when the wheel's own slip is smaller. The share stops
        // growing at 500 rpm.
        alwaysScrape = known && rows[static_cast<std::size_t>(row)].alwaysScrape
                           ? slipThreshold + std::min(std::fabs(wheel->rawRPM * 0.001f), 0.5f)
                           : 0.f;
        marking = (std::fabs(F::MaxAbs({wheel->sidewaysSlip, wheel->forwardSlip})) > slipThreshold ||
                   alwaysScrape > 0.f) &&
                  wheel->connected;
    }
    slide = math::Clamp01(std::fabs(F::MaxAbs({wheel->sidewaysSlip, wheel->forwardSlip, alwaysScrape})) - slipThreshold);

    if (!marking) {
        if (creatingMark) EndMark();
    } else {
        prevSurface = curSurface;
        curSurface = row;
        poppedPrev = popped;
        popped = wheel->popped;
        if (!creatingMark) {
            // A new strip has no earlier surface to differ from, so a stale value must not count
            // as a change.
            prevSurface = curSurface;
            StartMark();
        } else if (popped != poppedPrev || curSurface != prevSurface) {
            // A strip has one material, so a new surface or a burst tyre closes it. The next strip
            // opens on the following frame if the wheel still marks.
            EndMark();
        }
        if (curMark && curMarkTr_) {
            const Vector3 n = wheel->contactPoint.normal;
            const Suspension* sus = wheel->suspensionParent.get();
            const Vector3 forward = sus ? sus->forwardDir : tr_->forward();
            const Vector3 dir = math::Normalized(math::Cross(n, forward));
            // Half the width each side: the mark is as wide as the tyre (or the rim) itself.
            const float width = (popped ? wheel->rimWidth : wheel->tireWidth) * 0.5f;
            // Rolling backwards swaps the two sides, so the triangles keep their winding although
            // the strip grows the other way.
            const float s = wheel->rawRPM >= 0.f ? 1.f : -1.f;
            const float f = sus ? sus->flippedSideFactor : 1.f;
            const Vector3 lift = n * GlobalControl::tireMarkHeightStatic(engine());
            const Vector3 across = dir * width * f * s;
            // Points are stored in the strip's own space, so the mark moves with the ground object
            // it is parented to.
            leftPoint_ = curMarkTr_->InverseTransformPoint(wheel->contactPoint.point + across + lift);
            rightPoint_ = curMarkTr_->InverseTransformPoint(wheel->contactPoint.point - across + lift);
        }
    }
    // Comes after the edge points are computed, since UpdateMark writes them. A strip of length 20
    // opens at vertex 2, fixes edges 4 to 20 and is closed here on the next frame.
    if (curEdge < StripLength()) {
        if (creatingMark) UpdateMark();
    } else if (creatingMark) {
        EndMark();
    }
    SetEmission();
}

// Zeroes the rates first, so a system left behind by a change of row stops at once. An authored
// rate of 40 with a slide of 0.25 gives 10. debrisParticles must not grow after Start, as it
// shares its index with initialEmissionRates.
void TireMarkCreate::SetEmission() {
    const Wheel& wheel = *w;
    const auto& rows = GroundSurfaceMaster::surfaceTypesStatic(engine());
    const int row = wheel.contactPoint.surfaceType;
    const bool sparking = row >= 0 && row < static_cast<int>(rows.size()) &&
                          rows[static_cast<std::size_t>(row)].leaveSparks && wheel.popped;
    ParticleSystem* sp = sparks.get();
    if (sp) sp->rateOverTime = 0.f;
    for (std::size_t i = 0; i < debrisParticles.size(); ++i) {
        ParticleSystem* p = debrisParticles[i].get();
        if (!p) continue;
        p->rateOverTime = 0.f;
        if (!wheel.connected || static_cast<int>(i) != row) continue;
        if (!sparking)
            p->rateOverTime = initialEmissionRates[i] * slide;
        else if (sp)
            sp->rateOverTime = initialEmissionRates.back() * slide;
    }
}

float TireMarkCreate::debrisRate() const {
    float sum = 0.f;
    for (const Ref<ParticleSystem>& p : debrisParticles)
        if (p) sum += p->rateOverTime;
    return sum;
}

float TireMarkCreate::sparksRate() const { return sparks ? sparks->rateOverTime : 0.f; }

namespace {
constexpr const char* kStripName = "Tire Mark";
constexpr const char* kSpareName = "Spare Tire Mark";  // fits a short string: no allocation
} // namespace

GameObject& TireMarkCreate::TakeStrip(Transform* ground) {
    // A spare on the same ground needs no new parent: re-parenting changes the scene's
    // hierarchy, which the physics world answers with a rebuild of its links.
    std::size_t pick = spares_.size();
    // Dead spares are replaced by the last entry and the same index is looked at again. A spare on
    // the wanted ground ends the search; otherwise the last live one seen is taken. `pick` starts
    // at the old size and the list can only shrink, so an untouched `pick` means that no live
    // spare was found.
    for (std::size_t i = 0; i < spares_.size();) {
        GameObject* s = spares_[i].get();
        if (!s || s->destroyRequested()) {  // went with the ground it lay on
            spares_[i] = spares_.back();
            spares_.pop_back();
            continue;
        }
        if (s->transform().parent() == ground) {
            pick = i;
            break;
        }
        pick = i;
        ++i;
    }
    if (pick < spares_.size()) {
        GameObject& strip = *spares_[pick];
        spares_[pick] = spares_.back();
        spares_.pop_back();
        strip.name = kStripName;
        strip.transform().SetParent(ground, false);
        return strip;
    }
    // Out of spares: double the strips, as a vector grows, so that a drive
    // whose number of strips creeps up now and then does not make objects step after step.
    const std::size_t extra = std::max<std::size_t>(strips_.size(), 2);
    // With no strips yet this makes 2 spares and returns a third strip. When those 3 are all in
    // use, the next call makes 3 spares and returns one more, 7 in total.
    for (std::size_t i = 0; i < extra; ++i) spares_.push_back(&NewStrip(ground, kSpareName));
    // Either list may come to hold every strip this builder owns.
    const std::size_t owned = strips_.size() + spares_.size() + 1;
    strips_.reserve(owned);
    spares_.reserve(owned);
    return NewStrip(ground, kStripName);
}

GameObject& TireMarkCreate::NewStrip(Transform* ground, const char* name) {
    GameObject& strip = engine().CreateGameObject(name);
    if (ground) strip.transform().SetParent(ground, false);
    const auto n = 2 * static_cast<std::size_t>(StripLength());
    strip.AddComponent<TireMark>().colors.reserve(n);
    MeshRenderer& r = strip.AddComponent<MeshRenderer>();
    r.castShadows = false;
    // Many short strips of a few looks: drawn a look at a time rather than a strip at a time.
    r.mergeDraws = true;
    r.materials.reserve(1);
    auto mesh = std::make_shared<Mesh>();
    mesh->dynamic = true;
    // Arrays at their full size once, so laying the strip again and again allocates nothing.
    mesh->positions.reserve(n);
    mesh->normals.reserve(n);
    mesh->colors.reserve(n);
    mesh->uvs.reserve(n);
    // n is 2L, so this is the 3L indices of a full strip.
    mesh->indices.reserve(3 * n / 2);
    strip.AddComponent<MeshFilter>().mesh = std::move(mesh);
    return strip;
}

// Called by a TireMark whose opacity has run out. The negative fade time keeps its Update idle
// while the strip is a spare, and the object moves from strips_ to spares_ so that it is in one
// list at a time.
void TireMarkCreate::Recycle(GameObject& strip) {
    TireMark* tm = strip.GetComponent<TireMark>().get();
    if (tm) {
        tm->fadeTime = -1.f;
        tm->fading = false;
        tm->alpha = 1.f;
    }
    if (MeshFilter* mf = strip.GetComponent<MeshFilter>().get(); mf && mf->mesh) {
        mf->mesh->indices.clear();  // nothing drawn until it is laid again
        mf->mesh->MarkChanged();
    }
    strip.name = kSpareName;
    for (std::size_t i = 0; i < strips_.size(); ++i)
        if (strips_[i].get() == &strip) {
            // Order in the list does not matter, so the last entry fills the hole.
            strips_[i] = strips_.back();
            strips_.pop_back();
            break;
        }
    spares_.push_back(&strip);
}

void TireMarkCreate::StartMark() {
    Wheel& wheel = *w;
    creatingMark = true;
    ++started_;
    Collider* col = wheel.contactPoint.col.get();
    GameObject& mark = TakeStrip(col ? &col->transform() : nullptr);
    curMark = &mark;
    curMarkTr_ = &mark.transform();
    // Lets the faded strip find its way back to Recycle.
    if (TireMark* tm = mark.GetComponent<TireMark>().get()) tm->builder = this;
    MeshRenderer& r = *mark.GetComponent<MeshRenderer>();
    const auto& mats = wheel.popped ? rimMarkMaterials : tireMarkMaterials;
    if (mats.empty()) {
        if (r.enabled()) r.SetEnabled(false);
        if (!reportedMaterials_) {
            reportedMaterials_ = true;
            Log::warning("TireMarkCreate on '" + gameObject().name + "': no strip materials; strips are not drawn");
        }
    } else {
        if (!r.enabled()) r.SetEnabled(true);
        // A negative row takes the first material and a row past the end takes the last: with 2
        // materials, row 4 uses index 1. The list is known not to be empty here.
        const int row = std::max(wheel.contactPoint.surfaceType, 0);
        const auto& m = mats[static_cast<std::size_t>(std::min<int>(row, static_cast<int>(mats.size()) - 1))];
        if (r.materials.empty()) r.materials.push_back(m);
        else r.materials.front() = m;
    }
    mesh_ = mark.GetComponent<MeshFilter>()->mesh;
    // Strips that went with their ground leave the list here.
    std::erase_if(strips_, [](const Ref<GameObject>& s) { return !s; });
    strips_.push_back(curMark);

    const int l = StripLength();
    verts_.assign(2 * static_cast<std::size_t>(l), Vector3(0.f));
    // Triangles whose indices are all 0 have no area, so quads not yet laid draw nothing.
    tris_.assign(3 * static_cast<std::size_t>(l), 0u);
    // Vertices 0 and 1 are set aside for the last edge of the previous strip, and these two
    // triangles join it to the open edge at 2 and 3. Without a continuation the indices stay 0 and
    // the pair is unused.
    if (continueMark) {
        verts_[0] = leftPointPrev_;
        verts_[1] = rightPointPrev_;
        const std::uint32_t first[6] = {0, 3, 1, 0, 2, 3};
        std::copy(std::begin(first), std::end(first), tris_.begin());
    }
    uvs_.assign(verts_.size(), Vector2(0.f));
    uvs_[0] = Vector2(0.f, 0.f);
    uvs_[1] = Vector2(1.f, 0.f);
    uvs_[2] = Vector2(0.f, 1.f);
    uvs_[3] = Vector2(1.f, 1.f);
    colors_.assign(verts_.size(), Color{0.f, 0.f, 0.f, 0.f});
    curEdge = 2;
    gapDelay = GlobalControl::tireMarkGapStatic(engine());
}

// Gathers the vertices from `from` on at the wheel, fully transparent, even ones left and odd ones
// right. The newest quad already refers to the pair after the open edge, and EndMark reads its
// closing edge from this tail.
void TireMarkCreate::FillAfter(int from) {
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < verts_.size(); ++i) {
        verts_[i] = i % 2 == 0 ? leftPoint_ : rightPoint_;
        colors_[i].a = 0.f;
    }
}

void TireMarkCreate::UpdateMark() {
    const int l = StripLength();
    // While the gap runs, the open edge follows the wheel. When it reaches 0, that edge stays
    // where the last frame put it and a new one opens two vertices on.
    if (gapDelay == 0.f) {
        // Tested before the edge advances, so both ends of the strip stay transparent: at length
        // 20, edges 8 to 18 get an opacity, while 4, 6 and 20 get 0.
        const float gate = curEdge < l - 2 && curEdge > 5 ? 1.f : 0.f;
        const float a = engine().effectsRandom().Range(slide * 0.9f, slide) * gate;
        curEdge += 2;
        gapDelay = GlobalControl::tireMarkGapStatic(engine());
        const int c = curEdge;
        const auto uc = static_cast<std::size_t>(c);
        verts_[uc] = leftPoint_;
        verts_[uc + 1] = rightPoint_;
        FillAfter(c + 2);
        const std::size_t t = tris_.size();
        // Edge c owns indices 3c - 3 to 3c + 2: c = 4 fills 9 to 14 with 4, 7, 5 and 4, 6, 7.
        tris_[3 * uc - 3] = c;
        tris_[3 * uc - 2] = c + 3;
        tris_[3 * uc - 1] = c + 1;
        // At the last edge, c = L, the list ends at 3L - 1. The clamp sends these three writes to
        // that slot, leaving c, c + 3, c + 3, a triangle with no area, instead of writing past the
        // end.
        tris_[std::min(3 * uc, t - 1)] = c;
        tris_[std::min(3 * uc + 1, t - 1)] = c + 2;
        tris_[std::min(3 * uc + 2, t - 1)] = c + 3;
        // The texture advances by 1 per edge, in step with the pair at vertex 2, which StartMark
        // gave 1.
        uvs_[uc] = Vector2(0.f, c * 0.5f);
        uvs_[uc + 1] = Vector2(1.f, c * 0.5f);
        colors_[uc] = colors_[uc + 1] = Color{1.f, 1.f, 1.f, a};
        Upload(true);
    } else {
        // Clamped to exactly 0, which the equality test above needs.
        gapDelay = std::max(gapDelay - static_cast<float>(time().deltaTime), 0.f);
        const auto uc = static_cast<std::size_t>(curEdge);
        verts_[uc] = leftPoint_;
        verts_[uc + 1] = rightPoint_;
        FillAfter(curEdge + 2);
        Upload(false);
    }
}

// Indices and texture coordinates change only when an edge is fixed, so `all` is false in between.
// A reused mesh has had its indices cleared, so it draws nothing until the first full upload.
void TireMarkCreate::Upload(bool all) {
    if (!mesh_) return;
    Mesh& m = *mesh_;
    m.positions.assign(verts_.begin(), verts_.end());
    if (all) {
        m.indices.assign(tris_.begin(), tris_.end());
        m.uvs.assign(uvs_.begin(), uvs_.end());
    }
    m.colors.assign(colors_.begin(), colors_.end());
    m.normals.assign(verts_.size(), Vector3(0.f, 1.f, 0.f));
    m.MarkChanged();
}

void TireMarkCreate::EndMark() {
    creatingMark = false;
    const auto l = static_cast<std::size_t>(StripLength());
    // Vertex L is the newest edge however early the strip closes: either the open edge has reached
    // it, or FillAfter has put it at the wheel's latest points.
    leftPointPrev_ = verts_[l];
    rightPointPrev_ = verts_[l + 1];
    continueMark = w && w->grounded;
    if (GameObject* mark = curMark.get())
        if (TireMark* tm = mark->GetComponent<TireMark>().get(); tm) {
            // Replaces the -1 that held the strip, so its TireMark starts counting. The colours
            // are copied because colors_ is refilled for the next strip, and mesh_ is dropped
            // below so that later uploads cannot touch this one.
            tm->fadeTime = GlobalControl::tireFadeTimeStatic(engine());
            tm->mesh = mesh_;
            tm->colors = colors_;
        }
    curMark = {};
    curMarkTr_ = nullptr;
    mesh_.reset();
}

void TireMarkCreate::OnDestroy() {
    // An open strip would keep its negative fade time and stay for ever, so it is closed first.
    if (creatingMark && curMark) EndMark();
    mesh_.reset();
    // The spares go with their builder; closed strips still fading finish on their own.
    for (const Ref<GameObject>& s : spares_)
        if (GameObject* o = s.get()) engine().Destroy(*o);
    spares_.clear();
}

int TireMarkCreate::spareStrips() const {
    int n = 0;
    for (const Ref<GameObject>& s : spares_)
        if (s) ++n;
    return n;
}

// Strips destroyed with their ground stay listed until the next StartMark, so empty references are
// not counted.
int TireMarkCreate::liveStrips() const {
    int n = 0;
    for (const Ref<GameObject>& s : strips_)
        if (s) ++n;
    return n;
}

} // namespace tv
