#pragma once

#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

class AudioListener;
class Engine;
class GameObject;
class Transform;

/// The small props and effects the driving scenes dress up with: breakable cone stacks, the
/// race's intro card, the frame counter, drifting clouds and fountain spray.
class WorldProps {
public:
    /// Three stacks of nested traffic cones (6 kg each) side by side on the ground at `base`,
    /// turned `heading` degrees about +Y, asleep until something hits the first one.
    static GameObject& ConeStack(Engine& engine, const std::string& name, const Vector3& base, float heading,
                                 Transform* parent = nullptr);
    /// A title card over the start on its own canvas, with a chequered banner scrolling along
    /// its foot: after 3.5 s of game time it hands the screen to `gameCanvas` (and the sound to
    /// `listener`) and removes itself.
    static GameObject& IntroCard(Engine& engine, const std::string& title, GameObject& gameCanvas,
                                 AudioListener* listener);
    /// "FPS: n" at the top edge of `canvas`, the frames of the last second of game time.
    static void FrameCounter(Engine& engine, GameObject& canvas);
    /// `count` flat clouds high over `centre`, drifting slowly north (+Z).
    static void Clouds(Engine& engine, const Vector3& centre, int count);
    /// Water thrown up from a fountain's middle at `top` (its emission held by a Particle).
    static GameObject& FountainSpray(Engine& engine, Transform& parent, const Vector3& top);
};

} // namespace tv
