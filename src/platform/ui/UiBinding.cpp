/*
 * Registers a binding's fields for reflection and converts its argument between the variant and
 * JSON, where the JSON type alone picks the alternative to store.
 */
#include "platform/ui/UiBinding.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

template <> struct FieldCodec<BindingArgument> {
    static constexpr const char* name = "argument";
    static void Write(const BindingArgument& a, nlohmann::json& j, RefWriter&) {
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // The empty argument is written as null, which Read turns back into the empty one.
                if constexpr (std::is_same_v<V, std::monostate>) j = nullptr;
                else if constexpr (std::is_same_v<V, Vector2>) j = {v.x, v.y};
                else j = v;
            },
            a.value);
    }
    static std::string Read(BindingArgument& a, const nlohmann::json& j, const RefReader&) {
        // Integers are tested before is_number, which accepts them as well: 3 is read as an int,
        // 3.0 as a float. JSON of another shape leaves the argument unchanged and returns the
        // error text; an empty result means success.
        if (j.is_null()) a.value = std::monostate{};
        else if (j.is_boolean()) a.value = j.get<bool>();
        else if (j.is_number_integer()) a.value = j.get<int>();
        else if (j.is_number()) a.value = j.get<float>();
        else if (j.is_string()) a.value = j.get<std::string>();
        else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
            a.value = Vector2(j[0].get<float>(), j[1].get<float>());
        else return detail::Expected("null, a boolean, a number, a string or [x, y]", j);
        return {};
    }
};

void UiBinding::Reflect(TypeBuilder<UiBinding>& b) {
    b.Field("target", &UiBinding::target).Field("method", &UiBinding::method).Field("argument", &UiBinding::argument);
}

} // namespace tv
