#pragma once

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tv::uitest {

/// A canvas on a screen of the given size, and a helper to add placed elements under it.
struct UiScene {
    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    explicit UiScene(Vector2 screen = {1920.f, 1080.f}) {
        canvasObject = &engine.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = &canvasObject->AddComponent<Canvas>();
        canvas->SetScreenSize(screen);
    }

    /// An element anchored at the parent's lower-left corner, placed by its lower-left
    /// corner at `position` with `size` (reference pixels).
    GameObject& Element(const char* name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
        GameObject& go = engine.CreateGameObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.f, 0.f};
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        return go;
    }
};

} // namespace tv::uitest
