#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class MenuCamera;
class RectTransform;
class Transform;

/// The garage's paint picker for the chosen car: one row per paint variant; picking one
/// stores "<car> <paint>" under the car's paint key, shows that variant on the garage car
/// and highlights its row. The list starts from the stored paint without writing it; a
/// stored paint that is no number starts it on row 0 (logged).
class CarColorScrollList : public Component {
    TV_COMPONENT(CarColorScrollList, Component)
public:
    static void Reflect(TypeBuilder<CarColorScrollList>& b);

    /// The garage car (tagged "Igrok") and its "Body" child.
    Ref<GameObject> player;
    Ref<GameObject> bodyParent;
    /// Not used by this list.
    Ref<GameObject> SpawnPointCar;
    /// Parent of the rows.
    Ref<GameObject> SpawnPoint;
    /// Row template (carries ItemDetails); kept inactive in the scene.
    Ref<GameObject> item;
    /// The scroll content, resized to fit the rows.
    Ref<RectTransform> content;
    /// Number of rows, >= 0.
    int numberOfItems = 3;
    std::vector<std::string> itemNames, itemImages, itemImagesClicked;
    /// Index of the row being built.
    int ps = 0;
    /// The garage car's paint variants, refilled on every pick.
    std::vector<Ref<GameObject>> itemsCars;
    /// Not used by this list.
    Ref<MenuCamera> cam;
    Ref<GameObject> currentCar;
    /// The default paint value's fields: the "skinDeffault" value in decimal and "0".
    std::vector<std::string> deffaultCarArray;
    /// The stored paint value's two fields.
    std::vector<std::string> carAndPaintArray;

    /// Select paint `position`: store it, rebuild the rows, show the variant.
    void setSkin(int position);
    /// Destroy the rows, then select `position` (the row buttons call it).
    void deleteAll(int position);
    /// Leave the garage for the free-ride world through the loading scene.
    void toGame();

    void Start() override;

private:
    void Show(int position, bool store);
    void BuildRows(int selected);
};

} // namespace tv
