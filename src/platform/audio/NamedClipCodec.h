#pragma once

// Reflection of NamedClip: in data it is the clip's name. Include only in source files.

#include "platform/audio/AudioClip.h"
#include "platform/audio/NamedClip.h"
#include "platform/core/ReflectionBuilder.h"

namespace tv {

template <> struct FieldCodec<NamedClip> {
    static constexpr const char* name = "clip name";
    static void Write(const NamedClip& v, nlohmann::json& j, RefWriter&) {
        j = !v.name.empty() || !v.clip ? v.name : v.clip->name;
    }
    static std::string Read(NamedClip& v, const nlohmann::json& j, const RefReader&) {
        if (!j.is_string()) return detail::Expected("a clip name", j);
        v.name = j.get<std::string>();
        v.clip.reset();
        return {};
    }
};

} // namespace tv
