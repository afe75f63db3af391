/*
 * Turns impacts into dents, displaced or loosened parts and lost health, and can undo them.
 * OnCollisionEnter and the ApplyDamage variants pass points to Damage, which works out the
 * impact's size and hands it to DentMeshes, DentColliders and DisplaceParts. The first two change
 * working vertex copies and mark them; Finalise then writes the marked ones to the real meshes and
 * colliders, so it has to follow the last point. Start sizes the arrays that run parallel to the
 * configured lists, so those lists must keep their length and order afterwards.
 */
#include "vehicle/VehicleDamage.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClipBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/PerlinNoise.h"
#include "platform/core/Random.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/core/TimeState.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "vehicle/DetachablePart.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/HoverWheel.h"
#include "vehicle/Motor.h"
#include "vehicle/ShatterPart.h"
#include "vehicle/Suspension.h"
#include "vehicle/SuspensionPart.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleParent.h"
#include "vehicle/Wheel.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleDamage)

void VehicleDamage::Reflect(TypeBuilder<VehicleDamage>& b) {
    b.Field("strength", &VehicleDamage::strength)
        .Field("damageFactor", &VehicleDamage::damageFactor)
        .Field("maxCollisionMagnitude", &VehicleDamage::maxCollisionMagnitude)
        .Field("maxCollisionPoints", &VehicleDamage::maxCollisionPoints)
        .Field("collisionIgnoreHeight", &VehicleDamage::collisionIgnoreHeight)
        .Field("ignoreGroundedWheels", &VehicleDamage::ignoreGroundedWheels)
        .Field("collisionTimeGap", &VehicleDamage::collisionTimeGap)
        .Field("hitTime", &VehicleDamage::hitTime)
        .Field("seamlessDeform", &VehicleDamage::seamlessDeform)
        .Field("usePerlinNoise", &VehicleDamage::usePerlinNoise)
        .Field("calculateNormals", &VehicleDamage::calculateNormals)
        .Field("damageParts", &VehicleDamage::damageParts)
        .Field("deformMeshes", &VehicleDamage::deformMeshes)
        .Field("deformColliders", &VehicleDamage::deformColliders)
        .Field("displaceParts", &VehicleDamage::displaceParts);
}

namespace {

/// Falloff of an impact of radius factor R at distance x (floored at 1 mm).
float Falloff(float r, float x) { return r * 0.001f / std::pow(std::max(x, VehicleDamage::kMinDistance), r); }

// Cuts a vector to the given length and keeps its direction; the zero test avoids a division by 0.
Vector3 Shortened(const Vector3& v, float length) {
    const float l = math::Magnitude(v);
    return l > length && l > 0.f ? v * (length / l) : v;
}

} // namespace

void VehicleDamage::Start() {
    vp_ = GetComponent<VehicleParent>();
    rb_ = GetComponent<Rigidbody>();
    // A car with no crash clips of its own falls back on the bank's "impact" clip, if there is
    // one.
    if (VehicleParent* car = vp_.get(); car && car->crashClips.empty())
        if (const auto* bank = engine().GetModule<AudioClipBank>())
            if (auto clip = bank->Find("impact")) car->crashClips.push_back(std::move(clip));
    const std::size_t nm = deformMeshes.size();
    damagedMeshes.assign(nm, false);
    tempMeshes.assign(nm, nullptr);
    meshVertices.assign(nm, {});
    for (std::size_t i = 0; i < nm; ++i) {
        MeshFilter* f = deformMeshes[i].get();
        if (!f) continue;
        tempMeshes[i] = f->PrivateMesh();
        // Two copies of the positions: the first collects dents, the second keeps the starting
        // shape for Repair and MaxDent. A missing mesh leaves both empty at the same index.
        if (tempMeshes[i]) meshVertices[i] = {tempMeshes[i]->positions, tempMeshes[i]->positions};
    }
    const std::size_t nc = deformColliders.size();
    damagedCols.assign(nc, false);
    tempCols.assign(nc, {});
    colVertices.assign(nc, {});
    for (std::size_t i = 0; i < nc; ++i)
        if (MeshCollider* c = deformColliders[i].get()) {
            // The indices are kept because SetMesh takes them again along with the moved vertices.
            tempCols[i] = c->indices();
            colVertices[i] = {c->vertices(), c->vertices()};
        }
    // A null part still gets an entry, so positions stay matched by index to displaceParts.
    initialPartPositions.clear();
    for (const Ref<GameObject>& t : displaceParts)
        initialPartPositions.push_back(t ? t->transform().localPosition() : Vector3(0.f));
    // Set last: until then Damage and OnCollisionEnter return early, as the arrays they index are
    // not filled.
    started_ = true;
}

void VehicleDamage::FixedUpdate() {
    // Held at exactly 0 when it runs out, since OnCollisionEnter compares with 0 and would ignore
    // impacts for good at a negative value.
    hitTime = std::max(hitTime - static_cast<float>(time().deltaTime), 0.f);
    damageFactor = std::max(damageFactor, 0.f);
}

void VehicleDamage::OnCollisionEnter(const Collision& collision) {
    const Vector3 v = collision.relativeVelocity;
    // The speed needed depends on damageFactor: above 1 m/s at 1, above 10 m/s at 0.01. The
    // negated comparisons also turn away NaN.
    if (!started_ || hitTime != 0.f || !(damageFactor * math::SqrMagnitude(v) > 1.f) || !(strength < 1.f)) return;
    // The pause starts even if the filters below reject every contact, and the hit is counted as
    // handled all the same.
    hitTime = collisionTimeGap;
    ++handledHits;
    const Vector3 uv = math::Normalized(v);
    VehicleParent* car = vp_.get();
    int processed = 0;
    for (const ContactPoint& c : collision.contacts) {
        // Rejected contacts do not use up the limit, as processed grows just after a call to
        // Damage.
        if (processed >= maxCollisionPoints) break;
        const int layer = c.otherCollider ? c.otherCollider->gameObject().layer() : collision.layer;
        // The contact must lie above the ignore height in the car's own axes, and its layer must
        // be in the mask: layer 3 tests bit value 8.
        if (!(transform().InverseTransformPoint(c.point).y > collisionIgnoreHeight) ||
            !(GlobalControl::damageMaskStatic(engine()) & (1u << layer)))
            continue;
        // Sound and sparks belong to the first accepted contact, so an impact with many points
        // plays them once.
        if (processed == 0 && car) {
            if (AudioSource* snd = car->crashSnd.get(); snd && !car->crashClips.empty()) {
                const int pick = engine().effectsRandom().Range(0, static_cast<int>(car->crashClips.size()));
                // Volume grows with impact speed and is full from 10 m/s.
                snd->PlayOneShot(car->crashClips[static_cast<std::size_t>(pick)], std::min(math::Magnitude(v) * 0.1f, 1.f));
            }
            if (ParticleSystem* sparks = car->sparks.get()) {
                sparks->transform().SetPositionAndRotation(c.point, math::LookRotation(uv, c.normal));
                sparks->Play();
            }
        }
        Damage(c.point, v, maxCollisionMagnitude, c.normal, &c);
        ++processed;
    }
    // Called once after the loop, so a mesh dented by several contacts is rewritten a single time.
    Finalise();
}

void VehicleDamage::ApplyDamage(const ContactPoint& contact, const Vector3& velocity, float forceLimit) {
    Damage(contact.point, velocity, forceLimit, contact.normal, &contact);
    Finalise();
}

void VehicleDamage::ApplyDamage(const Vector3& point, const Vector3& force, float forceLimit) {
    // The force's own direction stands in for the surface normal, so the hit counts as head-on,
    // and without a contact the mass ratio stays 1.
    Damage(point, force, forceLimit, math::Normalized(force), nullptr);
    Finalise();
}

void VehicleDamage::ApplyDamage(const std::vector<Vector3>& points, const Vector3& force, float forceLimit) {
    for (const Vector3& p : points) Damage(p, force, forceLimit, math::Normalized(force), nullptr);
    Finalise();
}

void VehicleDamage::Damage(const Vector3& point, const Vector3& force, float limit, const Vector3& normal,
                           const ContactPoint* contact) {
    // Unbreakable or harmless settings do nothing (a negative D has no square root, and a
    // negative damage would heal).
    if (!started_ || !(strength < 1.f) || !(damageFactor > 0.f)) return;
    const float fmag = math::Magnitude(force);
    // d is the strength of the hit and r sets its reach and falloff. Damage factor 1, speed 16
    // within the maximum and strength 0 give d = 16 and r = (4 x 0.5)^1.5, about 2.83.
    const float d = damageFactor * std::min(fmag, maxCollisionMagnitude) * (1.f - strength);
    const float r = std::pow(std::sqrt(d) * 0.5f, 1.5f);
    // limit shortens the vector that moves things, while d and r still use the full force up to
    // maxCollisionMagnitude.
    const Vector3 fc = fmag > limit ? force * (limit / fmag) : force;
    const Vector3 u = math::Normalized(force);
    // A lighter body does less harm: 300 kg against a car of 1200 kg gives 0.25. Heavier bodies,
    // and colliders with no body, count as 1.
    float m = 1.f;
    if (contact && contact->otherCollider)
        if (Rigidbody* other = contact->otherCollider->attachedRigidbody().get(); other && rb_)
            m = math::Clamp01(other->mass() / rb_->mass());
    // Glancing hits weaken through s, and hits that do not point at the car's position through k.
    // With s 0.8 and a dot product of 0.5 towards the car, k is 0.6; a force against the normal
    // gives 0.
    const float s = math::Clamp01(math::Dot(u, normal));
    const Vector3 dHat = math::Normalized(transform().position() - point);
    const float k = s * (math::Dot(u, dHat) + 1.f) * 0.5f;
    const float big = m * d * k;  // the impact's size: M

    for (const Ref<GameObject>& part : damageParts) {
        if (!part) continue;
        // The cap flattens the falloff near the point. For r = 2 the falloff is 0.002 / x^2, so
        // the cap of 0.02 holds within about 0.32 m and 0.002 is left at 1 m.
        const float a = big * std::min(r * 0.01f, Falloff(r, math::Distance(part->transform().position(), point)));
        // A strength of 1 shields the part fully. Health is not held at 0 here and can go below
        // it.
        if (Motor* engine = part->GetComponent<Motor>().get()) engine->health -= a * (1.f - engine->strength);
        if (Transmission* gearbox = part->GetComponent<Transmission>().get())
            gearbox->health -= a * (1.f - gearbox->strength);
    }
    DentMeshes(point, fc, u, r, k, m, big);
    DentColliders(point, fc, r, k, m);
    DisplaceParts(point, fc, r, k, m, big);
}

void VehicleDamage::DentMeshes(const Vector3& p, const Vector3& fc, const Vector3& u, float r, float k, float m, float big) {
    // Lives across the loop: a mesh without glass uses the seam left by the last glass before it,
    // so the order of deformMeshes has an effect.
    Transform* seam = nullptr;
    for (std::size_t i = 0; i < deformMeshes.size(); ++i) {
        MeshFilter* filter = deformMeshes[i].get();
        if (!filter) continue;
        const Transform& mt = filter->transform();
        // Glass breaks whether or not it has a mesh to dent.
        if (ShatterPart* glass = filter->gameObject().GetComponent<ShatterPart>().get()) {
            seam = glass->seamKeeper ? &glass->seamKeeper->transform() : nullptr;
            // Glass needs both an impact above breakForce and its origin within a tenth of the
            // impact's size: at big = 5, closer than 0.5.
            if (math::Distance(mt.position(), p) < 0.1f * big && big > glass->breakForce) glass->Shatter();
        }
        if (!tempMeshes[i]) continue;
        // Point and force go into the mesh's own axes, as the vertices are stored there. The force
        // is cut to length r, which bounds how far one hit can move a vertex.
        const Vector3 pl = mt.InverseTransformPoint(p);
        const Vector3 fl = Shortened(mt.InverseTransformDirection(fc), r);
        if (!(math::Magnitude(fl) > 0.f) || !(strength < 1.f)) continue;
        for (Vector3& v : meshVertices[i].verts) {
            const float f = Falloff(r, math::Distance(v, pl));
            // Leaves out vertices beyond the dent. The test means x^r < r, so for r = 2 the reach
            // is about 1.41 in the mesh's units.
            if (!(f > 0.001f)) continue;
            damagedMeshes[i] = true;
            // Measured from a shared seam transform, vertices of two meshes that meet at one spot
            // get the same position here, and so the same noise.
            const Vector3 at = seam ? seam->InverseTransformPoint(mt.TransformPoint(v)) : v;
            Vector3 c(0.f);
            // Taking off a part that depends on the vertex's position makes neighbours move
            // unevenly. With seamlessDeform it stays 0, so the noise below has no effect either. A
            // vertex at the origin has no direction to project on.
            if (!seamlessDeform && math::SqrMagnitude(at) > 0.f) c = math::Project(u, at);
            const float n = usePerlinNoise ? 1.f + math::PerlinNoise(at.x * 100.f, at.y * 100.f) : 1.f;
            // With r = 2, a force cut to length 2, k and m at 1 and c at 0, a vertex inside the
            // cap moves 2 x 0.02 = 0.04.
            v += (fl - c * n) * (k * std::min(r * 0.01f, f) * m);
        }
    }
}

// Uses the same reach and cap as the visible meshes but no seam or noise, so the collision shape
// is a smoother version of the dent.
void VehicleDamage::DentColliders(const Vector3& p, const Vector3& fc, float r, float k, float m) {
    for (std::size_t i = 0; i < deformColliders.size(); ++i) {
        MeshCollider* col = deformColliders[i].get();
        if (!col) continue;
        const Transform& ct = col->transform();
        const Vector3 pl = ct.InverseTransformPoint(p);
        const Vector3 fl = Shortened(ct.InverseTransformDirection(fc), r);
        if (!(math::Magnitude(fl) > 0.f) || !(strength < 1.f)) continue;
        for (Vector3& v : colVertices[i].verts) {
            const float f = Falloff(r, math::Distance(v, pl));
            if (!(f > 0.001f)) continue;
            v += fl * (k * std::min(r * 0.01f, f) * m);
            damagedCols[i] = true;
        }
    }
}

void VehicleDamage::DisplaceParts(const Vector3& p, const Vector3& fc, float r, float k, float m, float big) {
    if (!(math::Magnitude(fc) > 0.f) || !(strength < 1.f)) return;
    const Vector3 fd = Shortened(fc, r);
    const Vector3 axisNormal = math::Normalized(fc);
    // Loosening is tried first, and a negative looseForce turns it off. With looseForce 1 and
    // breakForce 3, an impact of 4 loosens the part; with looseForce -1 it breaks it off. The
    // local position is stored before Detach is called.
    auto loosen = [&](DetachablePart& part, const Transform& holder) {
        if (big > part.looseForce && part.looseForce >= 0.f) {
            part.initialPos = holder.localPosition();
            part.Detach(true);
        } else if (big > part.breakForce) {
            part.Detach(false);
        }
    };
    for (const Ref<GameObject>& ref : displaceParts) {
        GameObject* obj = ref.get();
        if (!obj) continue;
        Transform& t = obj->transform();
        const float f = Falloff(r, math::Distance(t.position(), p));
        if (!(f > 0.001f)) continue;
        const Vector3 delta = fd * (k * std::min(r * 0.01f, f) * m);
        t.SetPosition(t.position() + delta);

        // The part's own DetachablePart comes first, else the one on its parent. A parent already
        // hanging on its hinge has its anchor shifted by the same move, turned into its own axes.
        if (DetachablePart* part = obj->GetComponent<DetachablePart>().get()) {
            loosen(*part, t);
        } else if (Transform* parent = t.parent()) {
            if (DetachablePart* up = parent->gameObject().GetComponent<DetachablePart>().get()) {
                if (up->detached && up->hinge)
                    up->displacedAnchor += parent->InverseTransformDirection(delta);
                else if (!up->detached)
                    loosen(*up, *parent);
            }
        }

        if (Suspension* sus = obj->GetComponent<Suspension>().get()) {
            Wheel* wheel = sus->wheel.get();
            if (!(ignoreGroundedWheels && wheel && wheel->grounded)) {
                const float a = r * k * f;
                // The turning axis is the offset from part to impact with the share along the
                // force removed. If the force runs through the part's position nothing is left, so
                // the turn is skipped.
                const Vector3 axis = math::ProjectOnPlane(p - t.position(), axisNormal);
                // No turn about a zero axis (an impact straight through the pivot).
                if (math::SqrMagnitude(axis) > 1e-12f) t.RotateAround(t.TransformPoint(sus->damagePivot), axis, a * 20.f * m);
                // At r = 2, k = 1, m = 1 and a distance of 1, f is 0.002, a is 0.004 and w is
                // 0.04. Damage adds up on the wheel, but detaching and jamming compare just this
                // hit's w with their limits.
                const float w = a * 10.f * m;
                if (wheel) {
                    wheel->damage += w;
                    if (w > wheel->detachForce) wheel->Detach();
                }
                if (w > sus->jamForce) sus->jammed = true;
                for (const Ref<SuspensionPart>& sp : sus->movingParts) {
                    SuspensionPart* part = sp.get();
                    GameObject* to = part ? part->connectObj.get() : nullptr;
                    // Leaves out links to another suspension part, hubs and solid axles. Repair
                    // uses the same test, so the connect points shifted here are the ones it puts
                    // back.
                    if (!to || to->GetComponent<SuspensionPart>() || part->isHub || part->solidAxle) continue;
                    part->connectPoint += to->transform().InverseTransformDirection(delta);
                }
            }
        }

        // The same measure as w for wheels, worked out anew since a hover pad need not have a
        // Suspension beside it.
        if (HoverWheel* pad = obj->GetComponent<HoverWheel>().get())
            if (!(ignoreGroundedWheels && pad->grounded) && r * k * f * 10.f * m > pad->detachForce) pad->Detach();
    }
}

void VehicleDamage::Finalise() {
    for (std::size_t i = 0; i < tempMeshes.size(); ++i) {
        if (!damagedMeshes[i] || !tempMeshes[i]) continue;
        Mesh& mesh = *tempMeshes[i];
        // Copies into the existing array, so the mesh must still hold at least as many positions
        // as in Start.
        std::copy(meshVertices[i].verts.begin(), meshVertices[i].verts.end(), mesh.positions.begin());
        if (calculateNormals) mesh.RecalculateNormals();
        mesh.MarkChanged();
        // Cleared once written, so a later call skips meshes that have not been dented since.
        damagedMeshes[i] = false;
    }
    for (std::size_t i = 0; i < deformColliders.size(); ++i) {
        if (!damagedCols[i]) continue;
        if (MeshCollider* col = deformColliders[i].get()) col->SetMesh(colVertices[i].verts, tempCols[i]);
        damagedCols[i] = false;
    }
}

// Puts parts, shapes and health back to the state saved in Start. Vertex copies are reset along
// with the meshes; otherwise the next dent would bring the old ones back.
void VehicleDamage::Repair() {
    for (const Ref<GameObject>& part : damageParts) {
        if (!part) continue;
        if (Motor* engine = part->GetComponent<Motor>().get()) engine->health = 1.f;
        if (Transmission* gearbox = part->GetComponent<Transmission>().get()) gearbox->health = 1.f;
    }
    for (std::size_t i = 0; i < tempMeshes.size(); ++i) {
        // Comes before the mesh test because glass can shatter without having a mesh to dent.
        if (MeshFilter* f = deformMeshes[i].get())
            if (ShatterPart* glass = f->gameObject().GetComponent<ShatterPart>().get()) glass->Restore();
        if (!tempMeshes[i]) continue;
        meshVertices[i].verts = meshVertices[i].initialVerts;
        Mesh& mesh = *tempMeshes[i];
        mesh.positions = meshVertices[i].initialVerts;
        // Done whatever calculateNormals says, unlike in Finalise.
        mesh.RecalculateNormals();
        mesh.MarkChanged();
        damagedMeshes[i] = false;
    }
    for (std::size_t i = 0; i < deformColliders.size(); ++i) {
        MeshCollider* col = deformColliders[i].get();
        if (!col) continue;
        colVertices[i].verts = colVertices[i].initialVerts;
        col->SetMesh(colVertices[i].verts, tempCols[i]);
        damagedCols[i] = false;
    }
    for (std::size_t i = 0; i < displaceParts.size(); ++i) {
        GameObject* obj = displaceParts[i].get();
        if (!obj) continue;
        // Reattached before the position is set, because the saved position is local to the parent
        // the part had in Start.
        if (DetachablePart* part = obj->GetComponent<DetachablePart>().get())
            part->Reattach();
        else if (Transform* parent = obj->transform().parent())
            if (DetachablePart* up = parent->gameObject().GetComponent<DetachablePart>().get()) up->Reattach();
        obj->transform().SetLocalPosition(initialPartPositions[i]);
        if (Suspension* sus = obj->GetComponent<Suspension>().get()) {
            // Undoes the turn and the jam from DisplaceParts, then the shifted connect points of
            // the moving parts.
            obj->transform().SetLocalRotation(sus->initialRotation);
            sus->jammed = false;
            for (const Ref<SuspensionPart>& sp : sus->movingParts) {
                SuspensionPart* part = sp.get();
                GameObject* to = part ? part->connectObj.get() : nullptr;
                if (!to || to->GetComponent<SuspensionPart>() || part->isHub || part->solidAxle) continue;
                part->connectPoint = part->initialConnectPoint;
            }
        }
    }
    if (VehicleParent* car = vp_.get()) {
        // Goes through the car's full wheel list, so wheels whose suspension is not among
        // displaceParts are restored too.
        for (const Ref<Wheel>& w : car->wheels)
            if (Wheel* wheel = w.get()) {
                wheel->Reattach();
                wheel->FixTire();
                wheel->damage = 0.f;
            }
        for (const Ref<HoverWheel>& pad : car->hoverWheels)
            if (pad) pad->Reattach();
    }
}

float VehicleDamage::MaxDent() const {
    float most = 0.f;
    for (const meshVerts& mv : meshVertices)
        for (std::size_t i = 0; i < mv.verts.size(); ++i)
            most = std::max(most, math::SqrMagnitude(mv.verts[i] - mv.initialVerts[i]));
    return std::sqrt(most);
}

// Counts displaced parts that carry their own detached DetachablePart, shattered glass, and wheels
// and hover pads that are no longer connected. A detachable parent of a displaced part is not
// counted through that part.
int VehicleDamage::PartsOff() const {
    int off = 0;
    for (const Ref<GameObject>& ref : displaceParts)
        if (ref)
            if (const DetachablePart* part = ref->GetComponent<DetachablePart>().get(); part && part->detached) ++off;
    for (const Ref<MeshFilter>& f : deformMeshes)
        if (f)
            if (const ShatterPart* glass = f->gameObject().GetComponent<ShatterPart>().get(); glass && glass->shattered) ++off;
    if (const VehicleParent* car = vp_.get()) {
        for (const Ref<Wheel>& w : car->wheels)
            if (w && !w->connected) ++off;
        for (const Ref<HoverWheel>& pad : car->hoverWheels)
            if (pad && !pad->connected) ++off;
    }
    return off;
}

void VehicleDamage::OnDestroy() { DestroyLooseParts(); }

// Parts without a parent no longer sit under the car, so its removal would leave them in the
// scene. Those still attached are left alone, and for a part held by a detachable parent it is the
// parent that gets destroyed.
void VehicleDamage::DestroyLooseParts() {
    for (const Ref<GameObject>& ref : displaceParts) {
        GameObject* obj = ref.get();
        if (!obj) continue;
        if (obj->GetComponent<DetachablePart>()) {
            if (!obj->transform().parent()) engine().Destroy(*obj);
        } else if (Transform* parent = obj->transform().parent()) {
            if (parent->gameObject().GetComponent<DetachablePart>() && !parent->parent())
                engine().Destroy(parent->gameObject());
        }
    }
}

} // namespace tv
