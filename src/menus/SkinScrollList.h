#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class MenuCamera;
class ObjectTemplate;
class RectTransform;
class Transform;

/// The garage's car picker: one row per car; picking one stores it ("PlayerCar" and
/// "skinDeffault"), puts that car on the garage's stand and highlights its row. The list
/// starts from the stored choice; a stored index outside the list picks row 0 (logged).
class SkinScrollList : public Component {
    TV_COMPONENT(SkinScrollList, Component)
public:
    static void Reflect(TypeBuilder<SkinScrollList>& b);

    using CarTemplate = std::shared_ptr<const ObjectTemplate>;

    /// The garage car shown now, and its "Body" child.
    Ref<GameObject> player;
    Ref<GameObject> bodyParent;
    /// Not used by this list.
    std::vector<std::string> deffaultCarArray, carAndPaintArray;
    /// Where the garage car stands.
    Ref<GameObject> SpawnPointCar;
    /// Parent of the rows.
    Ref<GameObject> SpawnPoint;
    /// Row template (carries ItemDetails); kept inactive in the scene.
    Ref<GameObject> item;
    /// The scroll content, resized to fit the rows.
    Ref<RectTransform> content;
    /// Number of rows, >= 0.
    int numberOfItems = 3;
    /// Row captions, sprites of unselected and selected rows, by row.
    std::vector<std::string> itemNames, itemImages, itemImagesClicked;
    /// Index of the row being built.
    int ps = 0;
    /// Car templates by car index.
    std::vector<CarTemplate> itemsCars;
    /// Not used by this list.
    Ref<MenuCamera> cam;
    /// The garage car instance, destroyed before another is shown.
    Ref<GameObject> currentCar;

    /// Select car `position` and rebuild the rows.
    void setSkin(int position);
    /// Destroy the rows, then select `position` (the row buttons call it).
    void deleteAll(int position);
    /// Leave the garage for the car-choosing scene through the loading scene.
    void toGame();

    void Start() override;

private:
    void BuildRows(int selected);
};

} // namespace tv
