/*
 * Ties a component to a view of the room session. Awake picks up the identity the session has set
 * out for the object being made, and the session then drives WriteUpdate and ReadUpdate, which run
 * one stream through the observers in the order they were added.
 */
#include "platform/net/engine/NetworkView.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/net/engine/RoomSession.h"

namespace tv {

TV_DEFINE_COMPONENT(NetworkView)

void NetworkView::Reflect(TypeBuilder<NetworkView>& b) {
    b.Field("viewId", &NetworkView::viewId).Field("owner", &NetworkView::owner).Field("isMine", &NetworkView::isMine);
}

void NetworkView::Awake() {
    RoomSession* session = engine().GetModule<RoomSession>();
    if (!session) return;
    // Without a claim the offline defaults stay and the session never hears of this view.
    if (auto claim = session->TakeClaim()) {
        viewId = claim->viewId;
        owner = claim->owner;
        isMine = claim->mine;
        session->Attach(*this);
    }
}

void NetworkView::OnDestroy() {
    if (!networked()) return;
    if (RoomSession* session = engine().GetModule<RoomSession>()) session->Detach(*this);
}

void NetworkView::Observe(Component& component, Observer& observer) {
    observers_.push_back({&component, &observer});
}

void NetworkView::WriteUpdate(WireWriter& out) {
    for (auto& o : observers_)
        if (o.component) o.observer->WriteUpdate(out);
}

void NetworkView::ReadUpdate(std::span<const std::uint8_t> payload, double sentTime) {
    // One reader serves all observers, so each must read exactly what its counterpart wrote; a
    // failed read also fails those after it.
    WireReader in(payload);
    for (auto& o : observers_)
        if (o.component) o.observer->ReadUpdate(in, sentTime);
}

} // namespace tv
