#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/DrawMerger.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/desktop/DebugOverlay.h"
#include "platform/render/desktop/Frustum.h"
#include "platform/render/desktop/GlMesh.h"
#include "platform/render/desktop/GlProgram.h"
#include "platform/render/desktop/GlRenderTarget.h"
#include "platform/render/desktop/GlShadowMap.h"
#include "platform/render/desktop/GlTexture.h"
#include "platform/render/desktop/GpuPassTimer.h"
#include "platform/render/desktop/LitPrograms.h"
#include "platform/render/desktop/StaticBatcher.h"

namespace tv {

class Camera;
class DesktopWindow;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Texture;
struct RenderEnvironment;

/// The OpenGL renderer behind RenderPipeline: for each camera a shadow pass for the main
/// light, opaque solids front to back, opaque surfaces (grounds, patches) in scene order,
/// the sky behind them, then transparent meshes, into the render-scaled scene target;
/// after the last camera the target is scaled onto the window. When the target would be
/// the window's size without multisampling or HDR, the cameras draw straight into the
/// window and the copy is skipped. Draws outside the view, and shadow casters whose shadows
/// cannot reach it, are skipped; solids at rest are merged into static batches. The
/// window's owner calls BeginFrame before each engine frame and FinishFrame after it
/// (overlay, screenshot, swap).
class DesktopRenderer : public RenderPipeline {
public:
    /// Loads the shaders; null (and the reason in the log) when they do not build.
    static std::unique_ptr<DesktopRenderer> Create(DesktopWindow& window);
    ~DesktopRenderer() override;

    bool drawing() const override { return true; }
    bool RequestScreenshot(const std::string& path) override;
    /// Screenshots that could not be written so far (each was logged with its reason).
    int failedScreenshots() const { return failedScreenshots_; }

    void BeginFrame();
    void RenderCamera(Engine& engine, Component& camera) override;
    void EndRender(Engine& engine) override;
    /// Draws the debug overlay, writes a requested screenshot and shows the frame.
    void FinishFrame(Engine& engine);

    /// Draws over the finished scene, onto the window's framebuffer of `width` x `height`
    /// pixels; its time counts as the UI pass.
    using ScreenPass = std::function<void(Engine& engine, int width, int height)>;
    /// Adds a pass drawn after every camera, in the order added (the UI goes here, so it
    /// is drawn last and at the window's full resolution whatever the render scale).
    void AddScreenPass(ScreenPass pass) { screenPasses_.push_back(std::move(pass)); }

    /// The F3 overlay.
    bool overlayVisible = false;
    /// Times each pass by waiting for the GPU (exact on software renderers, slower).
    void SetSynchronousPassTiming(bool on) { timer_.synchronous = on; }

protected:
    void SettingsChanged() override;

private:
    explicit DesktopRenderer(DesktopWindow& window);

    Mesh particleMesh_;
    std::unique_ptr<GlMesh> particleGpu_;
    /// A soft round spot every particle is drawn with (smoke puffs, sparks, spray).
    std::shared_ptr<Texture> particleSprite_;
    struct DrawItem {
        Matrix4 model{1.f};
        glm::mat3 normalMatrix{1.f};
        GlMesh* gpu = nullptr;
        /// Index ranges drawn with materials[i]; empty = the whole list with the first.
        const std::vector<SubMesh>* subMeshes = nullptr;
        const std::vector<std::shared_ptr<Material>>* materials = nullptr;
        /// The renderer and its mesh; null for a static batch.
        const MeshRenderer* renderer = nullptr;
        const std::shared_ptr<Mesh>* source = nullptr;
        int layer = 0;
        bool castShadows = true;
        bool receiveShadows = true;
        /// Closed and not flat: drawn front to back before the surfaces, may be batched.
        bool solid = false;
        /// From the camera to the object's origin (orders transparent draws), metres.
        float distance = 0.f;
        /// The mesh's box in world space.
        Bounds bounds;
        /// From the camera to the nearest point of `bounds` (with farDistance, orders solids), metres.
        float nearDistance = 0.f;
        /// From the camera to the farthest corner of `bounds`, metres.
        float farDistance = 0.f;
    };
    /// What every lit program of one camera's pass is given; applied to a program the
    /// first time that pass uses it.
    struct PassUniforms {
        Matrix4 viewProjection{1.f};
        Matrix4 lightViewProjection{1.f};
        Vector3 toLight{0.f, 1.f, 0.f};
        Vector3 lightColor{0.f};
        Vector3 ambient{0.f};
        Vector3 cameraPosition{0.f};
        Vector2 shadowTexel{1.f};
        float shadowNormalOffset = 0.f;
        float shadowBias = 0.f;
        float shadowStrength = 0.f;
        Vector2 shadowFade{1e30f, 0.f};
        /// Shadows have faded out completely this far from the camera, metres.
        float shadowReach = 1e30f;
        Vector4 fogParams{0.f};
        Vector3 fogColor{0.f};
        float clampOutput = 1.f;
        /// Feature choices of the pass: shadow taps (0..2), fog mode (0 none, 1..3).
        int shadow = 0;
        int fog = 0;
    };
    template <class Source, class Gpu> struct CacheEntry {
        std::weak_ptr<Source> source;
        std::unique_ptr<Gpu> gpu;
        std::int64_t lastUsed = 0;
    };

    GlMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    /// Every active particle system's particles as quads facing the camera, blended.
    void DrawParticles(Engine& engine, const Camera& camera);
    const GlTexture& Upload(const std::shared_ptr<Texture>& texture);
    void Collect(Engine& engine, const Camera& camera, std::vector<DrawItem>& out);
    /// Replaces the renderers that are drawn as part of a static batch by the batches.
    void Batch(const Camera& camera, std::vector<DrawItem>& items);
    /// Adds the merged draws of the renderers Collect handed to merger_.
    void AddMerged(const Camera& camera, std::vector<DrawItem>& items);
    const Light* MainLight(Engine& engine) const;
    bool ShadowPass(const Camera& camera, const Light& light, const std::vector<DrawItem>& items, Matrix4& lightViewProj);
    void DrawSky(const Matrix4& viewProj, const RenderEnvironment& env, const Vector3& sunDirection, const Color& sun);
    void DrawItems(const std::vector<const DrawItem*>& items, bool shadowsValid);
    /// Switches to the lit program for `features`, giving it this pass's uniforms first if
    /// it has not had them yet; null when that program does not build.
    GlProgram* UseLit(const LitFeatures& features);
    /// Binds where this frame's cameras draw: the scene target or the window.
    void BindSceneTarget() const;
    /// Counts a submitted draw and flushes every flushEvery_ of them.
    void Submitted();
    /// Draws `count` indices from `first` and counts them.
    void DrawRange(const GlMesh& gpu, std::uint32_t first, std::uint32_t count);
    /// Draws a whole mesh: only its clusters that meet `view` when it has clusters.
    void DrawMesh(const GlMesh& gpu, const Matrix4& model, const Frustum& view);
    void CollectGarbage();
    std::vector<std::string> OverlayLines(Engine& engine) const;

    DesktopWindow& window_;
    LitPrograms lit_;
    std::unique_ptr<GlProgram> shadow_, sky_, blit_, post_;
    /// The post effects of this frame, chosen at its first camera.
    struct PostEffects {
        bool fxaa = false;
        float fxaaBlend = 0.f;
        float fxaaThreshold = 1.f;
        float bloom = 0.f;
        Vector2 blur{0.f, 0.f};
        Vector3 flare{0.f, 0.f, 0.f};
        bool any() const { return fxaa || bloom > 0.f || blur != Vector2(0.f) || flare.z > 0.f; }
    } postEffects_;
    void ChoosePostEffects(Engine& engine, const Camera& camera);
    /// The first camera's forward axis at the last frame, for motion blur.
    Vector3 lastForward_{0.f, 0.f, 0.f};
    /// Fences of the frames handed to the GPU, oldest first; at most maxQueuedFrames wait.
    std::vector<void*> fences_;
    GlRenderTarget target_;
    GlShadowMap shadowMap_;
    GlTexture white_;
    GpuPassTimer timer_;
    DebugOverlay overlay_;
    unsigned int emptyVao_ = 0;
    std::unordered_map<const Mesh*, CacheEntry<Mesh, GlMesh>> meshes_;
    std::unordered_map<const Texture*, CacheEntry<Texture, GlTexture>> textures_;
    std::unordered_set<std::string> reported_;
    std::vector<ScreenPass> screenPasses_;
    std::string pendingScreenshot_;
    int failedScreenshots_ = 0;
    std::int64_t frame_ = 0;
    bool cameraDrawn_ = false;
    /// This frame's cameras draw straight into the window (no scene target, no copy).
    bool direct_ = false;
    /// The window's framebuffer has a depth buffer to draw into directly.
    bool windowHasDepth_ = false;
    std::vector<DrawItem> items_;
    StaticBatcher batcher_;
    DrawMerger merger_;
    /// The current camera's view volume.
    Frustum viewFrustum_;
    std::vector<SubMesh> ranges_;
    PassUniforms pass_;
    /// Counts camera passes; a lit program whose entry differs still needs pass_.
    std::int64_t passSerial_ = 0;
    std::array<std::int64_t, LitFeatures::kCount> programPass_{};
    GlProgram* currentLit_ = nullptr;
    /// Draws between glFlush calls (0 = never: the driver decides).
    int flushEvery_ = 0;
    int sinceFlush_ = 0;
    /// Scene-target size over screen size this frame (render scale times dynamic resolution).
    Vector2 frameScale_{1.f, 1.f};
    float shadowTexelWorld_ = 0.f;  // metres per shadow-map texel of the last shadow pass
    int drawCalls_ = 0;
    std::int64_t triangles_ = 0;
};

} // namespace tv
