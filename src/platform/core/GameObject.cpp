/*
 * Keeps an object's effective active state and turns its changes into OnEnable and OnDisable
 * calls. SetActive and reparenting both lead to RefreshActive, which caches the result in
 * activeInHierarchy_ and carries it down the children. UpdateComponentEnableState compares a
 * component's wanted state with the last one delivered, so callbacks come only on a flip.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::error("GameObject '" + name + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    engine_->NoteLayerChange();
}

bool GameObject::persistent() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject().persistent_;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Back pointer and ownership are set before Awake, so Awake can already look up components on
    // its own object.
    c.gameObject_ = this;
    c.RegisterIn(engine_->registry_);
    components_.push_back(std::move(component));
    engine_->RegisterComponent(c);
    c.awoken_ = true;
    engine_->Guard(c.GetType().name() + ".Awake", [&] { c.Awake(); });
    UpdateComponentEnableState(c);
    return c;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive();
}

void GameObject::OnParentChanged() { RefreshActive(); }

void GameObject::RefreshActive() {
    const Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // An unchanged result ends the walk: a child switched off itself stays off when its parent
    // turns on, and its subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    engine_->NoteActivityChange();
    // Indexed because a callback may add components and reallocate the vector.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!now) engine_->StopSequences(c, {}, true);
        UpdateComponentEnableState(c);
    }
    for (Transform* child : std::vector<Transform*>(transform_.children()))
        child->gameObject().RefreshActive();
}

void GameObject::UpdateComponentEnableState(Component& c) {
    if (!c.awoken_) return;
    bool want = c.enabled_ && activeInHierarchy_ && !c.destroyed_;
    if (want == c.enabledState_) return;
    // Stored before the callback, so a nested refresh does not deliver the same call twice.
    c.enabledState_ = want;
    if (want) {
        engine_->Guard(c.GetType().name() + ".OnEnable", [&] { c.OnEnable(); });
    } else {
        engine_->Guard(c.GetType().name() + ".OnDisable", [&] { c.OnDisable(); });
    }
}

} // namespace tv
