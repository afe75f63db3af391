#include "platform/render/desktop/DesktopRenderer.h"

#include "platform/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PhysicsStepTimer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"
#include "platform/render/desktop/DesktopWindow.h"
#include "platform/render/desktop/ScreenshotWriter.h"

namespace tv {

namespace {
constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTextureUnitMain = 0;
constexpr int kTextureUnitShadow = 1;

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

const Material& DefaultMaterial() {
    static const Material m("Default");
    return m;
}
} // namespace

DesktopRenderer::DesktopRenderer(DesktopWindow& window) : window_(window) {}

std::unique_ptr<DesktopRenderer> DesktopRenderer::Create(DesktopWindow& window) {
    std::unique_ptr<DesktopRenderer> r(new DesktopRenderer(window));
    r->lit_ = GlProgram::Load("lit");
    r->shadow_ = GlProgram::Load("shadow");
    r->sky_ = GlProgram::Load("sky");
    r->blit_ = GlProgram::Load("blit");
    if (!r->lit_ || !r->shadow_ || !r->sky_ || !r->blit_) {
        Log::error("renderer: the shaders did not build; no window rendering");
        return nullptr;
    }
    r->white_.UploadWhite();
    glGenVertexArrays(1, &r->emptyVao_);
    r->overlay_.Initialize(kFontPath, 16.f);
    r->SetScreenSize(window.drawableWidth(), window.drawableHeight());
    return r;
}

DesktopRenderer::~DesktopRenderer() {
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void DesktopRenderer::SettingsChanged() {
    if (window_.vsync() != settings().vsync) window_.SetVsync(settings().vsync);
}

bool DesktopRenderer::RequestScreenshot(const std::string& path) {
    if (path.empty()) {
        Log::error("screenshot: no file name given");
        return false;
    }
    pendingScreenshot_ = path;
    return true;
}

void DesktopRenderer::BeginFrame() {
    ++frame_;
    timer_.BeginFrame();
    SetScreenSize(window_.drawableWidth(), window_.drawableHeight());
    cameraDrawn_ = false;
    drawCalls_ = 0;
    triangles_ = 0;
    if (frame_ % 120 == 0) CollectGarbage();
}

GlMesh* DesktopRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    auto& e = meshes_[mesh.get()];
    // A new mesh at the address of a freed one must not reuse the old buffers' contents.
    if (!e.gpu || e.source.expired() || e.source.lock() != mesh) {
        e.gpu = std::make_unique<GlMesh>();
        e.source = mesh;
    }
    e.lastUsed = frame_;
    if (e.gpu->uploadedVersion != mesh->version()) {
        if (!e.gpu->Upload(*mesh)) {
            const std::string problem = mesh->Validate();
            if (reported_.insert(problem).second) Log::error("renderer: not drawn: " + problem);
        }
    }
    return e.gpu->valid ? e.gpu.get() : nullptr;
}

const GlTexture& DesktopRenderer::Upload(const std::shared_ptr<Texture>& texture) {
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

void DesktopRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.source.expired() || frame_ - it->second.lastUsed > 600 ? meshes_.erase(it) : std::next(it);
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.source.expired() || frame_ - it->second.lastUsed > 600 ? textures_.erase(it) : std::next(it);
}

void DesktopRenderer::Collect(Engine& engine, const Camera& camera, std::vector<DrawItem>& out) {
    const Vector3 eye = camera.transform().position();
    for (const auto& go : engine.objects()) {
        if (go->destroyRequested() || !go->activeInHierarchy()) continue;
        if (((static_cast<unsigned>(camera.cullingMask) >> go->layer()) & 1u) == 0) continue;
        const MeshRenderer* r = go->GetComponent<MeshRenderer>().get();
        if (!r || !r->enabled()) continue;
        const MeshFilter* f = go->GetComponent<MeshFilter>().get();
        if (!f || !f->mesh || f->mesh->indices.empty()) continue;
        GlMesh* gpu = Upload(f->mesh);
        if (!gpu) continue;
        const Matrix4 model = go->transform().localToWorldMatrix();
        DrawItem item{model, glm::transpose(glm::inverse(glm::mat3(model))), gpu, f->mesh.get(), r,
                      glm::distance(eye, Vector3(model[3]))};
        out.push_back(item);
    }
}

const Light* DesktopRenderer::MainLight(Engine& engine) const {
    const Light* best = nullptr;
    for (const auto& l : engine.FindObjectsOfType<Light>()) {
        const Light* light = l.get();
        if (!light || !light->isActiveAndEnabled() || light->type != Light::Type::Directional) continue;
        if (!best || light->intensity > best->intensity) best = light;
    }
    return best;
}

bool DesktopRenderer::ShadowPass(const Camera& camera, const Light& light, const std::vector<DrawItem>& items,
                                 Matrix4& lightViewProj) {
    const int pipelineSize = settings().shadowMapSize;
    if (light.shadows == Light::Shadows::None || pipelineSize <= 0) return false;
    const int size = light.shadowResolution > 0 ? std::clamp(light.shadowResolution, 256, 4096) : pipelineSize;
    if (!shadowMap_.Ensure(size)) return false;

    // A sphere around the part of the view that gets shadows keeps the map's size steady
    // while the camera turns; snapping its centre to whole texels stops edges crawling.
    const float reach = std::min(settings().shadowDistance, camera.farClipPlane);
    const float halfH = reach * std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)) * 0.5f);
    const float halfW = halfH * camera.aspect();
    const float radius = std::sqrt(reach * reach * 0.25f + halfW * halfW + halfH * halfH);
    const Vector3 toLight = -light.transform().forward();
    Vector3 centre = camera.transform().position() + camera.transform().forward() * (reach * 0.5f);
    const Vector3 up = std::abs(toLight.y) > 0.99f ? kVectorForward : kVectorUp;
    Matrix4 view = glm::lookAt(centre + toLight * radius * 2.f, centre, up);
    const float texel = 2.f * radius / static_cast<float>(size);
    Vector4 c = view * Vector4(centre, 1.f);
    const Vector4 snapped(std::floor(c.x / texel) * texel, std::floor(c.y / texel) * texel, c.z, 1.f);
    view = glm::translate(Matrix4(1.f), Vector3(snapped - c)) * view;
    const Matrix4 proj = glm::ortho(-radius, radius, -radius, radius, 0.f, radius * 4.f);
    lightViewProj = proj * view;
    shadowTexelWorld_ = texel;

    timer_.Begin(GpuPassTimer::Shadow);
    shadowMap_.BindForDrawing();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // open meshes (planes, strips) must still cast
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    shadow_->Use();
    for (const DrawItem& item : items) {
        if (!item.renderer->castShadows) continue;
        bool anyOpaque = item.renderer->materials.empty();
        for (const auto& m : item.renderer->materials) anyOpaque = anyOpaque || !m || !m->transparent;
        if (!anyOpaque) continue;
        shadow_->Set("uLightModelViewProjection", lightViewProj * item.model);
        item.gpu->Draw(0, item.gpu->indexCount);
        ++drawCalls_;
        triangles_ += item.gpu->indexCount / 3;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    timer_.End(GpuPassTimer::Shadow);
    return true;
}

void DesktopRenderer::DrawSky(const Matrix4& viewProj, const RenderEnvironment& env, const Vector3& sunDirection,
                              const Color& sun) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_->Use();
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

void DesktopRenderer::DrawItems(const std::vector<const DrawItem*>& items, bool shadowsValid) {
    for (const DrawItem* item : items) {
        lit_->Set("uModel", item->model);
        lit_->Set("uNormalMatrix", item->normalMatrix);
        lit_->Set("uShadowOn", shadowsValid && item->renderer->receiveShadows ? 1.f : 0.f);
        const auto& subs = item->mesh->subMeshes;
        const std::size_t parts = subs.empty() ? 1 : subs.size();
        for (std::size_t i = 0; i < parts; ++i) {
            const auto& mats = item->renderer->materials;
            const Material* m = mats.empty() ? nullptr : mats[std::min(i, mats.size() - 1)].get();
            const Material& mat = m ? *m : DefaultMaterial();
            lit_->Set("uColor", mat.color);
            lit_->Set("uEmission", Rgb(mat.emission));
            lit_->Set("uLit", mat.lit ? 1.f : 0.f);
            lit_->Set("uUvScaleOffset", mat.textureScaleOffset);
            Upload(mat.mainTexture).Bind(kTextureUnitMain);
            if (mat.doubleSided) glDisable(GL_CULL_FACE);
            else glEnable(GL_CULL_FACE);
            const std::uint32_t first = subs.empty() ? 0 : subs[i].firstIndex;
            const std::uint32_t count = subs.empty() ? item->gpu->indexCount : subs[i].indexCount;
            item->gpu->Draw(first, count);
            ++drawCalls_;
            triangles_ += count / 3;
        }
    }
}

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
        for (const Particle& p : system->particles()) {
            const float h = p.size * 0.5f;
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
    lit_->Set("uModel", Matrix4(1.f));
    lit_->Set("uNormalMatrix", glm::mat3(1.f));
    lit_->Set("uShadowOn", 0.f);
    lit_->Set("uColor", Color{1.f, 1.f, 1.f, 1.f});
    lit_->Set("uEmission", Vector3(0.f));
    lit_->Set("uLit", 0.f);
    lit_->Set("uUvScaleOffset", Vector4(1.f, 1.f, 0.f, 0.f));
    Upload(std::shared_ptr<Texture>()).Bind(kTextureUnitMain);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    particleGpu_->Draw(0, static_cast<std::uint32_t>(m.indices.size()));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++drawCalls_;
    triangles_ += m.indices.size() / 3;
}

void DesktopRenderer::RenderCamera(Engine& engine, Component& component) {
    auto* camera = dynamic_cast<Camera*>(&component);
    if (!camera) return;
    const Vector2 screen = screenSize();
    const float scale = settings().renderScale;
    const int tw = std::max(1, static_cast<int>(std::lround(screen.x * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(screen.y * scale)));
    if (!target_.Ensure(tw, th, settings().msaa, settings().hdr)) return;
    if (!cameraDrawn_) {
        // Parts of the target no camera covers stay black rather than showing old frames.
        target_.BindForDrawing();
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, tw, th);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    cameraDrawn_ = true;

    std::vector<DrawItem> items;
    Collect(engine, *camera, items);
    const Light* light = MainLight(engine);
    const auto settingsRef = engine.FindObjectOfType<RenderSettings>();
    const RenderEnvironment env = settingsRef ? settingsRef->environment : RenderEnvironment{};

    Matrix4 lightViewProj(1.f);
    const bool shadows = light && ShadowPass(*camera, *light, items, lightViewProj);

    timer_.Begin(GpuPassTimer::Main);
    target_.BindForDrawing();
    const Vector4 px = camera->pixelRect();
    const int vx = static_cast<int>(std::lround(px.x * scale)), vy = static_cast<int>(std::lround(px.y * scale));
    const int vw = std::max(1, static_cast<int>(std::lround(px.z * scale)));
    const int vh = std::max(1, static_cast<int>(std::lround(px.w * scale)));
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vx, vy, vw, vh);
    glDepthMask(GL_TRUE);
    const Matrix4 viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const Vector3 toLight = light ? -light->transform().forward() : glm::normalize(Vector3(0.3f, 0.8f, -0.4f));
    const Color lightColor = light ? Color{light->color.r * light->intensity, light->color.g * light->intensity,
                                           light->color.b * light->intensity, 1.f}
                                   : Color{0.f, 0.f, 0.f, 1.f};
    switch (camera->clearFlags) {
    case Camera::ClearMode::Sky:
        glClear(GL_DEPTH_BUFFER_BIT);
        DrawSky(viewProj, env, toLight, lightColor);
        break;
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
    lit_->Use();
    lit_->Set("uViewProjection", viewProj);
    lit_->Set("uLightViewProjection", lightViewProj);
    lit_->Set("uLightDirection", toLight);
    lit_->Set("uLightColor", Rgb(lightColor));
    lit_->Set("uAmbient", Rgb(env.ambientColor) * env.ambientIntensity);
    lit_->Set("uCameraPosition", camera->transform().position());
    lit_->Set("uTexture", kTextureUnitMain);
    lit_->Set("uShadowMap", kTextureUnitShadow);
    const float mapSize = static_cast<float>(std::max(shadowMap_.size(), 1));
    lit_->Set("uShadowTexel", Vector2(1.f / mapSize));
    lit_->Set("uShadowNormalOffset", shadows ? shadowTexelWorld_ * 1.5f : 0.f);
    lit_->Set("uShadowBias", 0.0002f);
    lit_->Set("uShadowStrength", light ? std::clamp(light->shadowStrength, 0.f, 1.f) : 0.f);
    lit_->Set("uShadowSoft", light && light->shadows == Light::Shadows::Soft ? 1.f : 0.f);
    lit_->Set("uFogOn", env.fog ? 1.f : 0.f);
    lit_->Set("uFogParams", Vector4(static_cast<float>(env.fogMode), env.fogDensity, env.fogStart, env.fogEnd));
    lit_->Set("uFogColor", Rgb(env.fogColor));
    lit_->Set("uClampOutput", settings().hdr ? 0.f : 1.f);
    if (!shadows && shadowMap_.size() == 0) shadowMap_.Ensure(16);  // keep the sampler complete
    shadowMap_.BindTexture(kTextureUnitShadow);

    std::vector<const DrawItem*> opaque, transparent;
    for (const DrawItem& item : items) {
        const auto& mats = item.renderer->materials;
        const bool isTransparent = !mats.empty() && mats.front() && mats.front()->transparent;
        (isTransparent ? transparent : opaque).push_back(&item);
    }
    DrawItems(opaque, shadows);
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

void DesktopRenderer::EndRender(Engine& engine) {
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    timer_.Begin(GpuPassTimer::Post);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    if (cameraDrawn_) {
        target_.Resolve();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        blit_->Use();
        blit_->Set("uSource", 0);
        blit_->Set("uToneMap", target_.hdr() ? 1.f : 0.f);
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

void DesktopRenderer::FinishFrame(Engine& engine) {
    timer_.End(GpuPassTimer::Ui);
    RenderStats& s = stats();
    s.drawCalls = drawCalls_;
    s.triangles = triangles_;
    s.targetWidth = target_.width();
    s.targetHeight = target_.height();
    s.shadowPassMilliseconds = timer_.milliseconds(GpuPassTimer::Shadow);
    s.mainPassMilliseconds = timer_.milliseconds(GpuPassTimer::Main);
    s.postPassMilliseconds = timer_.milliseconds(GpuPassTimer::Post);
    s.uiPassMilliseconds = timer_.milliseconds(GpuPassTimer::Ui);
    if (const auto* physics = engine.GetModule<PhysicsStepTimer>()) s.physicsStepMilliseconds = physics->lastStepMilliseconds();
    const int w = window_.drawableWidth(), h = window_.drawableHeight();
    if (overlayVisible) overlay_.Draw(OverlayLines(engine), w, h);
    if (!pendingScreenshot_.empty()) {
        ScreenshotWriter::CaptureBackBuffer(pendingScreenshot_, w, h);
        pendingScreenshot_.clear();
    }
    window_.Swap();
}

} // namespace tv
