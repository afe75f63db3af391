#pragma once
#include "controls/MobileInputGet.h"
#include "shell/AppSettings.h"
