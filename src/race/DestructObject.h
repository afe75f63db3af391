#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"

namespace tv {

class Animator;
class Rigidbody;

/// A breakable prop (a cone stack, a crate pile): its pieces rest asleep until something
/// touches or moves the first one, then fall apart once. The physics also wakes a resting
/// body when another body's bounds merely come near it; such a body has not moved, so only
/// an awake first piece that moves, spins or has left its place counts as a hit.
class DestructObject : public Component {
    TV_COMPONENT(DestructObject, Component)
public:
    static void Reflect(TypeBuilder<DestructObject>& b);

    /// The prop's pieces; the first one tells when it is hit. None: it never breaks.
    std::vector<Ref<Rigidbody>> rigidbodies;
    /// Pieces released (dynamic, with gravity) on breaking.
    std::vector<Ref<Rigidbody>> rigidbodiesToOn;
    /// Animators removed on breaking.
    std::vector<Ref<Animator>> animators;
    /// Broken.
    bool isDestroyed = false;

    void Start() override;
    void FixedUpdate() override;

private:
    /// Where the first piece rested at the start, metres, world space.
    Vector3 restPos_{0.f};
};

} // namespace tv
