#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/MathTypes.h"

namespace tv {

class GameObject;

/// Pose of a game object: local position, rotation and scale relative to its parent, and
/// the ordered list of its children. Every object has exactly one; it is not a component.
///
/// The world pose is kept, not walked: reads rebuild it from the parent's kept pose when a
/// write to this transform or to an ancestor has made it stale, so a read costs the same
/// at any depth and a car's parts can be read many times a step.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local pose (metres, unit quaternion, scale factors).
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// Local rotation as Euler angles in degrees, each 0..360.
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    /// World scale, ignoring shear from rotated non-uniform parents.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    /// Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    /// Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;
    Matrix4 localToWorldMatrix() const;

    /// Rotates by Euler degrees, in local space unless `world` is set.
    void Rotate(const Vector3& eulerDegrees, bool world = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& delta, bool world = false);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = kVectorUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world pose is kept, otherwise the local one.
    /// Refuses (and logs) a parent that is this transform or one of its descendants.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    /// Finds a descendant by a "/"-separated path of child names ("1/2").
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    /// Path of names from the root, "/"-separated.
    std::string path() const;

    /// Set by every write to this transform, even one of the value it already holds;
    /// cleared by whoever consumes it.
    bool hasChanged = false;
    /// The engine's transform-write count at this transform's last own write that changed
    /// its local pose or parent (0 = never). Writing the value already held stamps nothing.
    std::uint64_t stamp() const { return stamp_; }

private:
    friend class GameObject;
    friend struct TreeBuilder;
    friend class ObjectTemplate;
    friend class Engine;
    void Changed();
    void DetachFromParent();
    /// Marks the kept world pose of this transform and of everything below it stale.
    void WorldChanged();
    /// The kept world pose, rebuilt first when stale.
    const Matrix4& WorldMatrix() const;
    const Matrix4& InverseWorldMatrix() const;
    bool WorldPoseUnsheared() const;
    void RebuildWorld() const;

    GameObject* owner_;
    // What walks up and down the tree read (the parent, the stamp, the stale flags, the
    // children) shares a cache line with the owner; a step walks many transforms.
    Transform* parent_ = nullptr;
    std::uint64_t stamp_ = 0;
    // A stale flag on a transform implies the same flag on all its descendants.
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;
    // Set when some child may hold a kept pose (set by the child as it rebuilds one),
    // cleared when the walk marking the children stale has passed. Without it a write to
    // a car's root would visit every direct child even when none was read since the last
    // write (the physics writes a body two or three times a step).
    mutable bool freshBelow_ = false;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};

    // Kept world pose: local-to-world matrix, rotation and lossy scale, and separately the
    // world-to-local matrix (only some callers need it).
    mutable Matrix4 world_{1.f};
    mutable Matrix4 inverseWorld_{1.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable Vector3 worldScale_{1.f};
};

} // namespace tv
