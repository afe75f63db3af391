#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/RenderPipeline.h"
#include "platform/render/desktop/DebugOverlay.h"
#include "platform/render/desktop/GlMesh.h"
#include "platform/render/desktop/GlProgram.h"
#include "platform/render/desktop/GlRenderTarget.h"
#include "platform/render/desktop/GlShadowMap.h"
#include "platform/render/desktop/GlTexture.h"
#include "platform/render/desktop/GpuPassTimer.h"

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
/// light, the sky, opaque then transparent meshes into the render-scaled scene target;
/// after the last camera the target is scaled onto the window. The window's owner calls
/// BeginFrame before each engine frame and FinishFrame after it (overlay, screenshot, swap).
class DesktopRenderer : public RenderPipeline {
public:
    /// Loads the shaders; null (and the reason in the log) when they do not build.
    static std::unique_ptr<DesktopRenderer> Create(DesktopWindow& window);
    ~DesktopRenderer() override;

    bool drawing() const override { return true; }
    bool RequestScreenshot(const std::string& path) override;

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
    struct DrawItem {
        Matrix4 model;
        glm::mat3 normalMatrix;
        GlMesh* gpu;
        const Mesh* mesh;
        const MeshRenderer* renderer;
        float distance;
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
    const Light* MainLight(Engine& engine) const;
    bool ShadowPass(const Camera& camera, const Light& light, const std::vector<DrawItem>& items, Matrix4& lightViewProj);
    void DrawSky(const Matrix4& viewProj, const RenderEnvironment& env, const Vector3& sunDirection, const Color& sun);
    void DrawItems(const std::vector<const DrawItem*>& items, bool shadowsValid);
    void CollectGarbage();
    std::vector<std::string> OverlayLines(Engine& engine) const;

    DesktopWindow& window_;
    std::unique_ptr<GlProgram> lit_, shadow_, sky_, blit_;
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
    std::int64_t frame_ = 0;
    bool cameraDrawn_ = false;
    float shadowTexelWorld_ = 0.f;  // metres per shadow-map texel of the last shadow pass
    int drawCalls_ = 0;
    std::int64_t triangles_ = 0;
};

} // namespace tv
