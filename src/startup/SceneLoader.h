#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace tv {

class Slider;
struct AsyncLoad;

/// The loading scene's loader: 1.5 s after the scene starts it loads, in the background, the
/// scene whose build index the caller stored under "Scene" (0 when absent). A stored index
/// that names no scene, or the loading scene itself, is logged and the menu loads instead,
/// so the screen never reloads itself or stands forever.
class SceneLoader : public Component {
    TV_COMPONENT(SceneLoader, Component)
public:
    static void Reflect(TypeBuilder<SceneLoader>& b);

    /// Game seconds before the load starts.
    static constexpr double kWait = 1.5;
    /// Where a bad "Scene" value leads.
    static constexpr int kMenuScene = 1;

    /// Progress bar of the load (optional); shows 0 until the load starts.
    Ref<Slider> slider;
    /// The background load; null until it starts.
    std::shared_ptr<AsyncLoad> loadingOp;

    /// The build index a stored "Scene" value leads to from the scene `self`.
    static int Target(Engine& engine, int stored, int self);

    void Start() override;
    void Update() override;

private:
    Sequence loadStored();
};

} // namespace tv
