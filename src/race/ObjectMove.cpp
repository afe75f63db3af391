/*
 * Each frame shifts the object along world +Z by speed times the frame's game seconds, so 0.05
 * over a 0.02 s frame adds 0.001 m.
 */
#include "race/ObjectMove.h"

#include "platform/core/GameObject.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/TimeState.h"

namespace tv {

TV_DEFINE_COMPONENT(ObjectMove)

void ObjectMove::Reflect(TypeBuilder<ObjectMove>& b) { b.Field("timeToReachTarget", &ObjectMove::timeToReachTarget); }

void ObjectMove::Update() {
    Vector3 p = transform().position();
    p.z += timeToReachTarget * static_cast<float>(time().deltaTime);
    transform().SetPosition(p);
}

} // namespace tv
