#include "startup/GameSaving.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(GameSaving)

void GameSaving::Reflect(TypeBuilder<GameSaving>& b) { b.Method("Load", &GameSaving::Load); }

// The engine logs a scene it does not know; nothing else changes.
void GameSaving::Load() { engine().LoadScene(kScene); }

} // namespace tv
