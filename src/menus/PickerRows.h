#pragma once

#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

class Component;
class GameObject;
class ItemDetails;
class RectTransform;
class Transform;

/// What the garage pickers share: rows made from a row template under the list's spawn
/// point, the selection look, and the clean-up before a rebuild.
class PickerRows {
public:
    /// One row: a new instance of `item` attached to `spawnPoint` at `localPosition` with
    /// no local rotation, named "Row <index>", its button calling `picker`.deleteAll(index).
    /// Null (logged by `who`) when the template has no ItemDetails.
    static ItemDetails* Add(Component& picker, GameObject& item, Transform& spawnPoint, int index,
                            const Vector3& localPosition, const char* who);
    /// Selected: background opaque white, text opaque black; otherwise the reverse.
    static void Highlight(ItemDetails& row, bool selected);
    /// Every child of `spawnPoint` is destroyed (at the end of the frame).
    static void Clear(Transform& spawnPoint);
    /// The scroll content's size in reference pixels.
    static void Resize(RectTransform* content, const Vector2& size);
};

} // namespace tv
