/*
 * Makes PlayerInput known to a TypeRegistry through a single template call.
 */
#include "platform/input/RegisterInputTypes.h"

#include "platform/core/Reflection.h"
#include "platform/input/PlayerInput.h"

namespace tv {

void RegisterInputTypes(TypeRegistry& registry) { registry.Register<PlayerInput>(); }

} // namespace tv
