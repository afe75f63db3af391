/*
 * Registers the text's data fields and its SetText operation by name, for loading and for calls
 * from bindings.
 */
#include "platform/ui/Text.h"

#include "platform/core/ReflectionBuilder.h"

namespace tv {

TV_DEFINE_COMPONENT(Text)

void Text::Reflect(TypeBuilder<Text>& b) {
    b.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Method("SetText", &Text::SetText);
}

} // namespace tv
