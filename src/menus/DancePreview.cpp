/*
 * Animates a short-lived figure beside the garage car. Start removes other previews, fixes the
 * base point and schedules this object's destruction. Update then derives height and turn from
 * that base and the accumulated age, not from the last pose, so errors do not build up.
 */
#include "menus/DancePreview.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Tags.h"
#include "platform/core/TimeState.h"

namespace tv {

TV_DEFINE_COMPONENT(DancePreview)

void DancePreview::Reflect(TypeBuilder<DancePreview>& b) {
    b.Field("lifetime", &DancePreview::lifetime)
        .Field("tempo", &DancePreview::tempo)
        .Field("spin", &DancePreview::spin)
        .Field("hop", &DancePreview::hop)
        .Field("offset", &DancePreview::offset);
}

void DancePreview::Start() {
    // A new pick replaces the dance still playing.
    for (const auto& other : engine().FindObjectsOfType<DancePreview>())
        if (other.get() != this) engine().Destroy(other->gameObject());
    base_ = transform().position();
    // Without a tagged car the offset is not added and the figure stays where it was created.
    if (GameObject* car = engine().FindWithTag(tags::kPlayer)) base_ = car->transform().position() + offset;
    transform().SetPosition(base_);
    engine().Destroy(gameObject(), std::clamp(static_cast<double>(lifetime), 0.0, 5.0));
}

void DancePreview::Update() {
    age_ += time().deltaTime;
    const double phase = age_ * tempo * 2.0 * 3.14159265358979;
    // The absolute value folds the sine's lower half upwards, so the figure does not sink below
    // its base.
    const float lift = hop * static_cast<float>(std::abs(std::sin(phase)));
    transform().SetPosition(base_ + Vector3(0.f, lift, 0.f));
    transform().SetEulerAngles(Vector3(0.f, static_cast<float>(age_) * spin, 0.f));
}

} // namespace tv
