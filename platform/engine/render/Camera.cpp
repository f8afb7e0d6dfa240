// Cameras: the camera lists, projections, space conversions, rays and clearing.
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GlmConvert.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Turns a camera's stored settings into matrices, rectangles, points and rays, and keeps the
// camera list and the current camera. A matrix or aspect that was set is returned as it is;
// otherwise it is worked out on each call from the transform, viewport and target size. World
// points go through view and projection to viewport space and then to pixels, and the way back
// inverts the projection. Render makes its camera current, clears its part of the target, stores
// the view-projection, calls the log hook and puts the former current camera back.
[[maybe_unused]] const bool registered = (ComponentRegistry::Register<Camera>(), true);

constexpr float kDegToRad = 0.017453292519943295f;

std::vector<Camera*>& Cameras() {
  // The vector is never freed, so a camera destroyed while the program exits can still erase
  // itself from it.
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

Camera*& Current() {
  static Camera* current = nullptr;
  return current;
}

glm::vec4 Apply(const Matrix4x4& m, const glm::vec4& v) { return ToGlm(m) * v; }

}  // namespace

Camera::Camera() { Cameras().push_back(this); }

Camera::~Camera() {
  std::erase(Cameras(), this);
  // The current camera is a bare pointer; without this, current() would go on returning a
  // destroyed camera.
  if (Current() == this) Current() = nullptr;
}

Camera* Camera::main() {
  for (Camera* c : Cameras()) {
    if (!c->isActiveAndEnabled()) continue;
    SceneObject* owner = c->sceneObject();
    if (owner != nullptr && owner->tag() == "MainCamera") return c;
  }
  return nullptr;
}

Camera* Camera::current() { return Current(); }

std::vector<System::Ref<Camera>> Camera::allCameras() {
  std::vector<System::Ref<Camera>> all;
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled()) all.emplace_back(c);
  return all;
}

// The vector is treated as a fixed array and not resized: with five slots and two cameras, the
// first two are overwritten, the rest stay, and 2 is returned.
int32_t Camera::GetAllCameras(std::vector<System::Ref<Camera>>& cameras) {
  std::vector<System::Ref<Camera>> all = allCameras();
  if (cameras.size() < all.size())
    throw System::ArgumentException("The array holds " + std::to_string(cameras.size()) + " cameras; there are " +
                                        std::to_string(all.size()) + ".",
                                    "cameras");
  std::copy(all.begin(), all.end(), cameras.begin());
  return static_cast<int32_t>(all.size());
}

void Camera::SetupCurrent(Camera* cur) { Current() = cur; }

// The angle spans the whole sensor, hence twice the arctangent of half its size over the focal
// length: 24 and 50 give about 27 degrees.
float Camera::FocalLengthToFOV(float focalLength, float sensorSize) {
  return 2.0f * std::atan(sensorSize / (2.0f * focalLength)) / kDegToRad;
}

float Camera::FOVToFocalLength(float fov, float sensorSize) {
  return sensorSize * 0.5f / std::tan(fov * 0.5f * kDegToRad);
}

float Camera::aspect() const {
  if (_s._aspect) return *_s._aspect;
  Rect r = pixelRect();
  // A viewport without height gets an aspect of 1 instead of a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

void Camera::set_layerCullDistances(const std::vector<float>& value) {
  if (value.size() < 32)
    throw System::ArgumentException("Array needs to contain exactly 32 floats for layerCullDistances.", "value");
  // A longer list is cut to its first 32 values, so the stored list keeps its length.
  _s._layerCullDistances.assign(value.begin(), value.begin() + 32);
}

Matrix4x4 Camera::cullingMatrix() const { return _s._cullingMatrix ? *_s._cullingMatrix : ViewProjection(); }

Rect Camera::TargetRect() const {
  if (_s._targetTexture) return Rect(0, 0, static_cast<float>(_s._targetTexture->width()),
                                     static_cast<float>(_s._targetTexture->height()));
  return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

Rect Camera::pixelRect() const {
  Rect target = TargetRect();
  float x0 = std::clamp(_s._rect.x, 0.0f, 1.0f), y0 = std::clamp(_s._rect.y, 0.0f, 1.0f);
  // The edges are clamped, not the width, so a rect that hangs over the side loses just the hidden
  // part: x -0.5 and width 1 on an 800 pixel target give x 0 and width 400.
  float x1 = std::clamp(_s._rect.x + _s._rect.width, 0.0f, 1.0f);
  float y1 = std::clamp(_s._rect.y + _s._rect.height, 0.0f, 1.0f);
  return Rect(x0 * target.width, y0 * target.height, std::max(0.0f, x1 - x0) * target.width,
              std::max(0.0f, y1 - y0) * target.height);
}

// Stores fractions of the present target, so the pixel size follows when the target changes size.
// Values outside the target are stored unclamped and clamped on reading; a target without area
// leaves the rect as it was.
void Camera::set_pixelRect(const Rect& value) {
  Rect target = TargetRect();
  if (target.width <= 0 || target.height <= 0) return;
  _s._rect = Rect(value.x / target.width, value.y / target.height, value.width / target.width,
                  value.height / target.height);
}

// Rounding keeps a width that went through a fraction and came back as 399.9999 from being cut to
// 399.
int32_t Camera::pixelWidth() const { return static_cast<int32_t>(std::lround(pixelRect().width)); }
int32_t Camera::pixelHeight() const { return static_cast<int32_t>(std::lround(pixelRect().height)); }

Matrix4x4 Camera::cameraToWorldMatrix() const { return Matrix4x4::Inverse(worldToCameraMatrix()); }

// The pose is built with unit scale, so scaling the object does not distort the view. The flip
// comes after the inverse: a point 5 ahead of the object has local z 5 and camera z -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
  if (_s._worldToCamera) return *_s._worldToCamera;
  Transform* t = transform();
  Matrix4x4 pose = t != nullptr ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3(1, 1, 1)) : Matrix4x4::identity;
  return Matrix4x4::Scale(Vector3(1, 1, -1)) * Matrix4x4::Inverse(pose);
}

Matrix4x4 Camera::projectionMatrix() const {
  if (_s._projection) return *_s._projection;
  float a = aspect();
  if (_s._orthographic) {
    // The orthographic size is half the height: 5 with an aspect of 2 spans -10 to 10 across and
    // -5 to 5 up.
    float h = _s._orthoSize;
    return FromGlm(glm::ortho(-h * a, h * a, -h, h, _s._near, _s._far));
  }
  return FromGlm(glm::perspective(_s._fov * kDegToRad, a, _s._near, _s._far));
}

Matrix4x4 Camera::ViewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

int32_t Camera::commandBufferCount() const {
  size_t n = 0;
  for (const auto& [evt, list] : _commandBuffers) n += list.size();
  return static_cast<int32_t>(n);
}

// Restores the defaults, dropping set matrices, aspect and replacement shader too, but keeps the
// target texture. Command buffers lie outside the settings and stay.
void Camera::Reset() {
  System::Ref<RenderTexture> target = _s._targetTexture;
  _s = Settings();
  _s._targetTexture = target;
}

void Camera::ResetTransparencySortSettings() {
  _s._transparencySortMode = TransparencySortMode::Default;
  _s._transparencySortAxis = Vector3(0, 0, 1);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& replacementTag) {
  _s._replacementShader = shader;
  _s._replacementTag = replacementTag;
}

void Camera::ResetReplacementShader() {
  _s._replacementShader = nullptr;
  _s._replacementTag.clear();
}

void Camera::SetTargetBuffers(const RenderBuffer& colorBuffer, const RenderBuffer& depthBuffer) {
  _s._colorBuffer = colorBuffer;
  _s._depthBuffer = depthBuffer;
}

void Camera::SetTargetBuffers(const std::vector<RenderBuffer>& colorBuffer, const RenderBuffer& depthBuffer) {
  // One colour buffer is stored: the first of the list, or a default one when the list is empty.
  _s._colorBuffer = colorBuffer.empty() ? RenderBuffer() : colorBuffer.front();
  _s._depthBuffer = depthBuffer;
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& plane) const {
  glm::mat4 p = ToGlm(projectionMatrix());
  glm::vec4 c(plane.x, plane.y, plane.z, plane.w);
  auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
  // The camera-space position of the far-plane corner on the side the clip plane faces; its clip w
  // is 1, which the scaling below relies on.
  glm::vec4 q = glm::inverse(p) * glm::vec4(sgn(c.x), sgn(c.y), 1.0f, 1.0f);
  float d = glm::dot(c, q);
  // The plane passes through that corner, so no scale exists and the projection is returned
  // unchanged.
  if (d == 0.0f) return projectionMatrix();
  // For a point on the plane the new third row yields minus the fourth, so clip z is -w, the near
  // plane. At the corner it yields 2 - 1 = 1, which keeps that corner on the far plane.
  glm::vec4 scaled = c * (2.0f / d);
  // The third row becomes the scaled plane less the fourth row.
  for (int col = 0; col < 4; ++col) p[col][2] = scaled[col] - p[col][3];
  return FromGlm(p);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  glm::vec4 view = Apply(worldToCameraMatrix(), glm::vec4(position.x, position.y, position.z, 1.0f));
  glm::vec4 clip = Apply(projectionMatrix(), view);
  float w = clip.w;
  // Here z is the distance along the view axis, not clip depth, so ViewportToWorld can undo the
  // conversion. A point 10 straight ahead gives (0.5, 0.5, 10) with a centred projection; a
  // negative z marks a point behind the camera.
  return Vector3((clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  return WorldToViewportPoint(position);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
  Rect r = pixelRect();
  // The rect's offset counts: for the right half of an 800 pixel target, viewport x 0.5 becomes
  // 400 + 0.5 * 400 = 600.
  return Vector3(r.x + p.x * r.width, r.y + p.y * r.height, p.z);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return Vector3((p.x - r.x) / r.width, (p.y - r.y) / r.height, p.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  return WorldToScreenPoint(position);
}

namespace {

// The camera-space points where the line through a viewport point meets the near and far planes.
void ViewLine(const Matrix4x4& projection, float vx, float vy, glm::vec3& nearPoint, glm::vec3& farPoint) {
  // Inverting the matrix, instead of using the field of view, serves perspective, orthographic and
  // set projections alike.
  glm::mat4 inv = glm::inverse(ToGlm(projection));
  float nx = vx * 2.0f - 1.0f, ny = vy * 2.0f - 1.0f;
  glm::vec4 a = inv * glm::vec4(nx, ny, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
  // The inverse of a perspective matrix gives homogeneous points, which are positions only after
  // division by w.
  nearPoint = glm::vec3(a) / a.w;
  farPoint = glm::vec3(b) / b.w;
}

// The camera-space point on the line at distance z along the view axis.
glm::vec3 AtDepth(const glm::vec3& a, const glm::vec3& b, float z) {
  float da = -a.z, db = -b.z;
  // Equal depths leave nothing to interpolate, so the near point's x and y are kept at the
  // requested depth.
  if (db == da) return glm::vec3(a.x, a.y, -z);
  // The factor is not limited to 0 to 1, so depths before the near plane or past the far one are
  // extrapolated. Under perspective, depth 0 ends at the camera itself for every viewport point.
  float t = (z - da) / (db - da);
  return a + (b - a) * t;
}

}  // namespace

Vector3 Camera::ViewportToWorld(const Vector3& v) const {
  glm::vec3 a, b;
  ViewLine(projectionMatrix(), v.x, v.y, a, b);
  glm::vec3 p = AtDepth(a, b, v.z);
  glm::vec4 world = Apply(cameraToWorldMatrix(), glm::vec4(p, 1.0f));
  return Vector3(world.x, world.y, world.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const { return ViewportToWorld(position); }
Vector3 Camera::ViewportToWorldPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  return ViewportToWorld(position);
}
Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorld(ScreenToViewportPoint(position));
}
Vector3 Camera::ScreenToWorldPoint(const Vector3& position, MonoOrStereoscopicEye) const {
  return ScreenToWorldPoint(position);
}

Ray Camera::ViewportPointToRay(const Vector3& pos) const {
  glm::vec3 a, b;
  ViewLine(projectionMatrix(), pos.x, pos.y, a, b);
  Matrix4x4 toWorld = cameraToWorldMatrix();
  glm::vec4 origin = Apply(toWorld, glm::vec4(a, 1.0f));
  // A w of 0 keeps the camera's position out of the direction, while the origin above needs w 1 to
  // receive it. The z of pos plays no part.
  glm::vec4 dir = Apply(toWorld, glm::vec4(b - a, 0.0f));
  return Ray(Vector3(origin.x, origin.y, origin.z), Vector3(dir.x, dir.y, dir.z));
}

Ray Camera::ViewportPointToRay(const Vector3& pos, MonoOrStereoscopicEye) const { return ViewportPointToRay(pos); }
Ray Camera::ScreenPointToRay(const Vector3& pos) const { return ViewportPointToRay(ScreenToViewportPoint(pos)); }
Ray Camera::ScreenPointToRay(const Vector3& pos, MonoOrStereoscopicEye) const { return ScreenPointToRay(pos); }

void Camera::CalculateFrustumCorners(const Rect& viewport, float z, MonoOrStereoscopicEye,
                                     std::vector<Vector3>& outCorners) const {
  if (outCorners.size() < 4)
    throw System::ArgumentException("The corner array needs at least 4 elements.", "outCorners");
  // The corners run from the rect's minimum corner up, across and down. The whole viewport at z 5,
  // with a 90 degree field of view and aspect 1, starts at (-5, -5, 5).
  const float xs[4] = {viewport.x, viewport.x, viewport.x + viewport.width, viewport.x + viewport.width};
  const float ys[4] = {viewport.y, viewport.y + viewport.height, viewport.y + viewport.height, viewport.y};
  for (int i = 0; i < 4; ++i) {
    glm::vec3 a, b;
    ViewLine(projectionMatrix(), xs[i], ys[i], a, b);
    glm::vec3 p = AtDepth(a, b, z);
    // Camera space looks down -Z; the corners are given with the view axis as +Z.
    outCorners[static_cast<size_t>(i)] = Vector3(p.x, p.y, -p.z);
  }
}

Matrix4x4 Camera::GetStereoNonJitteredProjectionMatrix(StereoscopicEye eye) const {
  return GetStereoProjectionMatrix(eye);
}

Matrix4x4 Camera::GetStereoViewMatrix(StereoscopicEye eye) const {
  // The mask keeps the index within the two slots; an eye without its own matrix uses the camera's
  // ordinary view.
  auto i = static_cast<size_t>(eye) & 1;
  return _s._stereoView[i] ? *_s._stereoView[i] : worldToCameraMatrix();
}

void Camera::CopyStereoDeviceProjectionMatrixToNonJittered(StereoscopicEye eye) {
  // Both eyes write the same slot, so the last call wins, and the stored matrix does not follow
  // later projection changes.
  _s._nonJittered = GetStereoProjectionMatrix(eye);
}

Matrix4x4 Camera::GetStereoProjectionMatrix(StereoscopicEye eye) const {
  auto i = static_cast<size_t>(eye) & 1;
  return _s._stereoProjection[i] ? *_s._stereoProjection[i] : projectionMatrix();
}

void Camera::SetStereoProjectionMatrix(StereoscopicEye eye, const Matrix4x4& matrix) {
  _s._stereoProjection[static_cast<size_t>(eye) & 1] = matrix;
}

void Camera::ResetStereoProjectionMatrices() {
  _s._stereoProjection[0].reset();
  _s._stereoProjection[1].reset();
}

void Camera::SetStereoViewMatrix(StereoscopicEye eye, const Matrix4x4& matrix) {
  _s._stereoView[static_cast<size_t>(eye) & 1] = matrix;
}

void Camera::ResetStereoViewMatrices() {
  _s._stereoView[0].reset();
  _s._stereoView[1].reset();
}

bool Camera::RenderToCubemap(RenderTexture* cubemap, int32_t faceMask, MonoOrStereoscopicEye) {
  return RenderToCubemap(cubemap, faceMask);
}

// Reports whether there is a cubemap and at least one of the six low face bits is set; no face is
// drawn. A mask of 64 gives false.
bool Camera::RenderToCubemap(Cubemap* cubemap, int32_t faceMask) { return cubemap != nullptr && (faceMask & 63) != 0; }

bool Camera::RenderToCubemap(RenderTexture* cubemap, int32_t faceMask) {
  return cubemap != nullptr && cubemap->dimension() == TextureDimension::Cube && (faceMask & 63) != 0;
}

void Camera::Render() {
  // Remembered so that a render started during another camera's render hands the current camera
  // back to it.
  Camera* previous = Current();
  Current() = this;
  // Other clear flags leave the target's pixels untouched.
  if (_s._clearFlags == CameraClearFlags::Skybox || _s._clearFlags == CameraClearFlags::SolidColor) {
    PixelSurface& target = _s._targetTexture ? _s._targetTexture->surface() : ScreenBuffer();
    target.Fill(pixelRect(), _s._backgroundColor);
  }
  // Stored before the hook runs, so the hook already reads this render's matrix as the previous
  // one.
  _s._previousViewProjection = ViewProjection();
  RenderLog::AfterRender(*this);
  Current() = previous;
}

// Swaps the shader and tag in for one Render, then restores the earlier pair, so a replacement set
// beforehand outlasts the call.
void Camera::RenderWithShader(Shader* shader, const std::string& replacementTag) {
  System::Ref<Shader> saved = _s._replacementShader;
  std::string savedTag = _s._replacementTag;
  SetReplacementShader(shader, replacementTag);
  Render();
  _s._replacementShader = saved;
  _s._replacementTag = savedTag;
}

void Camera::CopyFrom(Camera* other) {
  if (other == nullptr) throw System::NullReferenceException();
  // Set matrices and the target texture come along; command buffers do not. Position and rotation
  // follow below, without scale, which the view ignores.
  _s = other->_s;
  Transform* mine = transform();
  Transform* theirs = other->transform();
  if (mine != nullptr && theirs != nullptr) {
    mine->set_position(theirs->position());
    mine->set_rotation(theirs->rotation());
  }
}

void Camera::AddCommandBuffer(CameraEvent evt, CommandBuffer* buffer) {
  if (buffer == nullptr) throw System::ArgumentNullException("Value cannot be null.", "buffer");
  // The first buffer for an event creates its list. Adding the same buffer twice keeps two
  // entries, and RemoveCommandBuffer drops both.
  _commandBuffers[evt].emplace_back(buffer);
}

void Camera::AddCommandBufferAsync(CameraEvent evt, CommandBuffer* buffer, ComputeQueueType) {
  AddCommandBuffer(evt, buffer);
}

void Camera::RemoveCommandBuffer(CameraEvent evt, CommandBuffer* buffer) {
  auto it = _commandBuffers.find(evt);
  if (it == _commandBuffers.end()) return;
  std::erase_if(it->second, [buffer](const System::Ref<CommandBuffer>& b) { return b.get() == buffer; });
}

std::vector<System::Ref<CommandBuffer>> Camera::GetCommandBuffers(CameraEvent evt) const {
  auto it = _commandBuffers.find(evt);
  // Returns a copy of the list, so changing it does not alter the camera.
  return it == _commandBuffers.end() ? std::vector<System::Ref<CommandBuffer>>() : it->second;
}

void Camera::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<Camera&>(clone);
  copy._s = _s;
  // The clone gets its own lists, but their references point to the same buffers as the
  // original's.
  copy._commandBuffers = _commandBuffers;
}

}  // namespace HalvaneEngine
