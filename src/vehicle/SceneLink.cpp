/*
 * Finds a component by type or method name and then drives it through reflection, so the caller
 * needs no header of the target's class. Each bind call drops the old target first, so a failed
 * search leaves the link unbound. The setters wrap their value in JSON and go through SetJson,
 * which reports failure as false.
 */
#include "vehicle/SceneLink.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace tv {

namespace {

// Resolves no references; the setters here pass only numbers, strings and booleans, which need
// none.
class NoRefs final : public RefReader {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    Object* External(std::size_t) const override { return nullptr; }
};

bool TypeNamed(const TypeInfo& type, std::string_view name) {
    // Walks up the base types, so a search for a base name also finds derived components.
    for (const TypeInfo* t = &type; t; t = t->base())
        if (t->name() == name) return true;
    return false;
}

bool SetJson(Component* c, std::string_view field, const nlohmann::json& value) {
    if (!c) return false;
    static const NoRefs refs;
    // SetField returns an error text, and an empty one means success.
    return c->GetType().SetField(*c, field, value, refs).empty();
}

} // namespace

bool SceneLink::BindOnObject(GameObject* object, std::string_view typeName) {
    target_.reset();
    if (!object) return false;
    for (const auto& c : object->components()) {
        if (TypeNamed(c->GetType(), typeName)) {
            target_ = c.get();
            return true;
        }
    }
    return false;
}

bool SceneLink::BindInScene(Engine& engine, std::string_view typeName) {
    target_.reset();
    for (const auto& go : engine.objects()) {
        // Inactive objects are passed over here, whereas BindByMethod accepts them and skips only
        // those about to be destroyed.
        if (go->destroyRequested() || !go->activeInHierarchy()) continue;
        if (BindOnObject(go.get(), typeName)) return true;
    }
    return false;
}

bool SceneLink::BindByMethod(Engine& engine, std::string_view method) {
    target_.reset();
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested()) continue;
        for (const auto& c : go->components()) {
            if (c->GetType().FindMethod(method)) {
                target_ = c.get();
                return true;
            }
        }
    }
    return false;
}

bool SceneLink::SetFloat(std::string_view field, float value) const {
    return SetJson(target_.get(), field, nlohmann::json(value));
}
bool SceneLink::SetString(std::string_view field, const std::string& value) const {
    return SetJson(target_.get(), field, nlohmann::json(value));
}
bool SceneLink::SetBool(std::string_view field, bool value) const {
    return SetJson(target_.get(), field, nlohmann::json(value));
}
bool SceneLink::Call(std::string_view method, const MethodArg& arg) const {
    Component* c = target_.get();
    return c && c->Call(method, arg);
}

} // namespace tv
