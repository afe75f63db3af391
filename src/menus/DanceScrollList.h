#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class ObjectTemplate;
class RectTransform;
class Transform;

/// The garage's dance picker: a horizontal row of numbered dances; picking one stores it
/// ("danceDeffault") and plays that dance's preview. The last two rows carry the advert
/// badge and can still be picked. A stored index outside the list picks row 0 (logged).
class DanceScrollList : public Component {
    TV_COMPONENT(DanceScrollList, Component)
public:
    static void Reflect(TypeBuilder<DanceScrollList>& b);

    using DanceTemplate = std::shared_ptr<const ObjectTemplate>;

    /// Parent of the rows; a picked dance's preview starts where it stands.
    Ref<GameObject> SpawnPoint;
    /// Row template (carries ItemDetails); kept inactive in the scene.
    Ref<GameObject> item;
    Ref<RectTransform> content;
    /// Number of rows, >= 0.
    int numberOfItems = 3;
    /// Dance templates by dance index; each removes its own instance when it ends.
    std::vector<DanceTemplate> itemsCars;
    int ps = 0;

    void setDance(int position);
    void deleteAll(int position);

    void Start() override;

private:
    void BuildRows(int selected);
};

} // namespace tv
