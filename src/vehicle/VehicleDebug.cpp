/*
 * Polls two buttons and the car's height each frame and starts a named sequence that repairs the
 * car, moves or turns it, and finally zeroes its velocities. Each sequence spans one physics step.
 * The spawn pose it returns to is filled in by SetSpawn, which does nothing for a car without this
 * component.
 */
#include "vehicle/VehicleDebug.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Rotation.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/GlobalControl.h"
#include "vehicle/VehicleDamage.h"

namespace tv {

TV_DEFINE_COMPONENT(VehicleDebug)

void VehicleDebug::Reflect(TypeBuilder<VehicleDebug>& b) {
    b.Field("spawnPos", &VehicleDebug::spawnPos)
        .Field("spawnRot", &VehicleDebug::spawnRot)
        .Field("fallLimit", &VehicleDebug::fallLimit)
        .Sequence("ResetRotation", &VehicleDebug::ResetRotation)
        .Sequence("ResetPosition", &VehicleDebug::ResetPosition);
}

void VehicleDebug::SetSpawn(GameObject& car, const Vector3& position, const Vector3& direction) {
    if (VehicleDebug* d = car.GetComponent<VehicleDebug>().get()) {
        d->spawnPos = position;
        d->spawnRot = direction;
    }
}

void VehicleDebug::Update() {
    const Input& input = Input::Of(engine());
    if (input.GetButtonDown("Reset Rotation")) StartSequence(ResetRotation(), "ResetRotation");
    // The height test holds in every frame the car stays below the limit, not just the first: with
    // -10, a car at -11 qualifies and one at exactly -10 does not.
    if (input.GetButtonDown("Reset Position") || transform().position().y < fallLimit)
        StartSequence(ResetPosition(), "ResetPosition");
}

void VehicleDebug::RepairCar() {
    if (VehicleDamage* damage = GetComponent<VehicleDamage>().get()) damage->Repair();
}

void VehicleDebug::Stop() {
    if (Rigidbody* body = GetComponent<Rigidbody>().get()) {
        body->SetVelocity(Vector3(0.f));
        body->SetAngularVelocity(Vector3(0.f));
    }
}

Sequence VehicleDebug::ResetRotation() {
    RepairCar();
    co_await NextPhysicsStep{};
    Transform& t = transform();
    // Only the yaw survives, so angles of (10, 30, 180) become (0, 30, 0); the lift that follows
    // gives the righted body room above the ground.
    t.SetEulerAngles(Vector3(0.f, t.eulerAngles().y, 0.f));
    t.SetPosition(t.position() + Vector3(0.f, 1.f, 0.f));
    Stop();
}

Sequence VehicleDebug::ResetPosition() {
    RepairCar();
    transform().SetPosition(spawnPos);
    co_await NextPhysicsStep{};
    // spawnRot is a facing direction, not a set of angles.
    transform().SetRotation(math::LookRotation(spawnRot, GlobalControl::worldUpDir(engine())));
    Stop();
}

} // namespace tv
