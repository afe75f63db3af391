/*
 * Passes each concrete UI component type to the given registry, one call per type. Graphic and
 * Selectable, whose constructors are protected, serve as bases and are not registered themselves.
 */
#include "platform/ui/RegisterUiTypes.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toast.h"
#include "platform/ui/Toggle.h"

namespace tv {

// A new UI component needs its own line here, and its include above, before loaders can find it by
// name.
void RegisterUiTypes(TypeRegistry& registry) {
    registry.Register<Canvas>();
    registry.Register<RectTransform>();
    registry.Register<Text>();
    registry.Register<Image>();
    registry.Register<RawImage>();
    registry.Register<Button>();
    registry.Register<Slider>();
    registry.Register<Toggle>();
    registry.Register<InputField>();
    registry.Register<ScrollList>();
    registry.Register<EventSystem>();
    registry.Register<Toast>();
}

} // namespace tv
