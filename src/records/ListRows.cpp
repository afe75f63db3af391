/*
 * Remembers the rows it instantiates, so that Clear can destroy exactly those and leave the
 * template and other children of the parent alone.
 */
#include "records/ListRows.h"

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace tv {

void ListRows::Clear(Engine& engine) {
    for (Ref<GameObject>& row : rows_) {
        // A row destroyed elsewhere since the last build yields null here and is skipped.
        if (GameObject* old = row.get()) engine.Destroy(*old);
    }
    rows_.clear();
}

GameObject& ListRows::Add(Engine& engine, GameObject& item, Transform& spawn, int index, const Vector3& local) {
    GameObject& row = engine.Instantiate(item, spawn.position(), spawn.rotation(), &spawn);
    row.name = "Row " + std::to_string(index);
    row.transform().SetLocalPosition(local);
    if (auto rect = row.GetComponent<RectTransform>()) rect->anchoredPosition = Vector2(local.x, local.y);
    row.SetActive(true);
    rows_.emplace_back(&row);
    return row;
}

} // namespace tv
