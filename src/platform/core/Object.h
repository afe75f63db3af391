#pragma once

#include "platform/core/ObjectRegistry.h"

namespace tv {

class Engine;

/// Base of everything a weak handle can point at (game objects and components).
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectRegistry::Id objectId() const { return id_; }
    ObjectRegistry* registry() const { return registry_; }

protected:
    friend class Engine;
    friend class GameObject;
    void RegisterIn(ObjectRegistry& registry) {
        registry_ = &registry;
        id_ = registry.Add(this);
    }

private:
    ObjectRegistry* registry_ = nullptr;
    ObjectRegistry::Id id_{};
};

} // namespace tv
