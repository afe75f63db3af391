#pragma once

#include "platform/core/Component.h"

namespace tv {

class GameObject;
class Text;

/// The test advert network's advert on screen (the network itself stands apart from the
/// engine, so its picture lives here): while an advert plays, `panel` covers the
/// screen with the seconds left in `countdown`, and the close control (bound to `close`)
/// ends it, skipping it before its end. Without a test network in the engine it stays hidden.
class AdOverlay : public Component {
    TV_COMPONENT(AdOverlay, Component)
public:
    static void Reflect(TypeBuilder<AdOverlay>& b);

    /// The advert's full-screen panel, active only while an advert plays.
    Ref<GameObject> panel;
    /// Shows "Reward in N s", then "Reward earned" at the end.
    Ref<Text> countdown;

    /// The close control.
    void close();

    void Update() override;
};

} // namespace tv
