/*
 * Applies driving modes to a car: each preset carries a steering limit, a skid-steer flag and a
 * list of on/off values per suspension. Update turns a button press into ChangePreset with the
 * next index, and ChangePreset pushes the chosen values into the steering, transmission and
 * suspension toggles. Values move only in that call, so writing currentPreset alone changes
 * nothing on the car. The file also holds the JSON reader and writer that the presets' boolean
 * lists need.
 */
#include "vehicle/PropertyToggleSetter.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/input/Input.h"
#include "vehicle/SteeringControl.h"
#include "vehicle/SuspensionPropertyToggle.h"
#include "vehicle/Transmission.h"

namespace tv {

/// Preset values are plain JSON booleans; std::vector<bool> hands out proxies, so it needs
/// its own reader.
template <> struct FieldCodec<std::vector<bool>> {
    // Must stay above IndividualPreset::Reflect, since a template specialization has to be
    // declared before its first use.
    static constexpr const char* name = "list";
    static void Write(const std::vector<bool>& v, nlohmann::json& j, RefWriter&) {
        j = nlohmann::json::array();
        for (bool x : v) j.push_back(x);
    }
    // Returns an empty string on success, otherwise the error text. Values collect in a separate
    // vector first, so a bad element leaves v untouched.
    static std::string Read(std::vector<bool>& v, const nlohmann::json& j, const RefReader&) {
        if (!j.is_array()) return detail::Expected("an array", j);
        std::vector<bool> out(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            // Numbers are refused too: [true, 1] fails with a message that begins with "[1]: ".
            if (!j[i].is_boolean()) return "[" + std::to_string(i) + "]: " + detail::Expected("a boolean", j[i]);
            out[i] = j[i].get<bool>();
        }
        v = std::move(out);
        return {};
    }
};

TV_DEFINE_COMPONENT(PropertyToggleSetter)

void IndividualPreset::Reflect(TypeBuilder<IndividualPreset>& b) { b.Field("preset", &IndividualPreset::preset); }

void PropertyTogglePreset::Reflect(TypeBuilder<PropertyTogglePreset>& b) {
    b.Field("limitSteer", &PropertyTogglePreset::limitSteer)
        .Field("skidSteerTransmission", &PropertyTogglePreset::skidSteerTransmission)
        .Field("wheels", &PropertyTogglePreset::wheels);
}

void PropertyToggleSetter::Reflect(TypeBuilder<PropertyToggleSetter>& b) {
    b.Field("steerer", &PropertyToggleSetter::steerer)
        .Field("transmission", &PropertyToggleSetter::transmission)
        .Field("suspensionProperties", &PropertyToggleSetter::suspensionProperties)
        .Field("presets", &PropertyToggleSetter::presets)
        .Field("currentPreset", &PropertyToggleSetter::currentPreset)
        .Field("changeButton", &PropertyToggleSetter::changeButton)
        .Method("ChangePreset", &PropertyToggleSetter::ChangePreset);
}

void PropertyToggleSetter::Update() {
    if (!changeButton.empty() && Input::Of(engine()).GetButtonDown(changeButton)) ChangePreset(currentPreset + 1);
}

void PropertyToggleSetter::ChangePreset(int preset) {
    if (presets.empty()) {
        Log::error("PropertyToggleSetter on '" + gameObject().name + "': ChangePreset(" + std::to_string(preset) +
                   ") with no presets");
        return;
    }
    // The cast keeps the division signed; with an unsigned size a negative preset would turn into
    // a large positive one. With 3 presets, index 3 wraps to 0.
    currentPreset = preset % static_cast<int>(presets.size());
    // In C++ the remainder keeps the sign, so -1 with 3 presets ends here, and no values are
    // applied. A negative multiple such as -3 gives 0 and selects the first preset.
    if (currentPreset < 0) {
        Log::error("PropertyToggleSetter on '" + gameObject().name + "': preset " + std::to_string(preset) +
                   " is negative");
        currentPreset = 0;
        return;
    }
    const PropertyTogglePreset& p = presets[currentPreset];
    if (SteeringControl* s = steerer.get()) s->limitSteer = p.limitSteer;
    if (Transmission* t = transmission.get()) t->skidSteerDrive = p.skidSteerTransmission;
    for (std::size_t i = 0; i < suspensionProperties.size(); ++i) {
        SuspensionPropertyToggle* toggle = suspensionProperties[i].get();
        // Skipping an empty slot keeps i in step with p.wheels, which is matched by position.
        if (!toggle) continue;
        if (i >= p.wheels.size()) {
            Log::error("PropertyToggleSetter on '" + gameObject().name + "': preset " + std::to_string(currentPreset) +
                       " has no values for suspension " + std::to_string(i));
            continue;
        }
        const std::vector<bool>& values = p.wheels[i].preset;
        // The shorter list decides. Properties beyond the preset's values keep their current
        // state, possibly from the previous mode.
        for (std::size_t j = 0; j < toggle->properties.size() && j < values.size(); ++j)
            toggle->SetProperty(static_cast<int>(j), values[j]);
    }
}

} // namespace tv
