/*
 * Adds each menu and garage component type to the registry it is given, one call per type. A new
 * component for these pages needs its header and its own call here, or loaders that look types up
 * by name will not find it.
 */
#include "menus/RegisterMenusTypes.h"

#include "menus/AcceptTuning.h"
#include "menus/CarColorScrollList.h"
#include "menus/CarMenu.h"
#include "menus/DancePreview.h"
#include "menus/DanceScrollList.h"
#include "menus/ItemDetails.h"
#include "menus/KeyButton.h"
#include "menus/MenuCanvasChanger.h"
#include "menus/MenuScrollChanger.h"
#include "menus/SkinScrollList.h"
#include "menus/TopButtons.h"
#include "platform/core/Reflection.h"

namespace tv {

void RegisterMenusTypes(TypeRegistry& registry) {
    registry.Register<AcceptTuning>();
    registry.Register<CarColorScrollList>();
    registry.Register<CarMenu>();
    registry.Register<DancePreview>();
    registry.Register<DanceScrollList>();
    registry.Register<ItemDetails>();
    registry.Register<KeyButton>();
    registry.Register<MenuCanvasChanger>();
    registry.Register<MenuScrollChanger>();
    registry.Register<SkinScrollList>();
    registry.Register<TopButtons>();
}

} // namespace tv
