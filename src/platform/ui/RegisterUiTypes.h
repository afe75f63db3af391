#pragma once

namespace tv {

class TypeRegistry;

/// Registers every UI component type by name for scene and template loaders: Canvas,
/// RectTransform, Text, Image, RawImage, Button, Slider, Toggle, InputField, ScrollList,
/// EventSystem, Toast.
void RegisterUiTypes(TypeRegistry& registry);

} // namespace tv
