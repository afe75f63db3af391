/*
 * Builds the menu's advert objects in code: a host carrying AdsInitializer, and a full-canvas
 * layer whose panel holds the picture. AdOverlay sits on the layer and is given the panel and the
 * countdown text, and the close button calls back into it. The returned reference is to a
 * component of an object created in the engine, not owned by the caller.
 */
#include "content/AdvertUi.h"

#include "content/MenuUiKit.h"
#include "online/MultiplayerManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceUiKit.h"
#include "startup/AdOverlay.h"
#include "startup/AdsInitializer.h"

namespace tv {

AdsInitializer& AdvertUi::Build(Engine& e, GameObject& canvas, MultiplayerManager& rooms, GameObject& waiting) {
    using Kit = RaceUiKit;
    GameObject& host = e.CreateGameObject("AdsInitializer");
    AdsInitializer& ads = host.AddComponent<AdsInitializer>([&](AdsInitializer& a) {
        // Account configuration of the advert network.
        a._androidGameId = "torvane-android";
        a._iOSGameId = "torvane-ios";
        a.adsThanksScreen = &waiting;
        a.multiplayerManager = &rooms;
    });

    GameObject& layer = Kit::Node(e, canvas, "Advert", Vector2(0.5f), Vector2(0.f), Vector2(0.f));
    // The node is made with zero size; stretching makes it cover the canvas whatever its size.
    layer.GetComponent<RectTransform>()->StretchToParent();
    GameObject& panel = Kit::Node(e, layer, "Panel", Vector2(0.5f), Vector2(0.f), Vector2(0.f));
    panel.GetComponent<RectTransform>()->StretchToParent();
    // Opaque and catching every pointer: nothing of the menu is reached while it plays.
    panel.AddComponent<Image>([](Image& i) { i.color = Color{0.02f, 0.02f, 0.04f, 1.f}; });
    Text& title = Kit::Words(e, panel, "Title", "TEST ADVERT", Vector2(0.5f), {1400.f, 160.f}, {0.f, 140.f}, 110);
    title.color = MenuUiKit::kAccent;
    Kit::Words(e, panel, "Body", "Watch to the end to play online", Vector2(0.5f), {1400.f, 80.f}, {0.f, 10.f}, 48);
    Text& left = Kit::Words(e, panel, "Countdown", "", Vector2(0.5f), {1000.f, 80.f}, {0.f, -110.f}, 44);
    left.color = Color{0.8f, 0.85f, 0.9f, 1.f};
    AdOverlay& overlay = layer.AddComponent<AdOverlay>([&](AdOverlay& o) {
        o.panel = &panel;
        o.countdown = &left;
    });
    // The binding names its target by text, so "close" must match a name AdOverlay answers to.
    MenuUiKit::TextButton(e, panel, "CLOSE", "X", {1.f, 1.f}, {120.f, 120.f}, {-90.f, -90.f}, MenuUiKit::kQuiet, 60)
        .onClick.AddBinding(overlay, "close");
    // Only the panel is switched off; the layer that carries AdOverlay stays active, so the
    // component is not disabled along with its picture.
    panel.SetActive(false);
    return ads;
}

} // namespace tv
