/*
 * Sets the overlay image's opacity from the animator's current state on each late update.
 */
#include "content/MudLensLook.h"

#include "platform/anim/Animator.h"
#include "platform/core/Mathf.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"

namespace tv {

TV_DEFINE_COMPONENT(MudLensLook)

void MudLensLook::Reflect(TypeBuilder<MudLensLook>& b) {
    b.Field("animator", &MudLensLook::animator).Field("image", &MudLensLook::image).Field("covered", &MudLensLook::covered);
}

void MudLensLook::LateUpdate() {
    Image* img = image.get();
    const Animator* a = animator.get();
    if (!img || !a) return;
    const AnimatorStateInfo s = a->GetCurrentStateInfo();
    // Other states leave 0, a clear lens. Halfway through the fade-in the alpha is 0.75 * 0.5 =
    // 0.375 with the default colour; past its end the clamp holds 0.75.
    float amount = 0.f;
    if (s.name == "MudLensFadeIn")
        amount = math::Clamp01(s.normalizedTime);
    else if (s.name == "MudLensFadeOut")
        amount = 1.f - math::Clamp01(s.normalizedTime);
    Color c = covered;
    c.a *= amount;
    img->color = c;
}

} // namespace tv
