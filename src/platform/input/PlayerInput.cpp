/*
 * Loads the action asset on the first enable or after actionsFile changes, routes its default map
 * to this object, and enables or disables actions along with the component.
 */
#include "platform/input/PlayerInput.h"

#include "platform/core/AssetLocator.h"
#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "platform/input/InputActionAsset.h"

namespace tv {

TV_DEFINE_COMPONENT(PlayerInput)

void PlayerInput::Reflect(TypeBuilder<PlayerInput>& t) {
    t.Field("actionsFile", &PlayerInput::actionsFile).Field("defaultMap", &PlayerInput::defaultMap);
}

void PlayerInput::OnEnable() {
    if (!asset_ || loadedFile_ != actionsFile) {
        // The old routes go while the asset they point into is still alive.
        router_.Clear();
        asset_ = InputActionAsset::Load(AssetLocator::Find(actionsFile));
        // Recorded even when loading failed; the null asset_ still makes the next enable try
        // again.
        loadedFile_ = actionsFile;
        if (!asset_) return;
        Input::Of(engine()).Attach(*asset_);
        if (!router_.Route(*asset_, defaultMap, gameObject())) return;
    }
    if (InputActionMap* map = asset_->FindActionMap(defaultMap)) map->Enable();
}

void PlayerInput::OnDisable() {
    if (asset_) asset_->Disable();
}

void PlayerInput::OnDestroy() {
    router_.Clear();
    asset_.reset();
}

} // namespace tv
