/*
 * Turns each marker after the first towards the one before it, in a single pass over neighbouring
 * pairs at Start.
 */
#include "race/ResetPointsPositionRotation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/core/Transform.h"

namespace tv {

TV_DEFINE_COMPONENT(ResetPointsPositionRotation)

void ResetPointsPositionRotation::Reflect(TypeBuilder<ResetPointsPositionRotation>& b) {
    b.Field("transforms", &ResetPointsPositionRotation::transforms);
}

void ResetPointsPositionRotation::Start() {
    // Comparing i + 1 with the size keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < transforms.size(); ++i) {
        const GameObject* previous = transforms[i].get();
        GameObject* marker = transforms[i + 1].get();
        // An empty entry in the middle belongs to two pairs, so it is logged twice, and the marker
        // after it keeps its rotation.
        if (!previous || !marker) {
            Log::error("ResetPointsPositionRotation on '" + gameObject().name + "': transforms[" +
                       std::to_string(previous ? i + 1 : i) + "] is empty");
            continue;
        }
        marker->transform().LookAt(previous->transform().position(), kVectorUp);
    }
}

} // namespace tv
