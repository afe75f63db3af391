#include "race/boostbar.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Image.h"

namespace tv {

TV_DEFINE_COMPONENT(boostbar)

void boostbar::Reflect(TypeBuilder<boostbar>& b) {
    b.Field("_bar", &boostbar::_bar)
        .Field("_boostValue", &boostbar::_boostValue)
        .Method("boostChange", &boostbar::boostChange);
}

void boostbar::boostChange(float boostValue) {
    // The ring artwork spans half a turn, so a full gauge fills half of the image.
    if (Image* bar = _bar.get()) bar->SetFillAmount(boostValue / 100.f * 180.f / 360.f);
}

void boostbar::Update() { boostChange(_boostValue); }

} // namespace tv
