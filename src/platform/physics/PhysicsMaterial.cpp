/*
 * Turns surface materials into JSON and back, and settles the one value two touching surfaces
 * share. A single reflected field list drives both directions, so a field added to Reflect is also
 * written and read. Reading takes an object, handled field by field, or a string, which is looked
 * up in the engine's material library.
 */
#include "platform/physics/PhysicsMaterial.h"

#include <algorithm>

#include "platform/core/ReflectionBuilder.h"
#include "platform/physics/PhysicsMaterialLibrary.h"

namespace tv {

void PhysicsMaterial::Reflect(TypeBuilder<PhysicsMaterial>& b) {
    b.Field("dynamicFriction", &PhysicsMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicsMaterial::staticFriction)
        .Field("bounciness", &PhysicsMaterial::bounciness)
        .Field("frictionCombine", &PhysicsMaterial::frictionCombine)
        .Field("bounceCombine", &PhysicsMaterial::bounceCombine);
}

namespace {

// Built on the first call and shared by all later reads and writes.
const TypeInfo& Fields() {
    static const TypeInfo info = [] {
        TypeInfo t;
        TypeBuilder<PhysicsMaterial> b(t);
        PhysicsMaterial::Reflect(b);
        return t;
    }();
    return info;
}

} // namespace

void FieldCodec<PhysicsMaterial>::Write(const PhysicsMaterial& m, nlohmann::json& j, RefWriter& refs) {
    j = nlohmann::json::object();
    for (const FieldInfo& f : Fields().ownFields()) f.get(&m, j[f.name], refs);
}

// Fields missing from the object keep the value `m` came with. An error stops the loop, and fields
// set before it stay set.
std::string FieldCodec<PhysicsMaterial>::ReadFields(PhysicsMaterial& m, const nlohmann::json& j,
                                                    const RefReader& refs) {
    if (!j.is_object()) return detail::Expected("an object or a physics material name", j);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* found = nullptr;
        for (const FieldInfo& f : Fields().ownFields())
            if (f.name == it.key()) found = &f;
        if (!found) return "." + it.key() + ": unknown field";
        if (auto e = found->set(&m, it.value(), refs); !e.empty()) return "." + it.key() + ": " + e;
    }
    return {};
}

std::string FieldCodec<PhysicsMaterial>::Read(PhysicsMaterial& m, const nlohmann::json& j, const RefReader& refs) {
    if (!j.is_string()) return ReadFields(m, j, refs);
    Engine* engine = refs.engine();
    if (!engine) return "physics material '" + j.get<std::string>() + "' named where no engine's materials are known";
    std::string error;
    if (!PhysicsMaterialLibrary::Of(*engine).Find(j.get<std::string>(), m, error)) return error;
    return {};
}

float PhysicsMaterial::Combine(float a, PhysicsCombine modeA, float b, PhysicsCombine modeB) {
    // The larger enum value wins: Average (0) against Multiply (2) multiplies, so 0.6 and 0.5 give
    // 0.3.
    switch (std::max(modeA, modeB)) {
    case PhysicsCombine::Average: return 0.5f * (a + b);
    case PhysicsCombine::Minimum: return std::min(a, b);
    case PhysicsCombine::Multiply: return a * b;
    case PhysicsCombine::Maximum: return std::max(a, b);
    }
    // Reached only by a mode outside the four named ones.
    return 0.5f * (a + b);
}

} // namespace tv
