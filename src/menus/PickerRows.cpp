/*
 * Builds, marks and removes the rows of the garage pickers. BuildColumn sizes the scroll content,
 * then for each row calls Add, fills in the caption and sprite and calls Highlight. A click on a
 * row calls the picker's deleteAll with the row's index, and the picker has to Clear the old rows
 * before it builds again, since building only adds rows.
 */
#include "menus/PickerRows.h"

#include <vector>

#include "menus/ItemDetails.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tv {

ItemDetails* PickerRows::Add(Component& picker, GameObject& item, Transform& spawnPoint, int index,
                             const Vector3& localPosition, const char* who) {
    Engine& engine = picker.engine();
    GameObject& row = engine.Instantiate(item, spawnPoint.position(), spawnPoint.rotation(), &spawnPoint);
    row.name = "Row " + std::to_string(index);
    row.transform().SetLocalPosition(localPosition);
    row.transform().SetLocalRotation(kQuatIdentity);
    // The UI places by anchored position; it follows the same local placement.
    if (auto rect = row.GetComponent<RectTransform>()) rect->anchoredPosition = Vector2(localPosition.x, localPosition.y);
    row.SetActive(true);
    ItemDetails* details = row.GetComponent<ItemDetails>().get();
    if (!details) {
        Log::error(std::string(who) + ": the row template '" + item.name + "' has no ItemDetails");
        return nullptr;
    }
    // Bound by name, so the picker needs a deleteAll method; the index is fixed here, so each row
    // passes its own.
    if (Button* button = details->button.get()) button->onClick.AddBinding(picker, "deleteAll", BindingArgument(MethodArg(index)));
    return details;
}

void PickerRows::Highlight(ItemDetails& row, bool selected) {
    const Color white{1.f, 1.f, 1.f, 1.f};
    const Color black{0.f, 0.f, 0.f, 1.f};
    if (Image* background = row.background.get()) background->color = selected ? white : black;
    if (Text* text = row.text.get()) text->color = selected ? black : white;
}

void PickerRows::Clear(Transform& spawnPoint) {
    std::vector<GameObject*> rows;
    // Gathered first, so that destroying a row cannot disturb the walk over the child indices.
    for (int i = 0; i < spawnPoint.childCount(); ++i) rows.push_back(&spawnPoint.GetChild(i)->gameObject());
    for (GameObject* row : rows) spawnPoint.gameObject().engine().Destroy(*row);
}

void PickerRows::Resize(RectTransform* content, const Vector2& size) {
    if (content) content->sizeDelta = size;
}

void PickerRows::BuildColumn(Component& picker, const Column& column, int selected, int& index, const char* who) {
    Transform* parent = column.spawnPoint ? &column.spawnPoint->transform() : nullptr;
    if (!parent || !column.item) {
        Log::error(std::string(who) + " on '" + picker.gameObject().name + "': SpawnPoint or item is not set; no rows");
        return;
    }
    // Rows are 250 apart with 50 to spare: three rows give a height of 800.
    Resize(column.content, Vector2(0.f, 250.f * static_cast<float>(column.count) + 50.f));
    const Vector3 origin = parent->localPosition();
    static const std::vector<std::string> kNone;
    const auto& names = column.names ? *column.names : kNone;
    // index is the caller's own counter, so it shows the row being built and ends at count when no
    // row fails.
    for (index = 0; index < column.count; ++index) {
        // Rows go downwards: 0, 1 and 2 stand at y 150, -100 and -350.
        ItemDetails* details = Add(picker, *column.item, *parent, index,
                                   Vector3(origin.x, 150.f - 250.f * static_cast<float>(index), origin.z), who);
        if (!details) return;
        const bool chosen = index == selected;
        if (Text* t = details->text.get(); t && index < static_cast<int>(names.size())) t->text = names[index];
        const auto* sprites = chosen ? column.imagesClicked : column.images;
        // A row beyond the end of the sprite list keeps the template's sprite.
        if (Image* img = details->image.get(); img && sprites && index < static_cast<int>(sprites->size()))
            img->sprite = (*sprites)[index];
        Highlight(*details, chosen);
    }
}

} // namespace tv
