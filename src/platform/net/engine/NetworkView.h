#pragma once

#include "platform/core/Component.h"
#include "platform/net/WireReader.h"
#include "platform/net/WireWriter.h"

#include <span>
#include <string>
#include <vector>

namespace tv {

/// The networked identity of an object made through the room session: its view id, its owner
/// and whether this player owns it. The owner's copy writes the observed components' values
/// into each update; every other copy reads them in the same order. An object made any other
/// way (offline) has view id 0 and counts as this player's own.
class NetworkView : public Component {
    TV_COMPONENT(NetworkView, Component)
public:
    static void Reflect(TypeBuilder<NetworkView>& b);

    /// A component whose state travels in the view's updates.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void WriteUpdate(WireWriter& out) = 0;
        /// `sentTime`: the update's network time as the server kept it, seconds.
        virtual void ReadUpdate(WireReader& in, double sentTime) = 0;
    };

    /// Server-given id, > 0 for a networked object; 0 offline.
    int viewId = 0;
    /// The owning player's id; empty offline.
    std::string owner;
    /// This player owns the object (always true offline).
    bool isMine = true;

    bool networked() const { return viewId > 0; }
    /// Adds `observer` (a component of this object) to the update, after those added before.
    void Observe(Component& component, Observer& observer);
    void WriteUpdate(WireWriter& out);
    void ReadUpdate(std::span<const std::uint8_t> payload, double sentTime);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Observed {
        Ref<Component> component;
        Observer* observer = nullptr;
    };
    std::vector<Observed> observers_;
};

} // namespace tv
