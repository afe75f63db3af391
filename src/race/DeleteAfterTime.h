#pragma once

#include "platform/core/Component.h"

namespace tv {

class Animator;
class AudioListener;

/// An intro overlay that removes itself after a while; when it was covering the race's
/// preloading it first hands the screen to the race UI.
class DeleteAfterTime : public Component {
    TV_COMPONENT(DeleteAfterTime, Component)
public:
    static void Reflect(TypeBuilder<DeleteAfterTime>& b);

    /// Seconds of game time before it goes, >= 0.
    float timeBeforeDelete = 3.5f;
    /// Covering the race's preloading: hand over to the race UI when going.
    bool isPreloading = false;
    Ref<AudioListener> cameraSoundListener;
    Ref<GameObject> gameCanvas;
    Ref<Animator> cameraAnimator;

    void Start() override;

private:
    Sequence Wait();
};

} // namespace tv
