/*
 * Makes the online components known to the type registry.
 */
#include "online/RegisterOnlineTypes.h"

#include "online/DisableGameObjectInMiltiplayer.h"
#include "online/MobileInputGetNetwork.h"
#include "online/MultiplayerManager.h"
#include "online/RigidbodyLagCompensation.h"
#include "platform/core/Reflection.h"
#include "platform/net/engine/NetworkView.h"

namespace tv {

// A new online component needs its own line here, next to the header that declares it, to be
// registered along with the others.
void RegisterOnlineTypes(TypeRegistry& registry) {
    registry.Register<NetworkView>();
    registry.Register<MultiplayerManager>();
    registry.Register<DisableGameObjectInMiltiplayer>();
    registry.Register<MobileInputGetNetwork>();
    registry.Register<RigidbodyLagCompensation>();
}

} // namespace tv
