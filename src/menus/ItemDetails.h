#pragma once

#include "platform/core/Component.h"

namespace tv {

class Button;
class Image;
class Text;

/// The parts of one list row, set in the row template. The garage pickers use `text`,
/// `image`, `background`, `button` and `camera_ad`; the race list uses the others too.
class ItemDetails : public Component {
    TV_COMPONENT(ItemDetails, Component)
public:
    static void Reflect(TypeBuilder<ItemDetails>& b);

    Ref<Text> text;
    Ref<Image> image;
    Ref<Image> background;
    Ref<Button> button;
    Ref<Image> place;
    Ref<Text> placeText;
    Ref<Image> clickedMap;
    Ref<Text> time;
    Ref<Image> timeImg;
    /// Badge on rows that need an advert; it does not block picking.
    Ref<Image> camera_ad;
    Ref<Button> leaders;
};

} // namespace tv
