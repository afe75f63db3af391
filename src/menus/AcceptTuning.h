#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

class Transform;

/// On every car template: shows one paint variant (the children of "Body", exactly one
/// active). The player's and the garage car show the stored paint; AI cars (`iaAI`) a
/// random one, drawn from the effects random stream so the race itself does not change.
class AcceptTuning : public Component {
    TV_COMPONENT(AcceptTuning, Component)
public:
    static void Reflect(TypeBuilder<AcceptTuning>& b);

    /// Car index, set by the car picker on the garage car (0 TrophyTruck, 1 Teshka).
    int carPositionInList = 0;
    /// Index of the paint variant shown, 0..variants - 1.
    int position = 0;
    /// The paint variants (children of "Body").
    std::vector<Ref<GameObject>> itemsCars;
    /// The car's own object and its "Body" child.
    Ref<GameObject> player;
    Ref<GameObject> bodyParent;
    /// Default paint value: the "skinDeffault" value in decimal and "0".
    std::vector<std::string> deffaultCarArray;
    /// [car index, paint index] as decimal texts.
    std::vector<std::string> carAndPaintArray;
    /// An AI car: shows a random variant.
    bool iaAI = false;

    /// Show variant `colorPos` and re-read the stored paint value.
    void setColor(int colorPos);
    /// Show the variant named by carAndPaintArray[1] (a random one on AI cars).
    void setCarColor();

    void Start() override;

private:
    void ReadStored();
    /// Refills itemsCars from the car's "Body"; false (logged) when it has none.
    bool Collect();
    void ShowOnly(int variant);
};

} // namespace tv
