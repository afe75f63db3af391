/*
 * Offers one handler per tab, both resting on a private switch, so opening one list closes the
 * other.
 */
#pragma once

#include "platform/core/Component.h"

namespace tv {

/// The garage's DANCE / SKIN tabs.
class TopButtons : public Component {
    TV_COMPONENT(TopButtons, Component)
public:
    static void Reflect(TypeBuilder<TopButtons>& b);

    Ref<GameObject> danceScroll;
    Ref<GameObject> skinScroll;

    void setDanceScroll();
    void setSkinScroll();

private:
    void Show(bool dance);
};

} // namespace tv
