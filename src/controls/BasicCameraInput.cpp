/*
 * Each physics step passes two named axes to the CameraControl on the same object.
 */
#include "controls/BasicCameraInput.h"

#include "controls/CameraControl.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"

namespace tv {

TV_DEFINE_COMPONENT(BasicCameraInput)

void BasicCameraInput::Reflect(TypeBuilder<BasicCameraInput>& b) {
    b.Field("cam", &BasicCameraInput::cam)
        .Field("xInputAxis", &BasicCameraInput::xInputAxis)
        .Field("yInputAxis", &BasicCameraInput::yInputAxis);
}

// Replaces any camera set through the reflected field.
void BasicCameraInput::Start() { cam = GetComponent<CameraControl>(); }

void BasicCameraInput::FixedUpdate() {
    CameraControl* c = cam.get();
    // One empty axis name is enough to stop both, as SetInput takes the pair together.
    if (!c || xInputAxis.empty() || yInputAxis.empty()) return;
    const Input& input = Input::Of(engine());
    c->SetInput(input.GetAxis(xInputAxis), input.GetAxis(yInputAxis));
}

} // namespace tv
