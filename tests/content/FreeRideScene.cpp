/*
 * Starts the free ride scene and steps it at 1/60 s, with a hook to feed input in each frame.
 */
#include "content/FreeRideScene.h"

#include "content/CityScene.h"
#include "content/ContentOptions.h"
#include "content/SceneCatalog.h"
#include "platform/core/Rotation.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/VehicleParent.h"

namespace tv {

FreeRideScene::FreeRideScene() {
    SceneCatalog::RegisterAll(engine, ContentOptions{});
    engine.LoadScene(CityScene::kFreeRideIndex);
    Frame();  // the spawner acts at the first frame
    car = engine.FindWithTag("Igrok");
    // Without a car, body and vp stay empty, so tests check them before use.
    if (!car) return;
    body = car->GetComponent<Rigidbody>();
    vp = car->GetComponent<VehicleParent>();
}

void FreeRideScene::Frame(const std::function<void(Input&)>& feed) {
    // The input frame must be open before the feed writes keys, and both come before the engine
    // frame that reads them.
    input.BeginFrame();
    if (feed) feed(input);
    engine.RunFrame(1.0 / 60.0);
}

void FreeRideScene::RunUntil(double seconds, const std::function<void(Input&)>& feed) {
    while (engine.time().time < seconds - 1e-9) Frame(feed);
}

void FreeRideScene::PutCar(const Vector3& position, float heading, float pitch) {
    // While kinematic, the body isn't moved by gravity or contacts, so the pose holds until
    // release.
    body->SetKinematic(true);
    car->transform().SetPositionAndRotation(position, math::Euler(pitch, heading, 0.f));
    RunUntil(engine.time().time + 0.1);
    body->SetKinematic(false);
}

} // namespace tv
