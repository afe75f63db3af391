/*
 * Shows the dance list or the skin list of the garage. Both tab handlers go through Show, which
 * sets the two objects to opposite states; a reference that is not set is skipped.
 */
#include "menus/TopButtons.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(TopButtons)

void TopButtons::Reflect(TypeBuilder<TopButtons>& b) {
    b.Field("danceScroll", &TopButtons::danceScroll)
        .Field("skinScroll", &TopButtons::skinScroll)
        .Method("setDanceScroll", &TopButtons::setDanceScroll)
        .Method("setSkinScroll", &TopButtons::setSkinScroll);
}

void TopButtons::Show(bool dance) {
    if (GameObject* d = danceScroll.get()) d->SetActive(dance);
    if (GameObject* s = skinScroll.get()) s->SetActive(!dance);
}

void TopButtons::setDanceScroll() { Show(true); }

void TopButtons::setSkinScroll() { Show(false); }

} // namespace tv
