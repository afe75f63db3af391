#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Image;

/// The garage's CAR / PAINT tabs: the car list, or the paint list of the chosen car.
class MenuScrollChanger : public Component {
    TV_COMPONENT(MenuScrollChanger, Component)
public:
    static void Reflect(TypeBuilder<MenuScrollChanger>& b);

    Ref<GameObject> car_choosing_scroll;
    /// One paint list per car, by car index.
    std::vector<Ref<GameObject>> paint_scrolls;
    /// Car index whose paint list is shown.
    int position = 0;
    /// Tab icon sprites: [0] normal, [1] selected.
    std::vector<std::string> images_car, images_paint;
    /// The tabs' icon images.
    Ref<Image> car;
    Ref<Image> paint;

    void setCarChoosing();
    void setCarPaint();

private:
    static void SetSprite(Image* image, const std::vector<std::string>& sprites, std::size_t which);
};

} // namespace tv
