/*
 * Stores named float parameters with their defaults, and a list of group names. A parameter must
 * be exposed before it can be set or read; after that SetFloat changes only the current value and
 * ClearFloat restores the default. Groups are independent of parameters and only their names are
 * kept.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace tv {

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}

const AudioMixer::Parameter* AudioMixer::Find(std::string_view parameter) const {
    for (const Parameter& p : parameters_)
        if (p.name == parameter) return &p;
    return nullptr;
}

// Reuses the const search; the cast only restores the write access that this non-const object
// already had.
AudioMixer::Parameter* AudioMixer::Find(std::string_view parameter) {
    return const_cast<Parameter*>(std::as_const(*this).Find(parameter));
}

void AudioMixer::ExposeParameter(std::string parameter, float defaultValue) {
    if (Find(parameter)) {
        Log::error("AudioMixer '" + name_ + "': parameter '" + parameter + "' is already exposed");
        return;
    }
    // The default is stored twice, as the current value and as the one ClearFloat returns to. This
    // can move pointers obtained from Find earlier.
    parameters_.push_back({std::move(parameter), defaultValue, defaultValue});
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    Parameter* p = Find(parameter);
    if (!p) {
        Log::error("AudioMixer '" + name_ + "': SetFloat of unknown parameter '" + std::string(parameter) + "'");
        return false;
    }
    // A rejected value leaves the previous one in force.
    if (!std::isfinite(value)) {
        Log::error("AudioMixer '" + name_ + "': SetFloat of '" + std::string(parameter) +
                   "' needs a finite value");
        return false;
    }
    p->value = value;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    const Parameter* p = Find(parameter);
    if (!p) {
        Log::error("AudioMixer '" + name_ + "': GetFloat of unknown parameter '" + std::string(parameter) + "'");
        return false;
    }
    value = p->value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    Parameter* p = Find(parameter);
    // An unknown name is only returned as false here, without the error that SetFloat and GetFloat
    // log.
    if (!p) return false;
    p->value = p->defaultValue;
    return true;
}

// Returns copies in the order of exposure, so the list does not follow later changes.
std::vector<std::string> AudioMixer::parameterNames() const {
    std::vector<std::string> out;
    for (const Parameter& p : parameters_) out.push_back(p.name);
    return out;
}

void AudioMixer::AddGroup(std::string group) {
    if (!HasGroup(group)) groups_.push_back(std::move(group));
}

bool AudioMixer::HasGroup(std::string_view group) const {
    return std::find(groups_.begin(), groups_.end(), group) != groups_.end();
}

} // namespace tv
