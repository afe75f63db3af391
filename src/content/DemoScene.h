#pragma once

namespace tv {

class Engine;

/// A small scene that shows the desktop platform at work until the game's scenes exist:
/// lit, shadowed boxes on a ground (one red, one spinning, one falling onto the others),
/// and a UI panel with a title, a button that beeps and raises a toast, a volume slider
/// with its value as text and as a radial gauge.
class DemoScene {
public:
    static constexpr int kBuildIndex = 6;
    static constexpr const char* kName = "Demo";

    /// Builds the scene. The button's sound is the AudioClipBank's "beep_countdown" clip,
    /// or a beep made on the spot when the engine has no bank.
    static void Build(Engine& engine);
};

} // namespace tv
