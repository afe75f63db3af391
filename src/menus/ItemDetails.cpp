/*
 * Exposes the references of one list row under fixed names so that row template data can fill
 * them; it adds no behaviour of its own. DanceScrollList checks text and camera_ad before using
 * them, so its row template may omit either.
 */
#include "menus/ItemDetails.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(ItemDetails)

void ItemDetails::Reflect(TypeBuilder<ItemDetails>& b) {
    b.Field("text", &ItemDetails::text)
        .Field("image", &ItemDetails::image)
        .Field("background", &ItemDetails::background)
        .Field("button", &ItemDetails::button)
        .Field("place", &ItemDetails::place)
        .Field("placeText", &ItemDetails::placeText)
        .Field("clickedMap", &ItemDetails::clickedMap)
        .Field("time", &ItemDetails::time)
        .Field("timeImg", &ItemDetails::timeImg)
        .Field("camera_ad", &ItemDetails::camera_ad)
        .Field("leaders", &ItemDetails::leaders);
}

} // namespace tv
