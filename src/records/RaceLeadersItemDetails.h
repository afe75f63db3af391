#pragma once

#include "platform/core/Component.h"

namespace tv {

class Button;
class Image;
class Text;

/// The parts of one leaderboard row, set in the row template: the player's name, the time
/// text and the rank. The other parts are carried but not used.
class RaceLeadersItemDetails : public Component {
    TV_COMPONENT(RaceLeadersItemDetails, Component)
public:
    static void Reflect(TypeBuilder<RaceLeadersItemDetails>& b);

    Ref<Text> text;  ///< the player's name
    Ref<Image> image;
    Ref<Image> background;
    Ref<Button> button;
    Ref<Image> clickedMap;
    Ref<Text> time;  ///< the time text, "01:23:45"
    Ref<Text> place; ///< the rank, "1" for the fastest
    Ref<Image> timeImg;
    Ref<Image> camera_ad;
};

} // namespace tv
