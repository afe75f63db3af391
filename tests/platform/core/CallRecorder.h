#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv::test {

/// Appends "<name>.<call point>" to a shared journal for every call it receives.
class CallRecorder : public Component {
    TV_COMPONENT(CallRecorder, Component)
public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    /// Optional hooks run inside the call points (after recording).
    std::function<void(CallRecorder&)> onStart, onFixedUpdate, onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override {
        Note("FixedUpdate");
        if (onFixedUpdate) onFixedUpdate(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
};

} // namespace tv::test
