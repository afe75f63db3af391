/*
 * Lays tyre marks as quads in one ring-buffer mesh and fades mud over the camera lens. A caller
 * hands AddSkidMark the slot it got back last time, which is how a trail is continued; the call
 * fills a section, and UpdateSkidmarksMesh turns it and the section it links to into the four
 * vertices of the same slot. Awake must run first, since it sizes the sections and vertex arrays
 * that the others index. The lens logic runs separately in Update and shares only the Mud flag
 * with the marks.
 */
#include "vehicle/Skidmarks.h"

#include <charconv>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(Skidmarks)

namespace {
constexpr std::size_t kVerts = 4 * Skidmarks::MAX_MARKS;
constexpr float kHalfWidth = Skidmarks::MARK_WIDTH * 0.5f;
// A trail breaks when its next point is further than this (ten times the closest spacing).
constexpr float kBreakSqrDistance = Skidmarks::MIN_SQR_DISTANCE * 10.f;

Color ToColor(Color32 c) { return Color{c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }

/// The animator's state name without the layer prefix the lens states are written with.
const char* StateName(const char* path) {
    constexpr std::string_view prefix = "Base Layer.";
    const std::string_view p(path);
    // The result points into the caller's string, so it is valid only as long as that string is.
    return p.starts_with(prefix) ? path + prefix.size() : path;
}
} // namespace

void Skidmarks::Reflect(TypeBuilder<Skidmarks>& b) {
    b.Field("Mud", &Skidmarks::Mud)
        .Field("firstTimeAnimation", &Skidmarks::firstTimeAnimation)
        .Field("speed", &Skidmarks::speed)
        .Field("mudAnimator", &Skidmarks::mudAnimator)
        .Field("draw", &Skidmarks::draw);
}

void Skidmarks::Awake() {
    Transform& t = transform();
    // Vertices are stored from world positions, so an object away from the origin would draw its
    // marks shifted. The limit is a squared length: 1e-10 means 0.00001 m.
    if (math::SqrMagnitude(t.position()) >= 1e-10f) {
        Log::warning("Skidmarks on '" + gameObject().name +
                     "': the skid-mark transform must be at 0,0,0 (moved there)");
        t.SetPositionAndRotation(Vector3(0.f), kQuatIdentity);
    }
    skidmarks_.assign(MAX_MARKS, MarkSection{});
    if (!gameObject().GetComponent<MeshFilter>()) gameObject().AddComponent<MeshFilter>();
    if (!gameObject().GetComponent<MeshRenderer>()) gameObject().AddComponent<MeshRenderer>();
    mf_ = gameObject().GetComponent<MeshFilter>();
    mr_ = gameObject().GetComponent<MeshRenderer>();
    marksMesh_ = std::make_shared<Mesh>();
    Mesh& m = *marksMesh_;
    m.dynamic = true;
    m.positions.assign(kVerts, Vector3(0.f));
    m.normals.assign(kVerts, Vector3(0.f, 1.f, 0.f));
    m.colors.assign(kVerts, Color{0.f, 0.f, 0.f, 0.f});
    m.uvs.assign(kVerts, Vector2(0.f));
    // Every slot's two triangles exist from the start; an unused slot's quad has no area.
    m.indices.resize(6 * MAX_MARKS);
    for (std::uint32_t i = 0; i < MAX_MARKS; ++i) {
        const std::uint32_t v = 4 * i;
        // Corners 0 and 1 are the left and right edge of the previous section, 2 and 3 those of
        // the new one. The two triangles share the diagonal 1-2 and wind the same way.
        const std::uint32_t tri[6] = {v, v + 2, v + 1, v + 2, v + 3, v + 1};
        for (int k = 0; k < 6; ++k) m.indices[6 * i + k] = tri[k];
    }
    m.MarkChanged();
    mf_->mesh = marksMesh_;
    MeshRenderer& r = *mr_;
    r.castShadows = false;
    r.receiveShadows = false;
    if (skidmarksMaterial) r.SetMaterial(skidmarksMaterial);
}

int Skidmarks::AddSkidMark(const Vector3& pos, const Vector3& normal, float opacity, int lastIndex, bool isSpeedy) {
    if (!draw) return -1;
    if (opacity > 1.f) opacity = 1.f;
    // Written as a negated test so that NaN is turned away too, before the cast to a byte below.
    if (!(opacity >= 0.f)) return -1;
    Color32 c = black;
    // The cast truncates: 0.5 gives 127, and an opacity under 1/255 gives 0, which the other
    // overload rejects with -1.
    c.a = static_cast<std::uint8_t>(opacity * 255.f);
    return AddSkidMark(pos, normal, c, lastIndex, isSpeedy);
}

int Skidmarks::AddSkidMark(const Vector3& pos, const Vector3& normal, Color32 colour, int lastIndex, bool isSpeedy) {
    if (colour.a == 0) return -1;
    if (lastIndex < -1 || lastIndex >= MAX_MARKS) lastIndex = -1;  // not a slot: a new trail
    const Vector3 p = pos + normal * GROUND_OFFSET;
    MarkSection* last = nullptr;
    int link = -1;
    Vector3 d(0.f);
    if (lastIndex != -1) {
        MarkSection& l = skidmarks_[static_cast<std::size_t>(lastIndex)];
        d = p - l.Pos;
        const float sqr = math::SqrMagnitude(d);
        // The ring is left untouched, so a slow wheel keeps the same slot until it has moved 0.23
        // m from it.
        if (sqr < MIN_SQR_DISTANCE) return lastIndex;
        // The limit is 0.0529 * 10 = 0.529 as a squared distance, so about 0.73 m. A longer gap
        // starts a new trail unless isSpeedy is set, which joins the sections at whatever
        // distance.
        if (!(sqr > kBreakSqrDistance && !isSpeedy)) {
            last = &l;
            link = lastIndex;
        }
    }
    const int slot = markIndex;
    MarkSection& c = skidmarks_[static_cast<std::size_t>(slot)];
    c.Pos = p;
    c.Normal = normal;
    c.Colour = colour;
    c.LastIndex = link;
    if (last) {
        // Sideways axis of the mark: at right angles to both the travel direction and the ground
        // normal, so the mark lies flat on a slope.
        const Vector3 x = math::Normalized(math::Cross(d, normal));
        c.Tangent = Vector4(x, 1.f);
        c.Posl = p + x * kHalfWidth;
        c.Posr = p - x * kHalfWidth;
        // Three sections are needed before a mark shows: the first draws nothing, the second gets
        // a quad with both ends in one place, and the third is joined to the second's real edges.
        if (last->LastIndex == -1) {
            // A trail's first quad has no length: its start takes this section's edges.
            last->Tangent = c.Tangent;
            last->Posl = c.Posl;
            last->Posr = c.Posr;
        }
    } else {
        c.Tangent = Vector4(0.f);
        c.Posl = c.Posr = p;
    }
    UpdateSkidmarksMesh(slot);
    // Advanced only after the slot is written; 2559 is followed by 0. Trails of different callers
    // take slots from the same ring.
    markIndex = (markIndex + 1) % MAX_MARKS;
    ++laid_;
    return slot;
}

void Skidmarks::UpdateSkidmarksMesh(int slot) {
    const MarkSection& c = skidmarks_[static_cast<std::size_t>(slot)];
    Mesh& m = *marksMesh_;
    const std::size_t v = 4 * static_cast<std::size_t>(slot);
    if (c.LastIndex == -1) {
        // A trail start draws nothing; it forgets the old quad this slot held.
        for (std::size_t k = 0; k < 4; ++k) {
            m.positions[v + k] = c.Pos;
            m.colors[v + k] = Color{0.f, 0.f, 0.f, 0.f};
        }
        meshUpdated = true;
        marksMesh_->MarkChanged(v, 4);
        return;
    }
    const MarkSection& l = skidmarks_[static_cast<std::size_t>(c.LastIndex)];
    m.positions[v] = l.Posl;
    m.positions[v + 1] = l.Posr;
    m.positions[v + 2] = c.Posl;
    m.positions[v + 3] = c.Posr;
    m.normals[v] = m.normals[v + 1] = l.Normal;
    m.normals[v + 2] = m.normals[v + 3] = c.Normal;
    m.colors[v] = m.colors[v + 1] = ToColor(l.Colour);
    m.colors[v + 2] = m.colors[v + 3] = ToColor(c.Colour);
    // Mud is read when the section is laid, so a trail changes texture half from that quad on
    // while older quads keep theirs.
    const float u0 = Mud ? 0.5f : 0.f, u1 = Mud ? 1.f : 0.5f;
    m.uvs[v] = Vector2(u0, 0.f);
    m.uvs[v + 1] = Vector2(u1, 0.f);
    m.uvs[v + 2] = Vector2(u0, 1.f);
    m.uvs[v + 3] = Vector2(u1, 1.f);
    meshUpdated = true;
    // Bumped at once (a counter), so the frame that laid it draws it; the renderer uploads
    // once per frame whatever the count, and only the slots written since its last upload.
    m.MarkChanged(v, 4);
}

void Skidmarks::LateUpdate() {
    if (!meshUpdated) return;
    meshUpdated = false;
    if (MeshFilter* f = mf_.get(); f && f->mesh != marksMesh_) f->mesh = marksMesh_;
}

int Skidmarks::SpeedShown(const std::string& text) {
    int v = 0;
    const char* end = text.data() + text.size();
    // The number must fill the text: "21" gives 21, while "21 km/h", a leading space or a value
    // too big for an int give 0.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    return ec == std::errc() && ptr == end && !text.empty() ? v : 0;
}

bool Skidmarks::LensReady() const {
    if (firstTimeAnimation) return true;
    const Animator* a = mudAnimator.get();
    // A normalized time of 1 means the current state has played through once, so a fade is not cut
    // off by the next one. Without an animator there is nothing to wait for.
    return !a || a->GetCurrentStateInfo().normalizedTime >= 1.f;
}

void Skidmarks::Update() { UpdateLens(); }

void Skidmarks::UpdateLens() {
    const int v = speed ? SpeedShown(speed->text) : 0;
    Animator* a = mudAnimator.get();
    if (Mud) {
        if (a) a->SetEnabled(true);
        if (LensReady()) {
            firstTimeAnimation = false;
            // On from 21, off at 19 or less: in mud at 20 the lens stays as it is, so a speed
            // wavering around the limit does not restart the fades.
            if (!animaAlreadyPlayed && v >= 21) {
                animaAlreadyPlayed = true;
                Log::info("Mud: ON");
                if (a) a->Play(StateName("Base Layer.MudLensFadeIn"), 0.f);
            }
        }
        if (v > 19) return;
    }
    // Reached outside mud at whatever speed, or in mud at 19 or less. If a fade is still running,
    // animaAlreadyPlayed stays set and a later frame tries again.
    if (LensReady()) {
        firstTimeAnimation = false;
        if (animaAlreadyPlayed) {
            Log::info("Mud: OFF");
            animaAlreadyPlayed = false;
            if (a) a->Play(StateName("Base Layer.MudLensFadeOut"), 0.f);
        }
    }
}

} // namespace tv
