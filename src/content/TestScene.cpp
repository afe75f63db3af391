#include "content/TestScene.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Spinner)

void Spinner::Reflect(TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }

void Spinner::FixedUpdate() {
    ++fixedCalls;
    transform().Rotate(Vector3(0.f, degreesPerSecond * static_cast<float>(time().deltaTime), 0.f));
}

void Spinner::Update() { ++frameCalls; }

void BuildTestScene(Engine& engine) {
    for (int i = 0; i < 8; ++i) {
        GameObject& go = engine.CreateGameObject("Spinner " + std::to_string(i));
        go.transform().SetPosition(Vector3(static_cast<float>(i) * 2.f, 0.f, 0.f));
        go.AddComponent<Spinner>([&](Spinner& s) { s.degreesPerSecond = 45.f * static_cast<float>(i + 1); });
    }
}

} // namespace tv
