#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "vehicle/MarkSection.h"

namespace tv {

class Animator;
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Text;

/// The scene's tyre tracks: one ring of mark sections in one dynamic mesh on the object
/// "Skid" (which must sit at the origin). The oldest sections are reused once the ring is
/// full. It also covers the camera's lens with mud while a wheel is in mud at speed.
class Skidmarks : public Component {
    TV_COMPONENT(Skidmarks, Component)
public:
    static void Reflect(TypeBuilder<Skidmarks>& b);

    static constexpr int MAX_MARKS = 2560;
    /// Metres across a mark.
    static constexpr float MARK_WIDTH = 0.37f;
    /// Metres a mark floats above the ground.
    static constexpr float GROUND_OFFSET = 0.01f;
    /// Metres between sections at least.
    static constexpr float MIN_DISTANCE = 0.23f;
    static constexpr float MIN_SQR_DISTANCE = MIN_DISTANCE * MIN_DISTANCE;

    /// Mark material: road marks in u 0..0.5 of its texture, mud marks in u 0.5..1.
    std::shared_ptr<Material> skidmarksMaterial;
    /// Some wheel is in mud (the last wheel's report of the frame).
    bool Mud = false;
    /// The first lens change does not wait for a running fade.
    bool firstTimeAnimation = true;
    /// The HUD's speed text (a whole number).
    Ref<Text> speed;
    /// Animator of the lens overlay, with states "MudLensFadeIn" and "MudLensFadeOut".
    Ref<Animator> mudAnimator;
    /// The lens is covered.
    bool animaAlreadyPlayed = false;
    /// Next ring slot, 0..MAX_MARKS-1.
    int markIndex = 0;
    /// May marks be laid (the wheels write it each step; the last one wins).
    bool draw = true;
    /// Mark colour; its alpha carries the opacity.
    Color32 black{0, 0, 0, 255};
    /// Arrays changed since the last upload.
    bool meshUpdated = false;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    /// Lays a section at `pos` joined to the slot `lastIndex` (-1: a new trail) and returns
    /// its slot, or `lastIndex` when too close to it, or -1 when nothing may be drawn.
    /// Opacity 0..1 (above 1 counts as 1, below 0 draws nothing).
    int AddSkidMark(const Vector3& pos, const Vector3& normal, float opacity, int lastIndex, bool isSpeedy);
    int AddSkidMark(const Vector3& pos, const Vector3& normal, Color32 colour, int lastIndex, bool isSpeedy);

    /// Sections laid since creation (counting on past the ring's size).
    long long sectionsLaid() const { return laid_; }
    const MarkSection& section(int slot) const { return skidmarks_[static_cast<std::size_t>(slot)]; }
    const std::shared_ptr<Mesh>& marksMesh() const { return marksMesh_; }
    /// The whole number on the speed text, 0 when it holds anything else.
    static int SpeedShown(const std::string& text);

private:
    void UpdateSkidmarksMesh(int slot);
    void UpdateLens();
    bool LensReady() const;

    std::vector<MarkSection> skidmarks_;
    std::shared_ptr<Mesh> marksMesh_;
    Ref<MeshFilter> mf_;
    Ref<MeshRenderer> mr_;
    long long laid_ = 0;
};

} // namespace tv
