#pragma once
#include "race/RankManager.h"
#include "vehicle/VehicleParent.h"
