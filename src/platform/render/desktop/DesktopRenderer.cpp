/*
 * Draws the engine's scene into a desktop window with OpenGL. A frame runs through BeginFrame,
 * RenderCamera for a camera, EndRender and FinishFrame; the first camera drawn fixes the scale,
 * the target and the screen effects that the later steps rely on. RenderCamera turns scene objects
 * into draw items, replaces some of them with batched or merged ones, fills the shadow map from
 * that list, and then draws opaque surfaces, sky, see-through surfaces and particles. Values
 * common to one camera travel in pass_, and UseLit hands them to shader programs as these are
 * needed. Meshes and textures are uploaded on first use and cached by address until CollectGarbage
 * drops them.
 */
#include "platform/render/desktop/DesktopRenderer.h"

#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PhysicsStepTimer.h"
#include "platform/render/PostProcess.h"
#include "platform/render/RendererFeature.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "platform/render/desktop/Frustum.h"
#include "platform/render/desktop/ScreenshotWriter.h"

namespace tv {

namespace {

/// Metres: the low quality level draws nothing that starts farther away.
constexpr float kLowQualityDrawDistance = 250.f;
/// Longest motion-blur smear, a share of the picture.
constexpr float kMaxBlur = 0.03f;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The shadow map is bound to its own unit once per camera and stays there while DrawItems swaps
// the main texture from draw to draw. Giving both the same number would replace the shadow map at
// the first textured draw.
constexpr int kTextureUnitMain = 0;
constexpr int kTextureUnitShadow = 1;
// Draw calls per flush on software rasterisers: enough work per part to keep the raster
// threads busy, small enough parts that they start early.
constexpr int kSoftwareFlushDraws = 24;

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Batched and merged items point at this shared empty list. DrawItem keeps only a pointer, so the
// list has to outlive the items, and being empty it makes DrawItems draw the mesh as one part.
const std::vector<SubMesh> kNoSubMeshes;

/// A box much thinner in one direction than in the other two: a slab, a road or a patch
/// that may lie in one plane with others, whatever its mesh.
bool IsFlat(const Bounds& b) {
    const Vector3 e = b.size();
    const float thinnest = std::min({e.x, e.y, e.z});
    // Sum less smallest less largest leaves the middle extent. A 10 x 0.2 x 8 road gives 18.2 -
    // 0.2 - 10 = 8, and 0.2 <= 0.8, so it is flat. A 0.2 x 0.2 x 5 pole has a middle of 0.2 and is
    // not, as 0.2 > 0.02.
    const float middle = e.x + e.y + e.z - thinnest - std::max({e.x, e.y, e.z});
    return thinnest <= 0.1f * middle;
}

/// Distances from the camera that order and pick the item's draws.
template <class Item> void Place(Item& item, const Vector3& eye) {
    // Clamping the eye into the box gives the box's closest point, which is the eye itself when
    // the camera is inside, so nearDistance is then 0. For the far corner, the larger offset is
    // taken on each axis: with the eye at x = 0 and a box from 2 to 5, near uses 2 and far uses 5.
    const Vector3 nearest = glm::clamp(eye, item.bounds.min, item.bounds.max);
    const Vector3 farthest = glm::max(glm::abs(eye - item.bounds.min), glm::abs(eye - item.bounds.max));
    // Measured to the model's origin (the translation column), not to the box. This is the key
    // that orders see-through items, while the near and far distances serve culling, fog, shadows
    // and the order of solids.
    item.distance = glm::distance(eye, Vector3(item.model[3]));
    item.nearDistance = glm::distance(eye, nearest);
    item.farDistance = glm::length(farthest);
}

// Stands in for a missing or null material in DrawItems. The static is built on the first call and
// lives on, so the returned reference stays valid.
const Material& DefaultMaterial() {
    static const Material m("Default");
    return m;
}
} // namespace

DesktopRenderer::DesktopRenderer(DesktopWindow& window) : window_(window) {}

std::unique_ptr<DesktopRenderer> DesktopRenderer::Create(DesktopWindow& window) {
    std::unique_ptr<DesktopRenderer> r(new DesktopRenderer(window));
    const bool litBuilt = r->lit_.Initialize();
    r->shadow_ = GlProgram::Load("shadow");
    r->sky_ = GlProgram::Load("sky");
    r->blit_ = GlProgram::Load("blit");
    r->post_ = GlProgram::Load("post");
    if (!litBuilt || !r->shadow_ || !r->sky_ || !r->blit_ || !r->post_) {
        Log::error("renderer: the shaders did not build; no window rendering");
        return nullptr;
    }
    r->white_.UploadWhite();
    // The sky and the final copy draw three vertices without any vertex buffer, but a core profile
    // context still demands a bound vertex array object, hence this one with nothing in it.
    glGenVertexArrays(1, &r->emptyVao_);
    GLint depthBits = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Asks the window's own framebuffer, so framebuffer 0 must be bound first. depthBits starts at
    // 0, which means a query that returns nothing counts as no depth buffer and keeps cameras from
    // drawing straight into the window.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    r->windowHasDepth_ = depthBits >= 16;
    // Software rasterisers (llvmpipe) start on the triangles of a frame only when they are
    // flushed; handing them work in parts lets their threads draw one part while this
    // thread prepares the next. Tiled GPUs would pay for mid-frame flushes, so only there.
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString may return null, and building a std::string from null is undefined, so an empty
    // name takes its place and matches no software rasteriser.
    const std::string name = rendererName ? rendererName : "";
    if (name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
        name.find("SwiftShader") != std::string::npos)
        r->flushEvery_ = kSoftwareFlushDraws;
    // The result is ignored on purpose of control flow: a missing font leaves the overlay drawing
    // nothing, while the renderer itself is still created.
    r->overlay_.Initialize(kFontPath, 16.f);
    r->SetScreenSize(window.drawableWidth(), window.drawableHeight());
    return r;
}

// These deletes need the GL context to be current, so the renderer has to be destroyed before its
// window. Fences that the GPU has not reached yet may be deleted too; GL accepts that.
DesktopRenderer::~DesktopRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    for (void* f : fences_) glDeleteSync(static_cast<GLsync>(f));
}

void DesktopRenderer::SettingsChanged() {
    if (window_.vsync() != settings().vsync) window_.SetVsync(settings().vsync);
}

bool DesktopRenderer::RequestScreenshot(const std::string& path) {
    if (path.empty()) {
        Log::error("screenshot: no file name given");
        return false;
    }
    // Only the path is kept here; FinishFrame takes the picture just before the swap. A second
    // request in the same frame replaces the first, and true means accepted, not written: a failed
    // capture shows up in failedScreenshots_.
    pendingScreenshot_ = path;
    return true;
}

void DesktopRenderer::BeginFrame() {
    ++frame_;
    // The CPU runs at most maxQueuedFrames ahead of the GPU.
    while (static_cast<int>(fences_.size()) >= settings().maxQueuedFrames) {
        // FinishFrame adds one fence per frame, so with a limit of 2 the third frame waits here
        // for the first. The flush bit makes sure the fence has really been submitted, or the wait
        // could not end early. After one second (in nanoseconds) the fence is dropped even if it
        // was not reached, so a stalled GPU slows the loop without blocking it for good.
        auto oldest = static_cast<GLsync>(fences_.front());
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(oldest);
        fences_.erase(fences_.begin());
    }
    timer_.BeginFrame();
    SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
    // Makes the next RenderCamera act as the first of the frame: it will choose the scale, the
    // target and the effects, and clear the whole picture. If no camera follows, EndRender sees
    // false and clears the window to black.
    cameraDrawn_ = false;
    drawCalls_ = 0;
    triangles_ = 0;
    if (frame_ % 120 == 0) CollectGarbage();
}

GlMesh* DesktopRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    // The key is the bare address, and the entry's weak reference tells whether that address still
    // belongs to the same mesh. operator[] adds an empty entry for a mesh not seen before, which
    // the null test on gpu then fills.
    auto& e = meshes_[mesh.get()];
    // A new mesh at the address of a freed one must not reuse the old buffers' contents.
    if (!e.gpu || e.source.expired() || e.source.lock() != mesh) {
        e.gpu = std::make_unique<GlMesh>();
        e.source = mesh;
    }
    e.lastUsed = frame_;
    // Equal versions mean the buffers are current and nothing is sent. Otherwise the changed
    // vertices alone are sent if the mesh can name them and the buffers accept them; if either
    // step fails, the whole mesh goes up.
    if (e.gpu->uploadedVersion != mesh->version()) {
        std::size_t first = 0, count = 0;
        const bool ranged = mesh->ChangedRangeSince(e.gpu->uploadedVersion, first, count) &&
                            e.gpu->UploadVertexRange(*mesh, first, count);
        if (!ranged && !e.gpu->Upload(*mesh)) {
            const std::string problem = mesh->Validate();
            // insert().second is true only the first time a message is seen, so a broken mesh is
            // logged once instead of in each frame.
            if (reported_.insert(problem).second) Log::error("renderer: not drawn: " + problem);
        }
        mesh->ForgetChangedRange();
    }
    // Null tells the caller to leave the object out. The pointer belongs to the cache entry, so it
    // must not be kept beyond the frame.
    return e.gpu->valid ? e.gpu.get() : nullptr;
}

const GlTexture& DesktopRenderer::Upload(const std::shared_ptr<Texture>& texture) {
    // Callers compare the returned address with white_ to decide whether a surface is textured.
    // The fallback must therefore be this very object, not another white texture.
    if (!texture) return white_;
    auto& e = textures_[texture.get()];
    if (!e.gpu || e.source.expired() || e.source.lock() != texture) {
        e.gpu = std::make_unique<GlTexture>();
        e.source = texture;
    }
    e.lastUsed = frame_;
    if (e.gpu->uploadedVersion != texture->version() && !e.gpu->Upload(*texture)) {
        const std::string problem = texture->Validate();
        if (reported_.insert(problem).second) Log::error("renderer: texture not used: " + problem);
    }
    return e.gpu->valid ? *e.gpu : white_;
}

// An entry goes when its source is gone or it has not been used for more than 600 frames. Checks
// come every 120 frames, so one last used in frame 100 survives the check at 600 (500 frames) and
// goes at 720 (620 frames). Should its source turn up again, Upload builds it anew. Running from
// BeginFrame keeps the raw GPU pointers of a frame's items valid until that frame is drawn.
void DesktopRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.source.expired() || frame_ - it->second.lastUsed > 600 ? meshes_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.source.expired() || frame_ - it->second.lastUsed > 600 ? textures_.erase(it) : std::next(it);
}

// Lists the objects this camera may draw, by activity and layer, without testing the view. Things
// outside the view can still throw shadows into it, so ShadowPass needs them, and RenderCamera
// culls later. The items point into live components, so the scene must not change until the camera
// is finished.
void DesktopRenderer::Collect(Engine& engine, const Camera& camera, std::vector<DrawItem>& out) {
    const Vector3 eye = camera.transform().position();
    merger_.BeginPass();
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested() || !go->activeInHierarchy()) continue;
        // Bit n of the mask stands for layer n. With a mask of 5 (binary 101), layer 2 gives 5 >>
        // 2 = 1 and is drawn; layer 1 gives 2, whose lowest bit is 0, and is skipped.
        if (((static_cast<unsigned>(camera.cullingMask) >> go->layer()) & 1u) == 0) continue;
        const MeshRenderer* r = go->GetComponent<MeshRenderer>().get();
        if (!r || !r->enabled()) continue;
        const MeshFilter* f = go->GetComponent<MeshFilter>().get();
        if (!f || !f->mesh || f->mesh->indices.empty()) continue;
        if (r->mergeDraws) {
            DrawMerger::Candidate c;
            c.id = r;
            c.mesh = &f->mesh;
            c.materials = &r->materials;
            c.model = go->transform().localToWorldMatrix();
            c.layer = go->layer();
            c.castShadows = r->castShadows;
            c.receiveShadows = r->receiveShadows;
            // An accepted object gets no item of its own, or it would be drawn twice; it comes
            // back as part of a merged mesh in AddMerged. A refused one carries on below as an
            // ordinary item.
            if (merger_.Offer(c)) continue;
        }
        GlMesh* gpu = Upload(f->mesh);
        if (!gpu) continue;
        DrawItem item;
        item.model = go->transform().localToWorldMatrix();
        // The inverse transpose keeps normals at right angles to surfaces under uneven scaling.
        // For a scale of (2, 1, 1) the normals are scaled by (0.5, 1, 1) instead.
        item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        item.gpu = gpu;
        item.subMeshes = &f->mesh->subMeshes;
        item.materials = &r->materials;
        item.renderer = r;
        item.source = &f->mesh;
        item.layer = go->layer();
        item.castShadows = r->castShadows;
        item.receiveShadows = r->receiveShadows;
        item.bounds = gpu->bounds.Transformed(item.model);
        // Solid items are drawn first and sorted by depth in RenderCamera. Flat ones are kept out
        // even when their mesh is closed, because thin slabs in one plane depend on scene order to
        // settle depth ties.
        item.solid = gpu->closed && !IsFlat(item.bounds);
        Place(item, eye);
        out.push_back(item);
    }
}

// Offers the collected items to the batcher and swaps those it took over for the batches it built.
// It must run before AddMerged, so that merged meshes are not offered as candidates in their turn.
void DesktopRenderer::Batch(const Camera& camera, std::vector<DrawItem>& items) {
    batcher_.BeginPass(frame_);
    for (const DrawItem& item : items) {
        StaticBatcher::Candidate c;
        c.id = item.renderer;
        c.mesh = item.source;
        c.materials = item.materials;
        c.model = item.model;
        c.bounds = item.bounds;
        c.layer = item.layer;
        c.castShadows = item.castShadows;
        c.receiveShadows = item.receiveShadows;
        c.solid = item.solid;
        batcher_.Offer(c);
    }
    batcher_.EndPass();
    // Objects drawn by a batch have to leave the list here, or they would be drawn a second time
    // and cast their shadow twice. The question can only be put after EndPass has closed the round
    // of offers.
    std::erase_if(items, [&](const DrawItem& item) { return batcher_.Covers(item.renderer); });
    const Vector3 eye = camera.transform().position();
    for (const StaticBatcher::Batch* b : batcher_.drawn()) {
        DrawItem item;
        item.gpu = b->gpu.get();
        item.subMeshes = &kNoSubMeshes;
        item.materials = &b->materials;
        item.layer = b->layer;
        item.castShadows = b->castShadows;
        item.receiveShadows = b->receiveShadows;
        item.bounds = b->bounds;
        item.solid = true;
        Place(item, eye);
        items.push_back(item);
    }
}

void DesktopRenderer::AddMerged(const Camera& camera, std::vector<DrawItem>& items) {
    // Closes the pass that Collect opened on the merger; the merged meshes are read from it only
    // afterwards.
    merger_.EndPass();
    const Vector3 eye = camera.transform().position();
    for (const DrawMerger::Look* look : merger_.drawn()) {
        // Merged meshes go through the same cache as scene meshes, so their buffers are refilled
        // only when the mesh version changes.
        GlMesh* gpu = Upload(look->mesh);
        if (!gpu) continue;
        DrawItem item;
        item.gpu = gpu;
        item.subMeshes = &kNoSubMeshes;
        item.materials = &look->materials;
        item.source = &look->mesh;
        item.layer = look->layer;
        item.castShadows = look->castShadows;
        item.receiveShadows = look->receiveShadows;
        item.bounds = look->bounds;
        Place(item, eye);
        // Merged members lie on the ground, under whatever else is see-through: blended
        // before it, as the farthest of them would be.
        item.distance = item.farDistance;
        items.push_back(item);
    }
}

const Light* DesktopRenderer::MainLight(Engine& engine) const {
    const Light* best = nullptr;
    for (const auto& l : engine.FindObjectsOfType<Light>()) {
        const Light* light = l.get();
        if (!light || !light->isActiveAndEnabled() || light->type != Light::Type::Directional) continue;
        // The brightest active directional light wins. The comparison is strict, so among equals
        // the first one found stays, and null comes back when there is none.
        if (!best || light->intensity > best->intensity) best = light;
    }
    return best;
}

// Fills the shadow map for one camera and returns whether it holds usable shadows. On false,
// lightViewProj keeps the caller's value. On success it also writes shadowReach and shadowFade
// into pass_ and sets shadowTexelWorld_, so the caller must have reset pass_ beforehand.
bool DesktopRenderer::ShadowPass(const Camera& camera, const Light& light, const std::vector<DrawItem>& items,
                                 Matrix4& lightViewProj) {
    const int pipelineSize = settings().shadowMapSize;
    if (light.shadows == Light::Shadows::None || pipelineSize <= 0 || !settings().shadowCasting) return false;
    // A light's own resolution takes precedence over the setting but is held to 256..4096, so 100
    // becomes 256. A setting of 0 still turns shadows off whatever the light asks for, as the test
    // above comes first.
    const int size = light.shadowResolution > 0 ? std::clamp(light.shadowResolution, 256, 4096) : pipelineSize;
    if (!shadowMap_.Ensure(size)) return false;

    // A sphere around the part of the view that gets shadows keeps the map's size steady
    // while the camera turns; snapping its centre to whole texels stops edges crawling.
    // The low quality level keeps shadows to half the distance.
    const float shadowReach = settings().shadowDistance * (settings().qualityLevel == 1 ? 0.5f : 1.f);
    const float reach = std::min(shadowReach, camera.farClipPlane);
    const float halfH = reach * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
    const float halfW = halfH * camera.aspect();
    // The sphere sits halfway along the reach, so its farthest view corner is reach / 2 ahead,
    // halfW aside and halfH up. With a reach of 100, a 60 degree view and aspect 1, both halves
    // are 57.7 and the radius is sqrt(2500 + 3333 + 3333), about 95.7.
    const float radius = std::sqrt(reach * reach * 0.25f + halfW * halfW + halfH * halfH);
    const Vector3 toLight = -light.transform().forward();
    Vector3 centre = camera.transform().position() + camera.transform().forward() * (reach * 0.5f);
    // lookAt needs an up vector that is not parallel to the view direction. Within about 8 degrees
    // of vertical the usual up comes too close to that, so the forward axis is used.
    const Vector3 up = std::abs(toLight.y) > 0.99f ? kVectorForward : kVectorUp;
    // The light's eye stands two radii from the centre and the projection below reaches four radii
    // deep. The sphere fills depths of one to three radii, which leaves one radius in front for
    // casters that stand between the light and the view.
    Matrix4 view = glm::lookAt(centre + toLight * radius * 2.f, centre, up);
    const float texel = 2.f * radius / static_cast<float>(size);
    Vector4 c = view * Vector4(centre, 1.f);
    const Vector4 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z, 1.f);
    view = glm::translate(Matrix4(1.f), Vector3(snapped - c)) * view;
    const Matrix4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
    lightViewProj = proj * view;
    shadowTexelWorld_ = texel;
    // Shadows end at `reach` (faded over its last tenth), so only the part of the map
    // under the view up to there is ever read: the light-space rectangle around that
    // slice of the view. Casters outside it are skipped and the rest of the map is left
    // alone; the map's projection stays the steady sphere above.
    pass_.shadowFade = Vector2(reach * 0.9f, 1.f / std::max(reach * 0.1f, 1e-3f));
    pass_.shadowReach = reach;
    const Transform& eye = camera.transform();
    const float nearPlane = std::clamp(camera.nearClipPlane, 1e-4f, reach);
    const float tanHalf = halfH / reach;
    // Starting with the bounds crossed over lets the first corner replace both. The loops then
    // visit eight corners: two distances, each with left or right and bottom or top, projected
    // into the light's view.
    Vector2 lo(radius), hi(-radius);
    for (const float d : {nearPlane, reach})
        for (const float sx : {-1.f, 1.f})
            for (const float sy : {-1.f, 1.f}) {
                const Vector3 corner = eye.position() + eye.forward() * d + eye.right() * (sx * d * tanHalf * camera.aspect()) +
                                       eye.up() * (sy * d * tanHalf);
                const Vector2 p(view * Vector4(corner, 1.f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
    lo = glm::max(lo, Vector2(-radius));
    hi = glm::min(hi, Vector2(radius));
    // Narrow in x and y but as deep as the full projection, so that a caster outside the camera's
    // view but on the light's path to it is kept.
    const Frustum casterVolume(glm::ortho(lo.x, hi.x, lo.y, hi.y, 0.f, radius * 4.f) * view);
    // In texels, with room for the filter taps around the edge.
    const auto toTexel = [&](float v) { return (v + radius) / (2.f * radius) * static_cast<float>(size); };
    // toTexel maps -radius to 0 and +radius to size. With radius 100 and size 2048, an edge at -50
    // lands on 512 and becomes 510, and one at 50 lands on 1536 and becomes 1538. The clamp keeps
    // the rectangle inside the map.
    const int x0 = std::clamp(static_cast<int>(std::floor(toTexel(lo.x))) - 2, 0, size);
    const int y0 = std::clamp(static_cast<int>(std::floor(toTexel(lo.y))) - 2, 0, size);
    const int x1 = std::clamp(static_cast<int>(std::ceil(toTexel(hi.x))) + 2, 0, size);
    const int y1 = std::clamp(static_cast<int>(std::ceil(toTexel(hi.y))) + 2, 0, size);

    timer_.Begin(GpuPassTimer::Shadow);
    shadowMap_.BindForDrawing();
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    // glClear obeys the depth mask: if an earlier pass had left it off, the old depths would stay
    // in the map.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // The light's view is not mirrored like the cameras' (see Camera::worldToCameraMatrix),
    // so front faces wind counter-clockwise here. A closed mesh's light-facing faces hide
    // its far side anyway and are drawn alone; open meshes (planes, strips) and mirrored
    // ones are drawn two-sided so they still cast.
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    // Mirrors the GL cull state set just above, so the loop switches it only when an item differs
    // from the one before. The two must start out equal.
    bool culling = false;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so that a lit
    // surface does not shadow itself through rounding.
    glPolygonOffset(1.5f, 3.f);
    shadow_->Use();
    for (const DrawItem& item : items) {
        if (!item.castShadows) continue;
        // A missing or null material counts as opaque, and a single opaque material is enough for
        // the whole mesh to cast, including its see-through parts.
        bool anyOpaque = item.materials->empty();
        for (const auto& m : *item.materials) anyOpaque = anyOpaque || !m || !m->transparent;
        if (!anyOpaque || !casterVolume.Intersects(item.bounds)) continue;
        // A negative determinant means the model matrix mirrors the mesh, which reverses its
        // winding; culling would then remove the faces turned to the light.
        const bool cull = item.gpu->closed && glm::determinant(glm::mat3(item.model)) > 0.f;
        if (cull != culling) {
            if (cull) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            culling = cull;
        }
        shadow_->Set("uLightModelViewProjection", lightViewProj * item.model);
        DrawMesh(*item.gpu, item.model, casterVolume);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glDisable(GL_SCISSOR_TEST);
    timer_.End(GpuPassTimer::Shadow);
    return true;
}

void DesktopRenderer::DrawSky(const Matrix4& viewProj, const RenderEnvironment& env, const Vector3& sunDirection,
                              const Color& sun) {
    // Drawn after the opaque surfaces on the far plane, so only pixels nothing covers are
    // shaded; the depth buffer is cleared to the far plane before.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals the far plane the sky lies on, so a strict less-than test would
    // reject the sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_->Use();
    // The sky program is now the bound one. Without this reset, UseLit could take the last lit
    // program for still bound and skip binding it for the next draw.
    currentLit_ = nullptr;
    sky_->Set("uInverseViewProjection", glm::inverse(viewProj));
    sky_->Set("uSkyTop", Rgb(env.skyTopColor));
    sky_->Set("uSkyHorizon", Rgb(env.skyHorizonColor));
    sky_->Set("uSkyGround", Rgb(env.skyGroundColor));
    sky_->Set("uSunDirection", sunDirection);
    sky_->Set("uSunColor", Rgb(sun));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    ++triangles_;
    glDepthMask(GL_TRUE);
}

// Binds the lit shader variant for these features and makes sure it has this camera's values; null
// means there is no such variant and the caller skips the draw. pass_ must be complete before the
// first call of a pass, since later changes would not reach variants already served.
GlProgram* DesktopRenderer::UseLit(const LitFeatures& features) {
    GlProgram* p = lit_.Get(features);
    if (!p) return nullptr;
    if (p != currentLit_) {
        p->Use();
        currentLit_ = p;
    }
    // Uniform values stay with a program until they are set again, so each variant needs them once
    // per pass. The stored serial tells whether it has had them: 200 draws that share three
    // variants send this block three times.
    std::int64_t& given = programPass_[static_cast<std::size_t>(features.index())];
    if (given != passSerial_) {
        given = passSerial_;
        const PassUniforms& u = pass_;
        p->Set("uViewProjection", u.viewProjection);
        p->Set("uLightViewProjection", u.lightViewProjection);
        p->Set("uLightDirection", u.toLight);
        p->Set("uLightColor", u.lightColor);
        p->Set("uAmbient", u.ambient);
        p->Set("uCameraPosition", u.cameraPosition);
        p->Set("uTexture", kTextureUnitMain);
        p->Set("uShadowMap", kTextureUnitShadow);
        p->Set("uShadowTexel", u.shadowTexel);
        p->Set("uShadowNormalOffset", u.shadowNormalOffset);
        p->Set("uShadowBias", u.shadowBias);
        p->Set("uShadowStrength", u.shadowStrength);
        p->Set("uShadowFade", u.shadowFade);
        p->Set("uFogParams", u.fogParams);
        p->Set("uFogColor", u.fogColor);
        p->Set("uClampOutput", u.clampOutput);
    }
    return p;
}

void DesktopRenderer::DrawItems(const std::vector<const DrawItem*>& items, bool shadowsValid) {
    // Surfaces wholly past the shadow reach, or (linear fog) wholly before the fog starts,
    // would compute a shadow or fog factor that leaves them unchanged: skip that work.
    const float clearOfFog = pass_.fog == 1 ? std::min(pass_.fogParams.z, pass_.fogParams.w - 0.001f) - 0.01f : -1.f;
    for (const DrawItem* item : items) {
        const bool shadowed =
            shadowsValid && item->receiveShadows && item->nearDistance < pass_.shadowReach + 0.01f;
        // With linear fog from 50 to 200 the limit is 49.99, so an item whose far corner is 40
        // away gets a variant without fog. In other fog modes the limit is -1, which no distance
        // falls below.
        const int fog = item->farDistance < clearOfFog ? 0 : pass_.fog;
        const DrawItem* modelGiven = nullptr;
        const auto& subs = *item->subMeshes;
        const std::size_t parts = subs.empty() ? 1 : subs.size();
        for (std::size_t i = 0; i < parts; ++i) {
            const auto& mats = *item->materials;
            // When there are more parts than materials, the last material covers the rest: three
            // parts with two materials use 0, 1 and 1.
            const Material* m = mats.empty() ? nullptr : mats[std::min(i, mats.size() - 1)].get();
            const Material& mat = m ? *m : DefaultMaterial();
            const GlTexture& texture = Upload(mat.mainTexture);
            const LitFeatures features{mat.lit, shadowed ? pass_.shadow : 0, fog, &texture != &white_};
            GlProgram* const before = currentLit_;
            GlProgram* lit = UseLit(features);
            if (!lit) continue;
            // Parts of one item may pick different variants, and each program holds its own
            // matrices. They are sent again when the program changes or a new item begins, and
            // skipped otherwise.
            if (lit != before || modelGiven != item) {
                lit->Set("uModel", item->model);
                lit->Set("uNormalMatrix", item->normalMatrix);
                modelGiven = item;
            }
            lit->Set("uColor", mat.color);
            lit->Set("uEmission", Rgb(mat.emission));
            if (features.textured) {
                lit->Set("uUvScaleOffset", mat.textureScaleOffset);
                texture.Bind(kTextureUnitMain);
            }
            if (mat.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            // Without parts, the mesh goes through DrawMesh, which can leave out clusters outside
            // the view. Parts are index ranges with their own material and are drawn whole.
            if (subs.empty()) DrawMesh(*item->gpu, item->model, viewFrustum_);
            else DrawRange(*item->gpu, subs[i].firstIndex, subs[i].indexCount);
        }
    }
}

void DesktopRenderer::DrawRange(const GlMesh& gpu, std::uint32_t first, std::uint32_t count) {
    gpu.Draw(first, count);
    ++drawCalls_;
    triangles_ += count / 3;
    Submitted();
}

void DesktopRenderer::DrawMesh(const GlMesh& gpu, const Matrix4& model, const Frustum& view) {
    if (gpu.clusters.empty()) {
        DrawRange(gpu, 0, gpu.indexCount);
        return;
    }
    // A member kept only for its memory: clear() retains the capacity, so drawing many clustered
    // meshes does not allocate each time. If no cluster is in view, nothing is drawn or counted.
    ranges_.clear();
    MeshClusters::Visible(gpu.clusters, view, model, ranges_);
    for (const SubMesh& r : ranges_) DrawRange(gpu, r.firstIndex, r.indexCount);
}

namespace {
/// White, opaque in the middle and fading to nothing at the rim, so a square particle reads
/// as a round puff or spark.
std::shared_ptr<Texture> SoftSpot() {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>("particle spot", kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Takes pixel centres to the range -1..1: x = 0 gives -0.969 and x = 31 gives 0.969,
            // which keeps the spot symmetric.
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.f - 1.f;
            const float r = std::min(std::sqrt(dx * dx + dy * dy), 1.f);
            const float a = (1.f - r) * (1.f - r) * (3.f - 2.f * (1.f - r));  // smooth to 0 at the rim
            // Only the fourth byte, alpha, is written, because the constructor already filled the
            // image with opaque white. The middle tends to 255, a radius of 0.5 gives 0.5 and so
            // 128, and the corners, held to radius 1, give 0.
            t->pixels[4 * static_cast<std::size_t>(y * kSize + x) + 3] = static_cast<std::uint8_t>(std::lround(255.f * a));
        }
    t->wrap = Texture::Wrap::Clamp;
    return t;
}
} // namespace

// Builds one mesh from the live particles of the enabled systems and draws it in a single call.
// Each particle becomes a square spanned by the camera's right and up vectors, so it faces the
// viewer; the mesh must be rebuilt for each camera. Particles are blended in the order the systems
// hold them, without sorting by depth.
void DesktopRenderer::DrawParticles(Engine& engine, const Camera& camera) {
    Mesh& m = particleMesh_;
    m.positions.clear();
    m.normals.clear();
    m.colors.clear();
    m.uvs.clear();
    m.indices.clear();
    const Transform& view = camera.transform();
    const Vector3 right = view.right(), up = view.up(), facing = -view.forward();
    for (const auto& system : engine.FindObjectsOfType<ParticleSystem>()) {
        if (!system->rendererEnabled) continue;
        for (const LiveParticle& p : system->particles()) {
            const float h = p.size * 0.5f;
            // Index of this particle's first corner. Two triangles share the corners 0 and 2, so
            // the second particle, with base 4, adds 4, 5, 6 and 4, 6, 7.
            const auto base = static_cast<std::uint32_t>(m.positions.size());
            const Vector3 corners[4] = {p.position + (-right - up) * h, p.position + (-right + up) * h,
                                        p.position + (right + up) * h, p.position + (right - up) * h};
            const Vector2 uv[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
            for (int i = 0; i < 4; ++i) {
                m.positions.push_back(corners[i]);
                m.normals.push_back(facing);
                m.colors.push_back(p.color);
                m.uvs.push_back(uv[i]);
            }
            for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
        }
    }
    if (m.indices.empty()) return;
    m.dynamic = true;
    m.MarkChanged();
    if (!particleGpu_) particleGpu_ = std::make_unique<GlMesh>();
    if (!particleGpu_->Upload(m)) return;
    if (!particleSprite_) particleSprite_ = SoftSpot();
    const GlTexture& sprite = Upload(particleSprite_);
    const bool textured = &sprite != &white_;
    GlProgram* lit = UseLit(LitFeatures{false, 0, pass_.fog, textured});
    if (!lit) return;
    // The corners are already in world space, so the model matrix has to be the identity; the
    // colour is white because each vertex brings its own.
    lit->Set("uModel", Matrix4(1.f));
    lit->Set("uNormalMatrix", glm::mat3(1.f));
    lit->Set("uColor", Color{1.f, 1.f, 1.f, 1.f});
    lit->Set("uEmission", Vector3(0.f));
    if (textured) {
        lit->Set("uUvScaleOffset", Vector4(1.f, 1.f, 0.f, 0.f));
        sprite.Bind(kTextureUnitMain);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so the scene hides particles behind it, but they write no depth and
    // cannot cut square holes into one another. Writing is turned on again afterwards because
    // later depth clears depend on it.
    glDepthMask(GL_FALSE);
    particleGpu_->Draw(0, static_cast<std::uint32_t>(m.indices.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++drawCalls_;
    triangles_ += m.indices.size() / 3;
}

// Draws one camera into the frame's shared target, or ignores a component that is not a camera.
// The steps depend on each other: items are gathered before the shadow pass reads them, and the
// shadow pass comes before the main pass because it changes the bound framebuffer and fills in
// part of pass_.
void DesktopRenderer::RenderCamera(Engine& engine, Component& component) {
    auto* camera = dynamic_cast<Camera*>(&component);
    if (!camera) return;
    const Vector2 screen = screenSize();
    // All cameras of a frame share one scene target, so the first camera drawn sizes it; a
    // camera that allows dynamic resolution shrinks it by the scalable-buffer factors.
    if (!cameraDrawn_) {
        const float scale = settings().renderScale;
        const bool dynamic = camera->allowDynamicResolution;
        frameScale_ = dynamic ? Vector2(scale * scalableWidthScale(), scale * scalableHeightScale()) : Vector2(scale);
    }
    // A 1920 x 1080 screen at a scale of 0.5 gives a 960 x 540 target. The lower limit of 1 avoids
    // an empty target when the window or the scale is tiny.
    const int tw = std::max(1, static_cast<int>(std::lround(screen.x * frameScale_.x)));
    const int th = std::max(1, static_cast<int>(std::lround(screen.y * frameScale_.y)));
    if (!cameraDrawn_) {
        // A target the window's size with nothing to resolve or tone-map would only be
        // copied onto the window unchanged: draw into the window instead.
        ChoosePostEffects(engine, *camera);
        // Depends on postEffects_, so the effects have to be chosen first. The answer holds for
        // the whole frame: BindSceneTarget, EndRender and FinishFrame read it as well.
        direct_ = windowHasDepth_ && tw == window_.drawableWidth() && th == window_.drawableHeight() &&
                  settings().msaa <= 1 && !settings().hdr && !postEffects_.any();
    }
    if (!direct_ && !target_.Ensure(tw, th, settings().msaa, settings().hdr)) return;
    if (!cameraDrawn_) {
        // Parts of the target no camera covers stay black rather than showing old frames.
        BindSceneTarget();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, tw, th);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    cameraDrawn_ = true;

    std::vector<DrawItem>& items = items_;
    items.clear();
    Collect(engine, *camera, items);
    Batch(*camera, items);
    AddMerged(*camera, items);
    const Light* light = MainLight(engine);
    const auto settingsRef = engine.FindObjectOfType<RenderSettings>();
    const RenderEnvironment env = settingsRef ? settingsRef->environment : RenderEnvironment{};

    // Has to happen before ShadowPass, which writes its reach and fade into pass_. The new serial
    // makes the lit variants take their values afresh, and the cleared program pointer covers
    // other code having bound its own program since.
    pass_ = PassUniforms{};
    ++passSerial_;
    currentLit_ = nullptr;
    Matrix4 lightViewProj(1.f);
    const bool shadows = light && ShadowPass(*camera, *light, items, lightViewProj);

    timer_.Begin(GpuPassTimer::Main);
    BindSceneTarget();
    const Vector4 px = camera->pixelRect();
    const int vx = static_cast<int>(std::lround(px.x * frameScale_.x));
    const int vy = static_cast<int>(std::lround(px.y * frameScale_.y));
    const int vw = std::max(1, static_cast<int>(std::lround(px.z * frameScale_.x)));
    const int vh = std::max(1, static_cast<int>(std::lround(px.w * frameScale_.y)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    // glClear ignores the viewport but obeys the scissor. Without it, a camera with a small
    // rectangle would wipe what the cameras before it drew elsewhere.
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    // Without a directional light the colour below is black, so surfaces show ambient light and
    // emission only; the fixed direction just keeps the uniforms well defined.
    const Vector3 toLight = light ? -light->transform().forward() : glm::normalize(Vector3(0.3f, 0.8f, -0.4f));
    const Color lightColor = light ? Color{light->color.r * light->intensity, light->color.g * light->intensity,
                                           light->color.b * light->intensity, 1.f}
                                   : Color{0.f, 0.f, 0.f, 1.f};
    // DepthOnly keeps the picture of earlier cameras and draws over it, while Nothing also keeps
    // their depths, so old surfaces can still hide new ones.
    switch (camera->clearFlags) {
    case Camera::ClearMode::Sky: glClear(GL_DEPTH_BUFFER_BIT); break;  // the sky follows the opaque surfaces
    case Camera::ClearMode::SolidColor:
        glClearColor(camera->clearColor.r, camera->clearColor.g, camera->clearColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case Camera::ClearMode::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearMode::Nothing: break;
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    PassUniforms& u = pass_;
    u.viewProjection = viewProj;
    u.lightViewProjection = lightViewProj;
    u.toLight = toLight;
    u.lightColor = Rgb(lightColor);
    u.ambient = Rgb(env.ambientColor) * env.ambientIntensity;
    u.cameraPosition = camera->transform().position();
    // The lower limit of 1 avoids dividing by zero while no shadow map has been made yet.
    u.shadowTexel = Vector2(1.f / static_cast<float>(std::max(shadowMap_.size(), 1)));
    // One and a half shadow texels in world units, so the offset grows with coarser maps: a texel
    // of 0.1 gives 0.15.
    u.shadowNormalOffset = shadows ? shadowTexelWorld_ * 1.5f : 0.f;
    u.shadowBias = 0.0002f;
    u.shadowStrength = light ? std::clamp(light->shadowStrength, 0.f, 1.f) : 0.f;
    u.fogParams = Vector4(static_cast<float>(env.fogMode), env.fogDensity, env.fogStart, env.fogEnd);
    u.fogColor = Rgb(env.fogColor);
    u.clampOutput = settings().hdr ? 0.f : 1.f;
    const bool low = settings().qualityLevel == 1;
    // Low quality: soft shadows take the hard shadows' few taps, and linear fog closes in.
    u.shadow = shadows && u.shadowStrength > 0.f ? (light->shadows == Light::Shadows::Soft && !low ? 2 : 1) : 0;
    // Zero means no fog, so the modes move up by one; DrawItems relies on this when it tests for 1
    // as linear fog.
    u.fog = env.fog ? static_cast<int>(env.fogMode) + 1 : 0;
    // On low quality, linear fog from 100 to 300 becomes 60 to 180, and the density rises by 1.6
    // for the modes that use it.
    if (low) u.fogParams = Vector4(u.fogParams.x, u.fogParams.y * 1.6f, u.fogParams.z * 0.6f, u.fogParams.w * 0.6f);
    if (!shadows && shadowMap_.size() == 0) shadowMap_.Ensure(16);  // keep the sampler complete
    shadowMap_.BindTexture(kTextureUnitShadow);

    viewFrustum_ = Frustum(viewProj);
    const Frustum& view = viewFrustum_;
    std::vector<const DrawItem*> opaque, transparent;
    // Low quality leaves out what lies beyond its draw distance.
    const float drawDistance = low ? kLowQualityDrawDistance : std::numeric_limits<float>::max();
    for (const DrawItem& item : items) {
        if (!view.Intersects(item.bounds) || item.nearDistance > drawDistance) continue;
        const auto& mats = *item.materials;
        // The first material decides for the whole object. An object that mixes opaque and
        // see-through parts is drawn entirely in one group.
        const bool isTransparent = !mats.empty() && mats.front() && mats.front()->transparent;
        (isTransparent ? transparent : opaque).push_back(&item);
    }
    // Solids first, front to back, so hidden surfaces fail the depth test before they are
    // shaded; the middle of each box's depth range orders them best. Surfaces (grounds,
    // roads, patches and markings laid on them) follow in scene order, as they were made to
    // be drawn: a patch made after the road it lies on must win their depth ties. Drawn
    // after the solids, the ground behind them is not shaded either.
    const auto solidsEnd =
        std::stable_partition(opaque.begin(), opaque.end(), [](const DrawItem* item) { return item->solid; });
    std::sort(opaque.begin(), solidsEnd, [](const DrawItem* a, const DrawItem* b) {
        // The sum of near and far orders like the middle of the range without the halving: a box
        // from 10 to 14 (24) comes before one from 5 to 40 (45), although the second starts
        // closer.
        return a->nearDistance + a->farDistance < b->nearDistance + b->farDistance;
    });
    DrawItems(opaque, shadows);
    // The sky must come before the see-through surfaces. They write no depth, so a sky drawn after
    // them would paint over them.
    if (camera->clearFlags == Camera::ClearMode::Sky) {
        DrawSky(viewProj, env, toLight, lightColor);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    if (!transparent.empty()) {
        std::sort(transparent.begin(), transparent.end(),
                  [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawItems(transparent, shadows);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    DrawParticles(engine, *camera);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    timer_.End(GpuPassTimer::Main);
}

// Works out the screen effects from the frame's first camera and the scene's effect components.
// The result is built from defaults on each call, so an effect that is switched off leaves nothing
// behind from the frame before.
void DesktopRenderer::ChoosePostEffects(Engine& engine, const Camera& camera) {
    PostEffects fx;
    if (camera.antialiasing == Camera::Antialiasing::Fxaa) {
        // Presets: low 0.25 blend at edges of contrast 1/4, medium 0.5 at 1/8, high 0.75 at 1/16.
        fx.fxaa = true;
        switch (camera.antialiasingQuality) {
        case Camera::AntialiasingQuality::Low: fx.fxaaBlend = 0.25f, fx.fxaaThreshold = 0.25f; break;
        case Camera::AntialiasingQuality::Medium: fx.fxaaBlend = 0.5f, fx.fxaaThreshold = 0.125f; break;
        case Camera::AntialiasingQuality::High: fx.fxaaBlend = 0.75f, fx.fxaaThreshold = 0.0625f; break;
        }
    }
    if (const Ref<PostProcess> volume = engine.FindObjectOfType<PostProcess>())
        if (volume->isActiveAndEnabled() && volume->bloom) fx.bloom = std::clamp(volume->bloomIntensity, 0.f, 4.f);
    const Vector3 forward = camera.transform().forward();
    if (const Ref<RendererFeature> feature = engine.FindObjectOfType<RendererFeature>()) {
        // A zero lastForward_ means no earlier view direction is known, so the first frame gets no
        // blur.
        if (feature->isActiveAndEnabled() && feature->active && feature->isMotionBlur() &&
            lastForward_ != Vector3(0.f)) {
            // Where last frame's view direction lands on screen now: the picture smears along it.
            const Vector3 was = camera.WorldToScreenPoint(camera.transform().position() + lastForward_ * 100.f);
            const Vector2 size = camera.screenSize();
            if (was.z > 0.f && size.x > 0.f && size.y > 0.f) {
                const Vector4 px = camera.pixelRect();
                // Offset from the middle of the camera's rectangle as a share of the screen: 50
                // pixels on a 1000 pixel screen is 0.05, which at full intensity is cut to 0.03
                // with its direction kept. Smears under 0.0005 are dropped, so a camera at rest
                // needs no blur.
                Vector2 smear((was.x - (px.x + px.z * 0.5f)) / size.x, (was.y - (px.y + px.w * 0.5f)) / size.y);
                smear *= std::clamp(feature->intensity, 0.f, 1.f);
                const float length = glm::length(smear);
                if (length > kMaxBlur) smear *= kMaxBlur / length;
                if (length > 0.0005f) fx.blur = smear;
            }
        }
    }
    // Stored even when motion blur is off, so that switching it on compares with the frame before
    // and not with some old direction.
    lastForward_ = forward;
    if (const Ref<LensFlare> flare = engine.FindObjectOfType<LensFlare>()) {
        const Light* light = MainLight(engine);
        if (flare->isActiveAndEnabled() && light) {
            const Vector3 sun = camera.WorldToScreenPoint(camera.transform().position() - light->transform().forward() * 1000.f);
            const Vector2 size = camera.screenSize();
            const Vector2 uv(sun.x / std::max(size.x, 1.f), sun.y / std::max(size.y, 1.f));
            // The flare needs the sun in front of the camera and within the screen; a point behind
            // it can also project to coordinates between 0 and 1, hence the test on z.
            if (sun.z > 0.f && uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f)
                fx.flare = Vector3(uv.x, uv.y, std::clamp(flare->strength, 0.f, 2.f));
        }
    }
    postEffects_ = fx;
}

void DesktopRenderer::Submitted() {
    // Counts on across items, passes and frames, so with a limit of 24 each 24th submitted draw
    // flushes. A limit of 0 turns this off.
    if (flushEvery_ > 0 && ++sinceFlush_ >= flushEvery_) {
        glFlush();
        sinceFlush_ = 0;
    }
}

void DesktopRenderer::BindSceneTarget() const {
    if (direct_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    else target_.BindForDrawing();
}

// Brings the finished picture to the window and then runs the screen passes over it. It resets the
// state the cameras may have left on, since a scissor, depth test or blending would spoil a
// full-window copy.
void DesktopRenderer::EndRender(Engine& engine) {
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    timer_.Begin(GpuPassTimer::Post);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (cameraDrawn_ && direct_) {
        // The cameras drew into the window already.
    } else if (cameraDrawn_) {
        target_.Resolve();
        // Bound again because resolving the target works with framebuffers of its own; the copy
        // below has to land in the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const PostEffects& fx = postEffects_;
        GlProgram& program = fx.any() ? *post_ : *blit_;
        program.Use();
        program.Set("uSource", 0);
        program.Set("uToneMap", target_.hdr() ? 1.f : 0.f);
        if (fx.any()) {
            program.Set("uTexel", Vector2(1.f / static_cast<float>(std::max(target_.width(), 1)),
                                          1.f / static_cast<float>(std::max(target_.height(), 1))));
            program.Set("uBlur", fx.blur);
            program.Set("uFxaa", Vector3(fx.fxaa ? 1.f : 0.f, fx.fxaaBlend, fx.fxaaThreshold));
            program.Set("uBloom", fx.bloom);
            program.Set("uFlare", fx.flare);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target_.colorTexture());
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        ++drawCalls_;
        ++triangles_;
    } else {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    timer_.End(GpuPassTimer::Post);
    // Whatever draws after this (the UI) counts as the UI pass, up to FinishFrame.
    timer_.Begin(GpuPassTimer::Ui);
    for (const ScreenPass& pass : screenPasses_) {
        // Passes run in list order, so later ones draw on top. Window and viewport are restored
        // after each, since a pass may have drawn into a target of its own.
        pass(engine, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
    }
}

std::vector<std::string> DesktopRenderer::OverlayLines(Engine& engine) const {
    char buf[160];
    std::vector<std::string> lines;
    const RenderStats& s = stats();
    const double fps = s.frameMilliseconds > 0.0 ? 1000.0 / s.frameMilliseconds : 0.0;
    std::snprintf(buf, sizeof buf, "frame %.2f ms (%.0f fps)", s.frameMilliseconds, fps);
    lines.emplace_back(buf);
    // A negative time marks a step that was not measured, which keeps it apart from a real 0.
    if (s.physicsStepMilliseconds >= 0.0) std::snprintf(buf, sizeof buf, "physics step %.3f ms", s.physicsStepMilliseconds);
    else std::snprintf(buf, sizeof buf, "physics step: not measured");
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "draw calls %d, triangles %lld", s.drawCalls, static_cast<long long>(s.triangles));
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "render scale %.2f (%dx%d), msaa %dx, shadows %d", settings().renderScale,
                  s.targetWidth, s.targetHeight, settings().msaa, settings().shadowMapSize);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "gpu ms: shadow %.2f, main %.2f, post %.2f, ui %.2f", s.shadowPassMilliseconds,
                  s.mainPassMilliseconds, s.postPassMilliseconds, s.uiPassMilliseconds);
    lines.emplace_back(buf);
    std::snprintf(buf, sizeof buf, "objects %zu, time %.1f s", engine.objects().size(), engine.time().time);
    lines.emplace_back(buf);
    return lines;
}

// The order matters. The counters are stored first, so the overlay shows this frame's numbers and
// its own draws are not among them. The screenshot follows the overlay and includes it, but
// precedes the swap, after which the back buffer's contents are undefined.
void DesktopRenderer::FinishFrame(Engine& engine) {
    timer_.End(GpuPassTimer::Ui);
    RenderStats& s = stats();
    s.drawCalls = drawCalls_;
    s.triangles = triangles_;
    s.targetWidth = direct_ ? window_.drawableWidth() : target_.width();
    s.targetHeight = direct_ ? window_.drawableHeight() : target_.height();
    s.shadowPassMilliseconds = timer_.milliseconds(GpuPassTimer::Shadow);
    s.mainPassMilliseconds = timer_.milliseconds(GpuPassTimer::Main);
    s.postPassMilliseconds = timer_.milliseconds(GpuPassTimer::Post);
    s.uiPassMilliseconds = timer_.milliseconds(GpuPassTimer::Ui);
    if (const auto* physics = engine.GetModule<PhysicsStepTimer>()) s.physicsStepMilliseconds = physics->lastStepMilliseconds();
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (overlayVisible) overlay_.Draw(OverlayLines(engine), w, h);
    if (!pendingScreenshot_.empty()) {
        if (!ScreenshotWriter::CaptureBackBuffer(pendingScreenshot_, w, h)) ++failedScreenshots_;
        // Cleared after a failure too, so a path that cannot be written is tried once and not
        // again in each frame.
        pendingScreenshot_.clear();
    }
    window_.Swap();
    // Marks the end of this frame's GPU work; BeginFrame waits on these marks, oldest first, to
    // limit how far the CPU runs ahead.
    fences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

} // namespace tv
