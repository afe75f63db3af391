#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Rotation.h"

namespace tv {

void Transform::Changed() {
    hasChanged = true;
    const std::uint64_t stamp = owner_->engine().NoteTransformWrite();
    stamp_ = stamp;
    root().gameObject().transformStamp_ = stamp;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    Changed();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Changed();
}
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(math::Euler(d)); }

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
Quaternion Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
Vector3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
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

Vector3 Transform::forward() const { return rotation() * kVectorForward; }
Vector3 Transform::up() const { return rotation() * kVectorUp; }
Vector3 Transform::right() const { return rotation() * kVectorRight; }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    Vector3 p = localRotation_ * (localScale_ * local) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

namespace {
Vector3 SafeDivide(const Vector3& v, const Vector3& s) {
    auto d = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
} // namespace

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    return SafeDivide(glm::inverse(localRotation_) * (p - localPosition_), localScale_);
}
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}
Vector3 Transform::TransformVector(const Vector3& local) const {
    Vector3 v = localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformVector(v) : v;
}
Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    Vector3 v = parent_ ? parent_->InverseTransformVector(world) : world;
    return SafeDivide(glm::inverse(localRotation_) * v, localScale_);
}
Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

void Transform::Rotate(const Vector3& eulerDegrees, bool world) {
    Quaternion q = math::Euler(eulerDegrees);
    if (world) {
        SetRotation(q * rotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = math::AngleAxis(degrees, axis);
    SetPositionAndRotation(point + q * (position() - point), q * rotation());
}
void Transform::Translate(const Vector3& delta, bool world) {
    SetPosition(position() + (world ? delta : rotation() * delta));
}
void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    SetRotation(math::LookRotation(target - position(), worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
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
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    Changed();  // the tree it leaves changes too
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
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
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

std::string Transform::path() const {
    std::string p = owner_->name;
    for (const Transform* t = parent_; t; t = t->parent_) p = t->owner_->name + "/" + p;
    return p;
}

} // namespace tv
