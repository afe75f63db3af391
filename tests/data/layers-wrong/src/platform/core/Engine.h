#pragma once
#include "platform/prefs/PreferenceStore.h"
