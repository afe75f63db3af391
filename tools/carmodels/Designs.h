#pragma once

#include <string>
#include <vector>

#include "ModelScene.h"

namespace tv::carmodels {

/// A car the generator makes: its file name (under assets/cars/models/) and its model.
struct Design {
    std::string file;
    ModelScene scene;
};

/// Every shipped car model, in a fixed order.
std::vector<Design> AllDesigns();

ModelScene Teshka();
ModelScene TrophyTruck();

} // namespace tv::carmodels
