#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv {

/// A mixer asset: named groups that sources play through (AudioSource::outputMixerGroup)
/// and float parameters exposed by name (volumes in dB, cut-off frequencies in Hz...).
/// Shared by std::shared_ptr; the back-end reads the values each frame.
class AudioMixer {
public:
    explicit AudioMixer(std::string name = "Mixer");

    const std::string& name() const { return name_; }

    /// Makes `parameter` settable, starting at `defaultValue`. A second exposure of the
    /// same name is reported and ignored.
    void ExposeParameter(std::string parameter, float defaultValue);
    /// Sets an exposed parameter. False (and an error) for an unknown name or a value that
    /// is not finite.
    bool SetFloat(std::string_view parameter, float value);
    /// Reads an exposed parameter into `value`. False (and an error) for an unknown name;
    /// `value` is then left untouched.
    bool GetFloat(std::string_view parameter, float& value) const;
    /// Returns a parameter to its default. False for an unknown name.
    bool ClearFloat(std::string_view parameter);
    std::vector<std::string> parameterNames() const;

    /// Adds a group ("Master", "Music", "Effects"); duplicates are ignored.
    void AddGroup(std::string group);
    bool HasGroup(std::string_view group) const;
    const std::vector<std::string>& groups() const { return groups_; }

private:
    struct Parameter {
        std::string name;
        float value = 0.f;
        float defaultValue = 0.f;
    };
    const Parameter* Find(std::string_view parameter) const;
    Parameter* Find(std::string_view parameter);

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<std::string> groups_;
};

} // namespace tv
