#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace tv {

class Component;

/// Engine-side state of one running sequence.
class SequenceRun {
public:
    Component* owner = nullptr;
    Ref<Component> ownerRef;
    std::string name;
    Sequence::Handle handle{};
    SequenceWait wait = SequenceWait::None;
    double wakeTime = 0.0;
    std::int64_t frameAwaited = 0;
    SequenceRun* parent = nullptr;  // waiting for this run to end
    std::uint64_t id = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

} // namespace tv
