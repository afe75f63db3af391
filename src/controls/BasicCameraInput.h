#pragma once

#include <string>

#include "platform/core/Component.h"

namespace tv {

class CameraControl;

/// Feeds two legacy input axes into the CameraControl on the same object every physics step.
class BasicCameraInput : public Component {
    TV_COMPONENT(BasicCameraInput, Component)
public:
    static void Reflect(TypeBuilder<BasicCameraInput>& b);

    /// The camera fed (found on this object at start).
    Ref<CameraControl> cam;
    /// Legacy axis names for the sideways and forwards look (both needed).
    std::string xInputAxis;
    std::string yInputAxis;

    void Start() override;
    void FixedUpdate() override;
};

} // namespace tv
