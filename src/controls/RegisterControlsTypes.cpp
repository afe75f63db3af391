/*
 * Hands ten controls components to the type registry, the step that lets scene and template
 * loaders create them by name. Another component that loaders must create needs its include here,
 * so that its full type is known, and its own Register line.
 */
#include "controls/RegisterControlsTypes.h"

#include "controls/BasicCameraInput.h"
#include "controls/BasicInput.h"
#include "controls/CameraControl.h"
#include "controls/KeyboardControls.h"
#include "controls/MenuCamera.h"
#include "controls/MobileInput.h"
#include "controls/MobileInputGet.h"
#include "controls/PadAutoHide.h"
#include "controls/SmoothFollow.h"
#include "controls/TouchControl.h"
#include "platform/core/Reflection.h"

namespace tv {

void RegisterControlsTypes(TypeRegistry& registry) {
    registry.Register<MobileInput>();
    registry.Register<MobileInputGet>();
    registry.Register<BasicInput>();
    registry.Register<SmoothFollow>();
    registry.Register<CameraControl>();
    registry.Register<BasicCameraInput>();
    registry.Register<MenuCamera>();
    registry.Register<TouchControl>();
    registry.Register<KeyboardControls>();
    registry.Register<PadAutoHide>();
}

} // namespace tv
