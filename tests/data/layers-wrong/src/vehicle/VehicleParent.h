#pragma once
#include "shell/AppSettings.h"
