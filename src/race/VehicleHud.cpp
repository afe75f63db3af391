/*
 * Binds the screen's widgets to one car and copies its state into them. Initialize looks up the
 * car's parts and keeps references; Update then reads through those, and does nothing while no car
 * is bound. Widgets and the other parts are tested one by one, so an absent one costs just its own
 * readout. The stunt hold timer also runs here, and StuntPopup reads it to time its caption.
 */
#include "race/VehicleHud.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/StuntDetect.h"
#include "vehicle/ContinuousTransmission.h"
#include "vehicle/GearboxTransmission.h"
#include "vehicle/Motor.h"
#include "vehicle/PropertyToggleSetter.h"
#include "vehicle/VehicleParent.h"

namespace tv {

namespace {

constexpr float kMetresPerSecondToMph = 2.23694f;
// Switches the widget's whole object on or off; an unset reference is passed over.
void Show(const Ref<Text>& text, bool shown) {
    if (Text* t = text.get()) t->gameObject().SetActive(shown);
}

} // namespace

TV_DEFINE_COMPONENT(VehicleHud)

void VehicleHud::Reflect(TypeBuilder<VehicleHud>& b) {
    b.Field("targetVehicle", &VehicleHud::targetVehicle)
        .Field("speedText", &VehicleHud::speedText)
        .Field("gearText", &VehicleHud::gearText)
        .Field("rpmMeter", &VehicleHud::rpmMeter)
        .Field("propertySetterText", &VehicleHud::propertySetterText)
        .Field("stuntText", &VehicleHud::stuntText)
        .Field("scoreText", &VehicleHud::scoreText)
        .Field("vp", &VehicleHud::vp)
        .Field("engine", &VehicleHud::engine)
        .Field("trans", &VehicleHud::trans)
        .Field("gearbox", &VehicleHud::gearbox)
        .Field("varTrans", &VehicleHud::varTrans)
        .Field("stunter", &VehicleHud::stunter)
        .Field("stuntMode", &VehicleHud::stuntMode)
        .Field("stuntEndTime", &VehicleHud::stuntEndTime)
        .Field("propertySetter", &VehicleHud::propertySetter);
}

std::string VehicleHud::SpeedText(float metresPerSecond) {
    // 20 m/s becomes about 44.7 mph before the formatter makes it a whole number.
    return FormatNumber(metresPerSecond * kMetresPerSecondToMph, "0");
}

std::string VehicleHud::GearText(int currentGear) {
    // Gear 0 is reverse and 1 neutral, so index 2 is first gear.
    const std::string shown = currentGear == 0 ? "R" : currentGear == 1 ? "N" : std::to_string(currentGear - 1);
    return "Gear: " + shown;
}

std::string VehicleHud::RatioText(float currentRatio) { return "Ratio: " + FormatNumber(currentRatio, "0.00"); }

// Presets 0 and 1 have their own names; any other value, negative ones included, reads as crab
// steering.
std::string VehicleHud::SteeringModeText(int currentPreset) {
    if (currentPreset == 0) return "Normal Steering";
    if (currentPreset == 1) return "Skid Steering";
    return "Crab Steering";
}

void VehicleHud::Start() { Initialize(targetVehicle.get()); }

void VehicleHud::Initialize(GameObject* newVehicle) {
    if (!newVehicle) return;
    // Stored so that a Start running after this call binds this car again, not the one set in the
    // scene.
    targetVehicle = newVehicle;
    vp = newVehicle->GetComponent<VehicleParent>();
    trans = newVehicle->GetComponentInChildren<Transmission>();
    // The gear widget needs the concrete kind: a gearbox shows an index, a continuous transmission
    // a ratio. A transmission of neither kind sets neither reference.
    if (Transmission* t = trans.get()) {
        if (auto* g = dynamic_cast<GearboxTransmission*>(t)) gearbox = g;
        else if (auto* c = dynamic_cast<ContinuousTransmission*>(t)) varTrans = c;
    }
    // stuntMode must be set before this call: turning it on later leaves stunter null, and
    // UpdateStunts then returns early.
    stunter = stuntMode ? newVehicle->GetComponent<StuntDetect>() : nullptr;
    engine = newVehicle->GetComponentInChildren<Motor>();
    propertySetter = newVehicle->GetComponent<PropertyToggleSetter>();
    Show(stuntText, stuntMode);
    Show(scoreText, stuntMode);
}

void VehicleHud::Update() {
    const VehicleParent* car = vp.get();
    if (!car) return;
    if (Text* t = speedText.get()) t->SetText(SpeedText(car->velMag));
    if (trans) {
        Text* t = gearText.get();
        if (const GearboxTransmission* g = gearbox.get()) {
            if (t) t->SetText(GearText(g->currentGear));
        } else if (const ContinuousTransmission* c = varTrans.get()) {
            if (t) t->SetText(RatioText(c->currentRatio));
        }
    }
    if (const Motor* m = engine.get())
        if (Slider* s = rpmMeter.get()) s->SetValue(m->targetPitch);
    UpdateStunts();
    if (const PropertyToggleSetter* p = propertySetter.get())
        if (Text* t = propertySetterText.get()) t->SetText(SteeringModeText(p->currentPreset));
}

void VehicleHud::UpdateStunts() {
    if (!stuntMode) return;
    const StuntDetect* detector = stunter.get();
    if (!detector) return;
    if (!detector->stuntString.empty()) {
        stuntEndTime = kStuntHold;
    } else {
        // Clamped at zero, so the initial -1 turns into 0 on the first update without a stunt.
        // From 2 s, frames of 0.5 s give 1.5, 1, 0.5 and 0.
        stuntEndTime = std::max(stuntEndTime - static_cast<float>(time().deltaTime), 0.f);
    }
    if (Text* t = scoreText.get()) t->SetText("Score: " + FormatNumber(detector->score, "n0"));
}

} // namespace tv
