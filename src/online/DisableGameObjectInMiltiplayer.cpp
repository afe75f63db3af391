/*
 * Disables a button once, in Awake, when the multiplayer preference is 1, and tints its image like
 * the one on this object.
 */
#include "online/DisableGameObjectInMiltiplayer.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shell/PrefKeys.h"

namespace tv {

TV_DEFINE_COMPONENT(DisableGameObjectInMiltiplayer)

void DisableGameObjectInMiltiplayer::Reflect(TypeBuilder<DisableGameObjectInMiltiplayer>& b) {
    b.Field("button", &DisableGameObjectInMiltiplayer::button);
}

void DisableGameObjectInMiltiplayer::Awake() {
    if (engine().prefs().GetInt(prefkeys::kIsMultiplayer, prefkeys::kIsMultiplayerDefault) != 1) return;
    Button* target = button.get();
    if (!target) return;
    // Done before the images are looked up, so a missing image costs only the colour change and
    // the button still stops working.
    target->interactable = false;
    const Ref<Image> own = GetComponent<Image>();
    const Ref<Image> image = target->GetComponent<Image>();
    if (!own || !image) return;
    // 70 on the 0..1 scale: clamped when drawn, so the image is opaque.
    image->color = Color{own->color.r, own->color.g, own->color.b, 70.f};
}

} // namespace tv
