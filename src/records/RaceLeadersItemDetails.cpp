/*
 * Holds no behaviour: it registers the part references of a leaderboard row by name for
 * reflection, and the list that copies the row template fills in the texts.
 */
#include "records/RaceLeadersItemDetails.h"

#include "platform/core/ReflectionBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tv {

TV_DEFINE_COMPONENT(RaceLeadersItemDetails)

void RaceLeadersItemDetails::Reflect(TypeBuilder<RaceLeadersItemDetails>& b) {
    // A part may be left unset; setSkin checks each one before writing to it.
    b.Field("text", &RaceLeadersItemDetails::text)
        .Field("image", &RaceLeadersItemDetails::image)
        .Field("background", &RaceLeadersItemDetails::background)
        .Field("button", &RaceLeadersItemDetails::button)
        .Field("clickedMap", &RaceLeadersItemDetails::clickedMap)
        .Field("time", &RaceLeadersItemDetails::time)
        .Field("place", &RaceLeadersItemDetails::place)
        .Field("timeImg", &RaceLeadersItemDetails::timeImg)
        .Field("camera_ad", &RaceLeadersItemDetails::camera_ad);
}

} // namespace tv
