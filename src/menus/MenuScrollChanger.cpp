/*
 * Switches the garage between the list of cars and the paint list of one car, with the tab icons
 * swapped to match. Both handlers set the two icons and then the lists, so either can be called
 * from any state.
 */
#include "menus/MenuScrollChanger.h"

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "shell/PrefKeys.h"

namespace tv {

TV_DEFINE_COMPONENT(MenuScrollChanger)

void MenuScrollChanger::Reflect(TypeBuilder<MenuScrollChanger>& b) {
    b.Field("car_choosing_scroll", &MenuScrollChanger::car_choosing_scroll)
        .Field("paint_scrolls", &MenuScrollChanger::paint_scrolls)
        .Field("position", &MenuScrollChanger::position)
        .Field("images_car", &MenuScrollChanger::images_car)
        .Field("images_paint", &MenuScrollChanger::images_paint)
        .Field("car", &MenuScrollChanger::car)
        .Field("paint", &MenuScrollChanger::paint)
        .Method("setCarChoosing", &MenuScrollChanger::setCarChoosing)
        .Method("setCarPaint", &MenuScrollChanger::setCarPaint);
}

void MenuScrollChanger::SetSprite(Image* image, const std::vector<std::string>& sprites, std::size_t which) {
    // A tab without an image, or with too few sprites, keeps its icon.
    if (image && which < sprites.size()) image->sprite = sprites[which];
}

void MenuScrollChanger::setCarChoosing() {
    SetSprite(car.get(), images_car, 1);
    SetSprite(paint.get(), images_paint, 0);
    if (GameObject* list = car_choosing_scroll.get()) list->SetActive(true);
    for (const auto& p : paint_scrolls)
        if (GameObject* go = p.get()) go->SetActive(false);
}

void MenuScrollChanger::setCarPaint() {
    // Read on each call, so the paint list follows the car picked since the last one.
    position = engine().prefs().GetInt(prefkeys::kPlayerCar, prefkeys::kPlayerCarDefault);
    SetSprite(car.get(), images_car, 0);
    SetSprite(paint.get(), images_paint, 1);
    if (GameObject* list = car_choosing_scroll.get()) list->SetActive(false);
    // A stored car of 2 shows list 2 and hides the rest; an index with no list hides them all.
    for (std::size_t i = 0; i < paint_scrolls.size(); ++i)
        if (GameObject* go = paint_scrolls[i].get()) go->SetActive(static_cast<int>(i) == position);
}

} // namespace tv
