/*
 * Start launches a sequence that suspends for the fixed delay, then loads the target scene by its
 * build index.
 */
#include "startup/LoadGame.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(LoadGame)

void LoadGame::Reflect(TypeBuilder<LoadGame>& b) { b.Sequence("hop", &LoadGame::hop); }

void LoadGame::Start() { StartSequence(hop(), "hop"); }

Sequence LoadGame::hop() {
    co_await WaitSeconds{kDelay};
    engine().LoadScene(kTarget);
}

} // namespace tv
