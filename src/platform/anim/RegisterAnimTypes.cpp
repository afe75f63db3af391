/*
 * Registers the Animator component alone; its state and transition structs are not registered
 * here.
 */
#include "platform/anim/RegisterAnimTypes.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflection.h"

namespace tv {

void RegisterAnimTypes(TypeRegistry& registry) { registry.Register<Animator>(); }

} // namespace tv
