#pragma once
#include "vehicle/VehicleParent.h"
#include "platform/core/Engine.h"
