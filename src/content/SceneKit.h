#pragma once

#include <memory>
#include <string>

#include "platform/core/MathTypes.h"

namespace tv {

class AppSettings;

class Engine;
class GameObject;
class Mesh;
class Text;
class Texture;
class Transform;

/// Small building blocks shared by the scene builders.
class SceneKit {
public:
    /// Gives `go` a mesh and a material of `color`.
    static void AddMesh(GameObject& go, Mesh mesh, const Color& color, bool castShadows = true);
    /// A static box: mesh and box collider of `size` (metres), centred at `position`.
    static GameObject& StaticBox(Engine& engine, const std::string& name, const Vector3& position,
                                 const Vector3& size, const Color& color, const Quaternion& rotation = kQuatIdentity,
                                 Transform* parent = nullptr);
    /// The scene-wide tables every driving scene starts with, on "Scene Manager": wheel-cast
    /// and ground layer masks, the step timing, and the ground surfaces (row 0 road, 1 mud,
    /// 2 grass).
    static GameObject& DrivingManagers(Engine& engine);
    /// The scene's tyre tracks: the object "Skid" at the origin with its marks and their
    /// material (made by DrivingManagers).
    static GameObject& SkidMarks(Engine& engine);
    /// The mud-on-the-lens overlay on a canvas behind the HUD's, with its animator, handed
    /// with the HUD's speed text (found on `hudCanvas`) to the scene's skid marks.
    static void MudLens(Engine& engine, GameObject& hudCanvas);
    /// A breakable stack of three crates (1 m cubes, 20 kg each) standing on the ground at
    /// `base`, asleep until something hits it.
    static GameObject& CrateStack(Engine& engine, const std::string& name, const Vector3& base);
    /// The marks' texture: road marks in its left half, mud marks in its right half.
    static std::shared_ptr<Texture> MarkTexture();
    /// A directional light "Sun" and a "Main Camera" tagged "MainCamera".
    static GameObject& SunAndCamera(Engine& engine, const Vector3& cameraPosition, const Vector3& lookAt);
    /// A screen-space canvas object named "Canvas" that never shrinks below its 1920 x 1080
    /// reference in either direction (ScreenMatchMode::Expand).
    static GameObject& Canvas(Engine& engine);
    /// The parts the graphics settings switch, handed to the scene's shell: the "Sun"'s light,
    /// a post-processing volume (bloom, which the settings keep off), a motion-blur feature
    /// and the lens flare.
    static void GraphicsParts(Engine& engine, AppSettings& shell);
    /// A text on the canvas, anchored at `anchor` (0..1 of the screen), `position` from it
    /// and `size`, in reference pixels.
    static Text& Label(Engine& engine, GameObject& canvas, const std::string& name, const Vector2& anchor,
                       const Vector2& size, float fontSize, const Vector2& position = Vector2(0.f));
    /// The texts of the race start the cars write: "Countdown" over the middle of the screen
    /// and "TimeCharging", the nitro's charge countdown, over the nitro panel at the bottom
    /// right (the race screen's nitro panel and heat gauge stand there).
    static void CountdownTexts(Engine& engine, GameObject& canvas);
};

} // namespace tv
