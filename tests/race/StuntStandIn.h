#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

/// Stands in for the stunt detector, which the HUD reads by its type name.
class StuntStandIn : public Component {
public:
    using BaseType = Component;
    static const TypeInfo& StaticType() {
        static const TypeInfo info = TypeInfo::Make<StuntStandIn, Component>("StuntDetect");
        return info;
    }
    const TypeInfo& GetType() const override { return StaticType(); }
    static void Reflect(TypeBuilder<StuntStandIn>& b) {
        b.Field("stuntString", &StuntStandIn::stuntString).Field("score", &StuntStandIn::score);
    }
    std::string stuntString;
    float score = 0.f;
};

} // namespace tv
