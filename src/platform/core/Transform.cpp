/*
 * Keeps each object's local pose and derives its world pose from it on demand. World-space setters
 * convert their values into the parent's space and pass them to the local setters, which store
 * them and call Changed(). That marks the kept matrices of the subtree stale through
 * WorldChanged() and stamps the write for the engine. Readers rebuild only what is stale, and a
 * rebuild sets freshBelow_ on the parent so that the next stale walk knows to come down again. New
 * code that writes the local fields must call Changed() too, or the old matrices go on being
 * served.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Rotation.h"
#include "platform/core/SameBits.h"

namespace tv {

// Common tail of the local setters and of SetParent, called once the fields hold their new values.
// It stamps both this transform and the root object of its tree, so a write deep in a hierarchy
// can be noticed at the root.
void Transform::Changed() {
    WorldChanged();
    hasChanged = true;
    Engine& engine = owner_->engine();
    const std::uint64_t stamp = engine.NoteTransformWrite();
    stamp_ = stamp;
    GameObject& top = root().gameObject();
    // The engine is handed the stamp the root carried before this write, so this has to come
    // before the next line overwrites it.
    engine.NoteRootWritten(top, top.transformStamp_);
    top.transformStamp_ = stamp;
}

// A write that leaves the local pose bit for bit as it was moves nothing: the kept poses
// below stay valid and the stamps stay, so the physics sync does not visit the tree for it.
// hasChanged is still set, as for any write (it never promised an actual move).
void Transform::SetLocalPosition(const Vector3& p) {
    hasChanged = true;
    if (SameBits(localPosition_, p)) return;
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    hasChanged = true;
    // Normalized before the comparison, because the stored rotation is normalized as well;
    // comparing the raw argument would make a scaled copy of the same rotation look like a move.
    const Quaternion n = glm::normalize(q);
    if (SameBits(localRotation_, n)) return;
    localRotation_ = n;
    Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
    hasChanged = true;
    if (SameBits(localScale_, s)) return;
    localScale_ = s;
    Changed();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    hasChanged = true;
    const Quaternion n = glm::normalize(q);
    // Both parts must be unchanged to skip the write. When either differs, one Changed() covers
    // the two, where separate setter calls could stamp twice.
    if (SameBits(localPosition_, p) && SameBits(localRotation_, n)) return;
    localPosition_ = p;
    localRotation_ = n;
    Changed();
}
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(math::Euler(d)); }

namespace {
float SafeInverse(float s) { return s == 0.f ? 0.f : 1.f / s; }
// Divides per axis and gives 0 where the divisor is 0, so a flattened parent axis yields a local
// scale of 0 instead of infinity or NaN.
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    auto d = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
} // namespace

void Transform::WorldChanged() {
    // Stale here means stale everywhere below, so a subtree already stale is done.
    if (worldStale_ && inverseStale_) return;
    worldStale_ = true;
    inverseStale_ = true;
    // No child has rebuilt a pose since the last walk, so all of them are still stale and the
    // recursion can stop here.
    if (!freshBelow_) return;
    freshBelow_ = false;
    for (Transform* c : children_) c->WorldChanged();
}

// Fills the kept matrix, rotation and scale together, so one worldStale_ flag serves all three.
// The inverse has its own flag and is left alone.
void Transform::RebuildWorld() const {
    // Parent matrix times the local TRS, as affine matrices: with bottom rows 0 0 0 1 the
    // parent's translation only adds into the translation column.
    const Matrix4 r = glm::mat4_cast(localRotation_);
    const Vector4 c0 = r[0] * localScale_.x;
    const Vector4 c1 = r[1] * localScale_.y;
    const Vector4 c2 = r[2] * localScale_.z;
    if (parent_) {
        // This call also refreshes the parent's worldRotation_ and worldScale_, which are read
        // directly below; it must stay ahead of them.
        const Matrix4& m = parent_->WorldMatrix();
        parent_->freshBelow_ = true;
        world_[0] = m[0] * c0.x + m[1] * c0.y + m[2] * c0.z;
        world_[1] = m[0] * c1.x + m[1] * c1.y + m[2] * c1.z;
        world_[2] = m[0] * c2.x + m[1] * c2.y + m[2] * c2.z;
        // For example, an unrotated parent at x = 10 with scale 2 puts a child with local x = 1 at
        // 1 * 2 + 10 = 12.
        world_[3] = m[0] * localPosition_.x + m[1] * localPosition_.y + m[2] * localPosition_.z + m[3];
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_[0] = c0;
        world_[1] = c1;
        world_[2] = c2;
        world_[3] = Vector4(localPosition_, 1.f);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

bool Transform::WorldPoseUnsheared() const {
    // The world matrix is exactly the kept rotation times the kept scale (no shear, no
    // flattened axis) when no scale is zero and everything above a turned transform is
    // scaled uniformly. Asked only when the world-to-local pose is rebuilt.
    bool turnedBelow = false;
    for (const Transform* t = this; t; t = t->parent_) {
        const Vector3& s = t->localScale_;
        // Under a turned transform the scale must be uniform and non-zero; otherwise it only has
        // to be non-zero. A parent scaled (2, 1, 1) above a child turned by 45 degrees fails,
        // while the same scale on the turned child itself passes if everything above is uniform.
        if (turnedBelow ? !(s.x == s.y && s.y == s.z && s.x != 0.f) : (s.x == 0.f || s.y == 0.f || s.z == 0.f))
            return false;
        const Quaternion& q = t->localRotation_;
        // Updated after the scale test because a transform's own scale applies before its own
        // rotation, so its turn only matters to the scales above it.
        turnedBelow = turnedBelow || q.x != 0.f || q.y != 0.f || q.z != 0.f;
    }
    return true;
}

const Matrix4& Transform::WorldMatrix() const {
    if (worldStale_) RebuildWorld();
    return world_;
}

// Builds the world-to-local matrix by one of two routes and keeps it. The second route leaves the
// forward matrix untouched, so the inverse can be fresh while worldStale_ is still set; that is
// why WorldChanged() tests both flags.
const Matrix4& Transform::InverseWorldMatrix() const {
    if (!inverseStale_) return inverseWorld_;
    if (WorldPoseUnsheared()) {
        // Undo the kept pose: translation, rotation, then scale, with the arithmetic of
        // undoing a single local pose, so a root gets the same floats either way.
        if (worldStale_) RebuildWorld();
        Matrix4 m = glm::mat4_cast(glm::inverse(worldRotation_));
        // The translation column is still 0, 0, 0, 1 here, so the product is just the negated
        // position turned into local axes.
        m[3] = m * Vector4(-Vector3(world_[3]), 1.f);
        const Vector3 inv(1.f / worldScale_.x, 1.f / worldScale_.y, 1.f / worldScale_.z);
        // Scaling the xyz of each column scales the rows, which applies the inverse scale last.
        // With position x = 10 and scale 2, world x = 12 gives 12 * 0.5 - 5 = 1.
        for (int col = 0; col < 4; ++col) m[col] = Vector4(Vector3(m[col]) * inv, m[col].w);
        inverseWorld_ = m;
    } else {
        // Sheared or flattened somewhere up the chain: undo translation, rotation, then
        // scale level by level; a zero scale maps its axis to 0.
        Matrix4 local = glm::mat4_cast(glm::inverse(localRotation_));
        local[3] = local * Vector4(-localPosition_, 1.f);
        const Vector3 inv(SafeInverse(localScale_.x), SafeInverse(localScale_.y), SafeInverse(localScale_.z));
        for (int col = 0; col < 4; ++col) local[col] = Vector4(Vector3(local[col]) * inv, local[col].w);
        // The parent's inverse applies first, taking the point from world into parent space, and
        // then this level is undone. The recursion ends at the root or at an ancestor whose
        // inverse is fresh.
        inverseWorld_ = parent_ ? local * parent_->InverseWorldMatrix() : local;
    }
    inverseStale_ = false;
    // Needed even when only the inverse was rebuilt. Without it a later write to the parent could
    // stop before reaching this transform and leave its old inverse in use.
    if (parent_) parent_->freshBelow_ = true;
    return inverseWorld_;
}

Vector3 Transform::position() const { return Vector3(WorldMatrix()[3]); }
Quaternion Transform::rotation() const {
    if (worldStale_) RebuildWorld();
    return worldRotation_;
}
Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
Vector3 Transform::lossyScale() const {
    if (worldStale_) RebuildWorld();
    return worldScale_;
}

// Solves for the local position that lands on p. If the parent's own x scale is 0, the local x
// comes out as 0, since no local value could move the object along that axis.
void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // The world rotation is parent * local, so local is inverse(parent) * q.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
    } else {
        SetLocalPositionAndRotation(p, q);
    }
}
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(math::Euler(d)); }

Vector3 Transform::forward() const { return math::Forward(rotation()); }
Vector3 Transform::up() const { return math::Up(rotation()); }
Vector3 Transform::right() const { return math::Right(rotation()); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    const Matrix4& m = WorldMatrix();
    // Float addition is not associative, so this grouping is part of the result; regrouping the
    // terms can change the last bits.
    return (Vector3(m[0]) * local.x + Vector3(m[1]) * local.y) + (Vector3(m[2]) * local.z + Vector3(m[3]));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Matrix4& m = InverseWorldMatrix();
    return (Vector3(m[0]) * world.x + Vector3(m[1]) * world.y) + (Vector3(m[2]) * world.z + Vector3(m[3]));
}
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}
// Leaves out the translation column, so the result does not depend on where the object stands, but
// scale still counts: under a uniform scale of 2 a unit vector comes out with length 2.
Vector3 Transform::TransformVector(const Vector3& local) const {
    const Matrix4& m = WorldMatrix();
    return (Vector3(m[0]) * local.x + Vector3(m[1]) * local.y) + Vector3(m[2]) * local.z;
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    const Matrix4& m = InverseWorldMatrix();
    return (Vector3(m[0]) * world.x + Vector3(m[1]) * world.y) + Vector3(m[2]) * world.z;
}
Matrix4 Transform::localToWorldMatrix() const { return WorldMatrix(); }

void Transform::Rotate(const Vector3& eulerDegrees, bool world) {
    Quaternion q = math::Euler(eulerDegrees);
    if (world) {
        // Multiplying on the left turns about the world axes; multiplying on the right, as below,
        // turns about the object's own axes.
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::AngleAxis(degrees, axis);
    // Both arguments are computed from the old pose before anything is written. A half turn about
    // the y axis through (1, 0, 0) takes an object from (2, 0, 0) to (0, 0, 0).
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::Translate(const Vector3& delta, bool world) {
    // A local delta is turned by the world rotation but not scaled, so an object with scale 2
    // still moves by the length of delta.
    SetPosition(position() + (world ? delta : rotation() * delta));
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    SetRotation(math::LookRotation(target - position(), worldUp));
}

// Unlinks only: the local pose stays and nothing is stamped, so SetParent calls Changed() around
// it. The pose is marked stale because it was computed through the parent being left.
void Transform::DetachFromParent() {
    if (!parent_) return;
    WorldChanged();
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::error("Transform.SetParent: cannot parent '" + path() + "' under its own descendant '" +
                   newParent->path() + "'");
        return;
    }
    // Taken before the links change; afterwards these calls would answer relative to the new
    // parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    // Has to run while parent_ is still the old one, because root() must find the old tree. The
    // call near the end stamps the new tree.
    Changed();  // the tree it leaves changes too
    DetachFromParent();
    parent_ = newParent;
    owner_->engine().NoteHierarchyChange();
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Written straight to the fields so that the single Changed() below covers all three. A
        // world scale of 2 under a parent scale of 4 becomes a local scale of 0.5.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = parent_ ? glm::inverse(parent_->rotation()) * wr : wr;
        localScale_ = parent_ ? SafeDivide(ws, parent_->lossyScale()) : ws;
    }
    Changed();
    owner_->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Descends one name per round. An empty path returns this transform. The first child with a
// matching name is taken without backtracking, so "1/2" fails if the first "1" has no child "2",
// even when a later sibling "1" has one.
Transform* Transform::Find(std::string_view p) const {
    const Transform* cur = this;
    while (!p.empty()) {
        std::size_t slash = p.find('/');
        std::string_view name = p.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_) {
            if (c->owner_->name == name) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Counts a transform as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after the removal, so the upper bound is the last place: with three children, index
    // 5 becomes 2. Negative values go to the front.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

std::string Transform::path() const {
    std::string p = owner_->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

} // namespace tv
