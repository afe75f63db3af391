#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Animator;
class Rigidbody;

/// A breakable prop (a cone stack, a crate pile): its pieces rest asleep until something
/// touches or moves the first one, then fall apart once.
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
};

} // namespace tv
