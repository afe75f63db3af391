#pragma once

#include <initializer_list>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"

namespace tv {

/// Small helpers shared by the vehicle components.
class F {
public:
    /// The element with the largest absolute value; the earlier one wins a tie; 0 when empty.
    static float MaxAbs(std::span<const float> values);
    static float MaxAbs(std::initializer_list<float> values) {
        return MaxAbs(std::span<const float>(values.begin(), values.size()));
    }

    /// The T on the highest ancestor of `tr` that has one (`tr` itself is not looked at).
    template <class T> static Ref<T> GetTopmostParentComponent(const Transform& tr) {
        return tr.gameObject().GetTopmostParentComponent<T>();
    }
};

} // namespace tv
