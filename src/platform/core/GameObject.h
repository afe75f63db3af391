#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Tags.h"
#include "platform/core/Transform.h"

namespace tv {

class Engine;

/// A scene object: name, tag, layer, active flag, transform and components. Created and
/// destroyed only through the Engine; everything else refers to it through Ref handles.
class GameObject : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    Engine& engine() const { return *engine_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Object name, used by path lookups.
    std::string name;
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    /// Layer 0..31 (see Layers).
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activates or deactivates; components below get OnEnable/OnDisable as their effective
    /// state flips, and deactivated components' sequences end.
    void SetActive(bool active);

    /// Adds a component: Awake runs at once (even if the component is disabled), then
    /// OnEnable if it is enabled and the object active.
    template <class T> T& AddComponent() { return static_cast<T&>(AddComponent(std::make_unique<T>())); }
    Component& AddComponent(std::unique_ptr<Component> component);
    /// Like AddComponent, but fields are set through `configure` before Awake runs.
    template <class T, class F> T& AddComponent(F&& configure) {
        auto c = std::make_unique<T>();
        configure(*c);
        return static_cast<T&>(AddComponent(std::move(c)));
    }

    template <class T> Ref<T> GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T> std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.emplace_back(t);
        return out;
    }
    /// Depth-first, this object first.
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto r = GetComponent<T>()) return r;
        for (Transform* child : transform_.children())
            if (auto r = child->gameObject().GetComponentInChildren<T>(includeInactive)) return r;
        return nullptr;
    }
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// This object first, then up the parents.
    template <class T> Ref<T> GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto r = t->gameObject().GetComponent<T>()) return r;
        return nullptr;
    }
    /// The component of type T on the highest ancestor that has one; this object itself
    /// is not looked at. Null if no ancestor has one.
    template <class T> Ref<T> GetTopmostParentComponent() const {
        Ref<T> found;
        for (const Transform* t = transform_.parent(); t; t = t->parent())
            if (auto r = t->gameObject().GetComponent<T>()) found = r;
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// Destroyed (or scheduled for destruction at the end of this frame).
    bool destroyRequested() const { return destroyRequested_; }
    /// Survives scene loads (DontDestroyOnLoad on the root).
    bool persistent() const;
    /// On a root object: the engine's transform-write count at the last write anywhere in
    /// its tree (0 = never). Lets the physics world skip trees nobody moved.
    std::uint64_t transformStamp() const { return transformStamp_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend struct TreeBuilder;
    friend class ObjectTemplate;
    template <class T> void CollectInChildren(std::vector<Ref<T>>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_) out.emplace_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void OnParentChanged();
    void RefreshActive();
    void UpdateComponentEnableState(Component& c);

    Engine* engine_;
    Transform transform_;
    std::string tag_ = tags::kUntagged;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool persistent_ = false;
    std::uint64_t transformStamp_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T> Ref<T> Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> Ref<T> Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

} // namespace tv
