/*
 * Enters the start-up components in the type registry, one call per type. A new component in this
 * folder needs its own line here to be registered along with them.
 */
#include "startup/RegisterStartupTypes.h"

#include "platform/core/Reflection.h"
#include "startup/AdOverlay.h"
#include "startup/AdsInitializer.h"
#include "startup/GameSaving.h"
#include "startup/LoadGame.h"
#include "startup/SceneLoader.h"
#include "startup/SplashScreen.h"

namespace tv {

void RegisterStartupTypes(TypeRegistry& registry) {
    registry.Register<AdOverlay>();
    registry.Register<AdsInitializer>();
    registry.Register<GameSaving>();
    registry.Register<LoadGame>();
    registry.Register<SceneLoader>();
    registry.Register<SplashScreen>();
}

} // namespace tv
