/*
 * Passes the engine's output on to the driven links and sends their spin back the other way. Start
 * looks up the input link and adds a second DriveForce to the same object as the output value;
 * SetOutputDrives then shares that value among the active outputs and writes their mean spin to
 * the input link's feedback.
 */
#include "vehicle/Transmission.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "vehicle/DriveForce.h"
#include "vehicle/F.h"
#include "vehicle/VehicleParent.h"

namespace tv {

TV_DEFINE_COMPONENT(Transmission)

void Transmission::Reflect(TypeBuilder<Transmission>& b) {
    b.Field("strength", &Transmission::strength)
        .Field("health", &Transmission::health)
        .Field("vp", &Transmission::vp)
        .Field("targetDrive", &Transmission::targetDrive)
        .Field("newDrive", &Transmission::newDrive)
        .Field("automatic", &Transmission::automatic)
        .Field("skidSteerDrive", &Transmission::skidSteerDrive)
        .Field("outputDrives", &Transmission::outputDrives)
        .Field("driveDividePower", &Transmission::driveDividePower)
        .Field("maxRPM", &Transmission::maxRPM);
}

void Transmission::Start() {
    vp = F::GetTopmostParentComponent<VehicleParent>(transform());
    targetDrive = GetComponent<DriveForce>();
    const std::string where = GetType().name() + " on '" + gameObject().name + "'";
    if (!vp) Log::error(where + ": not below a car root with a VehicleParent");
    if (!targetDrive) Log::error(where + ": no DriveForce (input link) on the transmission object");
    newDrive = &gameObject().AddComponent<DriveForce>();
}

// newDrive must already hold the output for this step, since it is only read here.
void Transmission::SetOutputDrives(float ratio) {
    if (outputDrives.empty()) return;
    int n = 0;
    // Counted in a pass of its own because the share given to each output depends on the final
    // count.
    for (const auto& ref : outputDrives)
        if (const DriveForce* out = ref.get(); out && out->active) ++n;
    DriveForce& input = *targetDrive;
    if (n == 0) {
        input.feedbackRPM = 0.f;
        return;
    }
    const float factor = split_.Factor(n, driveDividePower);
    const DriveForce& value = *newDrive;
    float sum = 0.f;
    for (auto& ref : outputDrives) {
        DriveForce* out = ref.get();
        if (!out || !out->active) continue;
        // Without skidSteerDrive, outputs at 300 and -100 rpm average 200; with it they average
        // 100, so counter-rotating sides cancel.
        sum += skidSteerDrive ? out->feedbackRPM : std::fabs(out->feedbackRPM);
        out->SetDrive(value, factor);
    }
    input.feedbackRPM = sum / static_cast<float>(n) * ratio;
}

} // namespace tv
