#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace tv {

class Engine;
class GameObject;

/// A component of another subsystem reached by its type name and reflected members, for
/// the few places where the car talks to scene parts it must not depend on (the race UI's
/// nitro gauge, pause menu and respawn controller, texts, skid-mark renderer). An unbound
/// link does nothing, which is how an absent part behaves.
class SceneLink {
public:
    /// Binds to the first component on `object` whose type (or a base) is named `typeName`.
    bool BindOnObject(GameObject* object, std::string_view typeName);
    /// Binds to the first component in the scene whose type is named `typeName`.
    bool BindInScene(Engine& engine, std::string_view typeName);
    /// Binds to the first component in the scene that offers the operation `method`.
    bool BindByMethod(Engine& engine, std::string_view method);
    void Reset() { target_.reset(); }

    bool bound() const { return static_cast<bool>(target_); }
    Component* get() const { return target_.get(); }

    /// Sets a reflected field; false when unbound or the field is missing or rejects it.
    bool SetFloat(std::string_view field, float value) const;
    bool SetString(std::string_view field, const std::string& value) const;
    bool SetBool(std::string_view field, bool value) const;
    /// Calls an operation by name; false when unbound or missing.
    bool Call(std::string_view method, const MethodArg& arg = {}) const;

private:
    Ref<Component> target_;
};

} // namespace tv
