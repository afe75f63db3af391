#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tv::testing {

/// A fresh engine at a 0.02 s step, with helpers for the common objects of physics tests.
struct PhysicsScene {
    Engine engine{EngineConfig{1, 0.02}};
    PhysicsWorld& world = PhysicsWorld::Of(engine);

    /// A dynamic box at `position`, `size` metres, `mass` kg.
    Rigidbody& Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1.f), float mass = 1.f) {
        GameObject& go = engine.CreateGameObject(name);
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>().SetSize(size);
        Rigidbody& rb = go.AddComponent<Rigidbody>();
        rb.SetMass(mass);
        rb.angularDrag = 0.f;
        return rb;
    }
    /// A static box whose top face is at y = top.
    BoxCollider& Ground(float top = 0.f, Vector3 size = Vector3(100.f, 1.f, 100.f)) {
        GameObject& go = engine.CreateGameObject("Ground");
        go.transform().SetPosition(Vector3(0.f, top - 0.5f * size.y, 0.f));
        auto& box = go.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
    }
};

} // namespace tv::testing
