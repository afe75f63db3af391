/*
 * Turns a camera's settings and its object's pose into matrices and converts points between screen
 * and world. The viewport runs from screenSize through pixelRect and aspect into the projection,
 * the view matrix comes from the transform, and the conversions combine the two. These results are
 * computed anew on each call, so a changed field or pose takes effect at once. Enabling and
 * disabling the component adds it to and removes it from the engine's cameras.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/ReflectionBuilder.h"
#include "platform/render/RenderPipeline.h"

namespace tv {

TV_DEFINE_COMPONENT(Camera)

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("clearColor", &Camera::clearColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("allowDynamicResolution", &Camera::allowDynamicResolution)
        .Field("antialiasing", &Camera::antialiasing)
        .Field("antialiasingQuality", &Camera::antialiasingQuality);
}

void Camera::OnEnable() { engine().RegisterCamera(*this); }
void Camera::OnDisable() { engine().UnregisterCamera(*this); }

Vector2 Camera::screenSize() const {
    if (const auto* pipeline = engine().GetModule<RenderPipeline>()) return pipeline->screenSize();
    return RenderPipeline::kDefaultScreenSize;
}

Vector4 Camera::pixelRect() const {
    const Vector2 s = screenSize();
    const float x = std::clamp(rect.x, 0.f, 1.f), y = std::clamp(rect.y, 0.f, 1.f);
    // Width and height are cut to what remains beyond the corner: on a 1280 pixel wide screen, x
    // 0.75 with width 0.5 starts at 960 and keeps 0.25, or 320 pixels.
    const float w = std::clamp(rect.z, 0.f, 1.f - x), h = std::clamp(rect.w, 0.f, 1.f - y);
    return {x * s.x, y * s.y, w * s.x, h * s.y};
}

float Camera::aspect() const {
    const Vector4 r = pixelRect();
    return r.w > 0.f ? r.z / r.w : 1.f;
}

Matrix4 Camera::projectionMatrix() const {
    const float fov = std::clamp(fieldOfView, 1.f, 179.f);
    const float n = std::max(nearClipPlane, 1e-4f);
    // Keeps the far plane beyond the near one, so the depth range never collapses to zero: near 1
    // with far 0.5 gives far 1.001.
    const float f = std::max(farClipPlane, n * 1.001f);
    return glm::perspective(glm::radians(fov), aspect(), n, f);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Our world is left-handed (+Z forward); GL view space looks down -Z, so flip Z.
    const Matrix4 pose = glm::translate(Matrix4(1.f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The pose leaves out the object's scale, so scaling the object does not distort the view. A
    // point 5 metres ahead has z 5 before the flip and -5 after it.
    return glm::scale(Matrix4(1.f), Vector3(1.f, 1.f, -1.f)) * glm::inverse(pose);
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    const Vector4 r = pixelRect();
    // Maps the viewport to -1..1: with x 0 and width 1280, pixel 960 gives 0.5. A viewport without
    // width uses its centre, 0.
    const float ndcX = r.z > 0.f ? (screenPoint.x - r.x) / r.z * 2.f - 1.f : 0.f;
    const float ndcY = r.w > 0.f ? (screenPoint.y - r.y) / r.w * 2.f - 1.f : 0.f;
    // The pixel is carried back at both ends of the depth range, -1 on the near plane and 1 on the
    // far one; dividing by w undoes the perspective.
    const Matrix4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    Vector4 nearP = inv * Vector4(ndcX, ndcY, -1.f, 1.f);
    Vector4 farP = inv * Vector4(ndcX, ndcY, 1.f, 1.f);
    nearP /= nearP.w;
    farP /= farP.w;
    Ray ray;
    ray.origin = Vector3(nearP);
    const Vector3 d = Vector3(farP) - Vector3(nearP);
    ray.direction = glm::length(d) > 0.f ? glm::normalize(d) : transform().forward();
    return ray;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(world, 1.f);
    Vector4 clip = projectionMatrix() * view;
    // Behind the camera clip.w is negative; dividing by |w| would mirror, so keep the sign
    // as the usual engines do and let callers check z.
    if (std::abs(clip.w) < 1e-12f) clip.w = 1e-12f;
    const Vector3 ndc = Vector3(clip) / clip.w;
    const Vector4 r = pixelRect();
    // Negating view.z undoes the flip, so the result can be passed straight to ScreenToWorldPoint.
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, -view.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    const Vector4 r = pixelRect();
    const float ndcX = r.z > 0.f ? (screenPoint.x - r.x) / r.z * 2.f - 1.f : 0.f;
    const float ndcY = r.w > 0.f ? (screenPoint.y - r.y) / r.w * 2.f - 1.f : 0.f;
    // Point in view space at depth z: undo the projection's x/y scaling.
    const Matrix4 p = projectionMatrix();
    const float z = screenPoint.z;
    // At 60 degrees p[1][1] is about 1.732, so the top edge at z 10 lies about 5.77 metres above
    // the axis. The depth is measured along the forward axis, not along the ray.
    const Vector4 view(ndcX * z / p[0][0], ndcY * z / p[1][1], -z, 1.f);
    return Vector3(glm::inverse(worldToCameraMatrix()) * view);
}

} // namespace tv
