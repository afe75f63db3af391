#pragma once

#include <string>
#include <vector>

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

    /// What a vertical list (the car and the paint lists) shows: `count` rows at
    /// (x, 150 - 250 i, z) from the spawn point, captions and sprites by row.
    struct Column {
        GameObject* spawnPoint = nullptr;
        GameObject* item = nullptr;
        RectTransform* content = nullptr;
        int count = 0;
        const std::vector<std::string>* names = nullptr;
        const std::vector<std::string>* images = nullptr;
        const std::vector<std::string>* imagesClicked = nullptr;
    };
    /// Builds the column's rows with row `selected` highlighted; `index` walks the rows (the
    /// picker's public row counter). Logged by `who` and nothing built when the spawn point or
    /// the row template is missing.
    static void BuildColumn(Component& picker, const Column& column, int selected, int& index, const char* who);
};

} // namespace tv
