// The engine's camera: projections (perspective or orthographic, with settable matrices and resets), viewport and
// pixel rectangles from the screen or target, conversions between world, screen and viewport space, rays, the
// main/current/all camera lists, command buffers per event, and Render, which clears its target in its pixel rect
// to the background colour as the clear flags say and draws nothing. Culling, HDR, MSAA, stereo and the sort
// settings have no effect on a headless run; they read back as set.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {


class Camera final : public Behaviour {
  DRUNE_CLASS("HalvaneEngine", Camera, Behaviour);

public:
  enum class MonoOrStereoscopicEye : int32_t { Left = 0, Right = 1, Mono = 2 };
  enum class StereoscopicEye : int32_t { Left = 0, Right = 1 };
  enum class GateFitMode : int32_t { None = 0, Vertical = 1, Horizontal = 2, Fill = 3, Overscan = 4 };

  Camera();
  ~Camera() override;

  // The first enabled camera, in creation order, on an active scene object tagged "MainCamera"; null when none.
  static Camera* main();
  // The camera that is rendering (or was set up), else null.
  static Camera* current();
  // The enabled cameras on active scene objects, in creation order.
  static std::vector<System::Ref<Camera>> allCameras();
  static int32_t allCamerasCount() { return static_cast<int32_t>(allCameras().size()); }
  // Writes the cameras into the array; throws ArgumentException when it is shorter than allCamerasCount.
  static int32_t GetAllCameras(std::vector<System::Ref<Camera>>& cameras);
  static void SetupCurrent(Camera* cur);
  // Degrees of vertical field of view for a focal length and a sensor height (millimetres), and back.
  static float FocalLengthToFOV(float focalLength, float sensorSize);
  static float FOVToFocalLength(float fov, float sensorSize);

  float nearClipPlane() const { return _s._near; }
  void set_nearClipPlane(float value) { _s._near = value; }
  float farClipPlane() const { return _s._far; }
  void set_farClipPlane(float value) { _s._far = value; }
  float fieldOfView() const { return _s._fov; }
  void set_fieldOfView(float value) { _s._fov = value; }
  RenderingPath renderingPath() const { return _s._renderingPath; }
  void set_renderingPath(RenderingPath value) { _s._renderingPath = value; }
  RenderingPath actualRenderingPath() const {
    return _s._renderingPath == RenderingPath::UsePlayerSettings ? RenderingPath::Forward : _s._renderingPath;
  }
  bool allowHDR() const { return _s._allowHDR; }
  void set_allowHDR(bool value) { _s._allowHDR = value; }
  bool allowMSAA() const { return _s._allowMSAA; }
  void set_allowMSAA(bool value) { _s._allowMSAA = value; }
  bool allowDynamicResolution() const { return _s._allowDynamicResolution; }
  void set_allowDynamicResolution(bool value) { _s._allowDynamicResolution = value; }
  bool forceIntoRenderTexture() const { return _s._forceIntoRenderTexture; }
  void set_forceIntoRenderTexture(bool value) { _s._forceIntoRenderTexture = value; }
  float orthographicSize() const { return _s._orthoSize; }
  void set_orthographicSize(float value) { _s._orthoSize = value; }
  bool orthographic() const { return _s._orthographic; }
  void set_orthographic(bool value) { _s._orthographic = value; }
  OpaqueSortMode opaqueSortMode() const { return _s._opaqueSortMode; }
  void set_opaqueSortMode(OpaqueSortMode value) { _s._opaqueSortMode = value; }
  TransparencySortMode transparencySortMode() const { return _s._transparencySortMode; }
  void set_transparencySortMode(TransparencySortMode value) { _s._transparencySortMode = value; }
  Vector3 transparencySortAxis() const { return _s._transparencySortAxis; }
  void set_transparencySortAxis(const Vector3& value) { _s._transparencySortAxis = value; }
  float depth() const { return _s._depth; }
  void set_depth(float value) { _s._depth = value; }
  // The pixel rect's width over its height unless set; ResetAspect goes back to that.
  float aspect() const;
  void set_aspect(float value) { _s._aspect = value; }
  Vector3 velocity() const { return Vector3(); }
  int32_t cullingMask() const { return _s._cullingMask; }
  void set_cullingMask(int32_t value) { _s._cullingMask = value; }
  int32_t eventMask() const { return _s._eventMask; }
  void set_eventMask(int32_t value) { _s._eventMask = value; }
  bool layerCullSpherical() const { return _s._layerCullSpherical; }
  void set_layerCullSpherical(bool value) { _s._layerCullSpherical = value; }
  CameraType cameraType() const { return _s._cameraType; }
  void set_cameraType(CameraType value) { _s._cameraType = value; }
  std::vector<float> layerCullDistances() const { return _s._layerCullDistances; }
  // 32 distances; a shorter array is an argument error.
  void set_layerCullDistances(const std::vector<float>& value);
  bool useOcclusionCulling() const { return _s._useOcclusionCulling; }
  void set_useOcclusionCulling(bool value) { _s._useOcclusionCulling = value; }
  Matrix4x4 cullingMatrix() const;
  void set_cullingMatrix(const Matrix4x4& value) { _s._cullingMatrix = value; }
  Color backgroundColor() const { return _s._backgroundColor; }
  void set_backgroundColor(const Color& value) { _s._backgroundColor = value; }
  CameraClearFlags clearFlags() const { return _s._clearFlags; }
  void set_clearFlags(CameraClearFlags value) { _s._clearFlags = value; }
  DepthTextureMode depthTextureMode() const { return _s._depthTextureMode; }
  void set_depthTextureMode(DepthTextureMode value) { _s._depthTextureMode = value; }
  bool clearStencilAfterLightingPass() const { return _s._clearStencilAfterLightingPass; }
  void set_clearStencilAfterLightingPass(bool value) { _s._clearStencilAfterLightingPass = value; }
  bool usePhysicalProperties() const { return _s._usePhysicalProperties; }
  void set_usePhysicalProperties(bool value) { _s._usePhysicalProperties = value; }
  Vector2 sensorSize() const { return _s._sensorSize; }
  void set_sensorSize(const Vector2& value) { _s._sensorSize = value; }
  Vector2 lensShift() const { return _s._lensShift; }
  void set_lensShift(const Vector2& value) { _s._lensShift = value; }
  // Tied to the field of view through the sensor height.
  float focalLength() const { return FOVToFocalLength(_s._fov, _s._sensorSize.y); }
  void set_focalLength(float value) { _s._fov = FocalLengthToFOV(value, _s._sensorSize.y); }
  GateFitMode gateFit() const { return _s._gateFit; }
  void set_gateFit(GateFitMode value) { _s._gateFit = value; }
  // Normalised viewport rect, each edge clamped to [0, 1] where it is used.
  Rect rect() const { return _s._rect; }
  void set_rect(const Rect& value) { _s._rect = value; }
  // The viewport rect in pixels of the target texture, or of the screen.
  Rect pixelRect() const;
  void set_pixelRect(const Rect& value);
  int32_t pixelWidth() const;
  int32_t pixelHeight() const;
  int32_t scaledPixelWidth() const { return pixelWidth(); }
  int32_t scaledPixelHeight() const { return pixelHeight(); }
  RenderTexture* targetTexture() const { return _s._targetTexture.get(); }
  void set_targetTexture(RenderTexture* value) { _s._targetTexture = value; }
  // The texture being rendered to while Render runs, else the target.
  RenderTexture* activeTexture() const { return _s._targetTexture.get(); }
  int32_t targetDisplay() const { return _s._targetDisplay; }
  void set_targetDisplay(int32_t value) { _s._targetDisplay = value; }

  // Camera space looks down -Z (the view matrix flips the transform's forward axis).
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;
  void set_worldToCameraMatrix(const Matrix4x4& value) { _s._worldToCamera = value; }
  Matrix4x4 projectionMatrix() const;
  void set_projectionMatrix(const Matrix4x4& value) { _s._projection = value; }
  Matrix4x4 nonJitteredProjectionMatrix() const { return _s._nonJittered ? *_s._nonJittered : projectionMatrix(); }
  void set_nonJitteredProjectionMatrix(const Matrix4x4& value) { _s._nonJittered = value; }
  bool useJitteredProjectionMatrixForTransparentRendering() const { return _s._useJittered; }
  void set_useJitteredProjectionMatrixForTransparentRendering(bool value) { _s._useJittered = value; }
  Matrix4x4 previousViewProjectionMatrix() const { return _s._previousViewProjection; }
  Scene scene() const { return _s._scene; }
  void set_scene(const Scene& value) { _s._scene = value; }
  bool stereoEnabled() const { return false; }
  float stereoSeparation() const { return _s._stereoSeparation; }
  void set_stereoSeparation(float value) { _s._stereoSeparation = value; }
  float stereoConvergence() const { return _s._stereoConvergence; }
  void set_stereoConvergence(float value) { _s._stereoConvergence = value; }
  bool areVRStereoViewMatricesWithinSingleCullTolerance() const { return true; }
  StereoTargetEyeMask stereoTargetEye() const { return _s._stereoTargetEye; }
  void set_stereoTargetEye(StereoTargetEyeMask value) { _s._stereoTargetEye = value; }
  MonoOrStereoscopicEye stereoActiveEye() const { return MonoOrStereoscopicEye::Mono; }
  int32_t commandBufferCount() const;

  void Reset();
  void ResetTransparencySortSettings();
  void ResetAspect() { _s._aspect.reset(); }
  void ResetCullingMatrix() { _s._cullingMatrix.reset(); }
  void SetReplacementShader(Shader* shader, const std::string& replacementTag);
  void ResetReplacementShader();
  void SetTargetBuffers(const RenderBuffer& colorBuffer, const RenderBuffer& depthBuffer);
  void SetTargetBuffers(const std::vector<RenderBuffer>& colorBuffer, const RenderBuffer& depthBuffer);
  void ResetWorldToCameraMatrix() { _s._worldToCamera.reset(); }
  void ResetProjectionMatrix() { _s._projection.reset(); }
  // The projection with its near plane replaced by the clip plane (camera space).
  Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;

  // Screen points are in pixels with z the distance along the view axis; viewport points in [0, 1].
  Vector3 WorldToScreenPoint(const Vector3& position, MonoOrStereoscopicEye eye) const;
  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 WorldToViewportPoint(const Vector3& position, MonoOrStereoscopicEye eye) const;
  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position, MonoOrStereoscopicEye eye) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position, MonoOrStereoscopicEye eye) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToScreenPoint(const Vector3& position) const;
  // From the near plane through the point, with a unit direction.
  Ray ViewportPointToRay(const Vector3& pos, MonoOrStereoscopicEye eye) const;
  Ray ViewportPointToRay(const Vector3& pos) const;
  Ray ScreenPointToRay(const Vector3& pos, MonoOrStereoscopicEye eye) const;
  Ray ScreenPointToRay(const Vector3& pos) const;
  // The four corners, in camera space, of the viewport part at distance z; throws for fewer than four slots.
  void CalculateFrustumCorners(const Rect& viewport, float z, MonoOrStereoscopicEye eye,
                               std::vector<Vector3>& outCorners) const;

  Matrix4x4 GetStereoNonJitteredProjectionMatrix(StereoscopicEye eye) const;
  Matrix4x4 GetStereoViewMatrix(StereoscopicEye eye) const;
  void CopyStereoDeviceProjectionMatrixToNonJittered(StereoscopicEye eye);
  Matrix4x4 GetStereoProjectionMatrix(StereoscopicEye eye) const;
  void SetStereoProjectionMatrix(StereoscopicEye eye, const Matrix4x4& matrix);
  void ResetStereoProjectionMatrices();
  void SetStereoViewMatrix(StereoscopicEye eye, const Matrix4x4& matrix);
  void ResetStereoViewMatrices();

  // Face masks select faces; a render texture must be a cube one. False when there is nothing to render to.
  bool RenderToCubemap(RenderTexture* cubemap, int32_t faceMask, MonoOrStereoscopicEye stereoEye);
  bool RenderToCubemap(Cubemap* cubemap, int32_t faceMask);
  bool RenderToCubemap(RenderTexture* cubemap, int32_t faceMask);
  bool RenderToCubemap(Cubemap* cubemap) { return RenderToCubemap(cubemap, 63); }
  bool RenderToCubemap(RenderTexture* cubemap) { return RenderToCubemap(cubemap, 63); }
  void Render();
  void RenderWithShader(Shader* shader, const std::string& replacementTag);
  void RenderDontRestore() { Render(); }
  void CopyFrom(Camera* other);
  void RemoveCommandBuffers(CameraEvent evt) { _commandBuffers.erase(evt); }
  void RemoveAllCommandBuffers() { _commandBuffers.clear(); }
  // A null buffer is an argument error.
  void AddCommandBuffer(CameraEvent evt, CommandBuffer* buffer);
  void AddCommandBufferAsync(CameraEvent evt, CommandBuffer* buffer, ComputeQueueType queueType);
  void RemoveCommandBuffer(CameraEvent evt, CommandBuffer* buffer);
  std::vector<System::Ref<CommandBuffer>> GetCommandBuffers(CameraEvent evt) const;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  // The view point of the camera space through which conversions go.
  Matrix4x4 ViewProjection() const;
  Vector3 ViewportToWorld(const Vector3& viewport) const;
  Rect TargetRect() const;

  // Everything Reset restores and CopyFrom copies.
  struct Settings {
    float _near = 0.3f;
    float _far = 1000.0f;
    float _fov = 60.0f;
    RenderingPath _renderingPath = RenderingPath::UsePlayerSettings;
    bool _allowHDR = true;
    bool _allowMSAA = true;
    bool _allowDynamicResolution = false;
    bool _forceIntoRenderTexture = false;
    float _orthoSize = 5.0f;
    bool _orthographic = false;
    OpaqueSortMode _opaqueSortMode = OpaqueSortMode::Default;
    TransparencySortMode _transparencySortMode = TransparencySortMode::Default;
    Vector3 _transparencySortAxis{0, 0, 1};
    float _depth = 0.0f;
    std::optional<float> _aspect;
    int32_t _cullingMask = -1;
    int32_t _eventMask = -1;
    bool _layerCullSpherical = false;
    CameraType _cameraType = CameraType::Game;
    std::vector<float> _layerCullDistances = std::vector<float>(32, 0.0f);
    bool _useOcclusionCulling = true;
    std::optional<Matrix4x4> _cullingMatrix;
    Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    DepthTextureMode _depthTextureMode = DepthTextureMode::None;
    bool _clearStencilAfterLightingPass = false;
    bool _usePhysicalProperties = false;
    Vector2 _sensorSize{36.0f, 24.0f};
    Vector2 _lensShift;
    GateFitMode _gateFit = GateFitMode::Horizontal;
    Rect _rect{0, 0, 1, 1};
    System::Ref<RenderTexture> _targetTexture;
    int32_t _targetDisplay = 0;
    std::optional<Matrix4x4> _worldToCamera;
    std::optional<Matrix4x4> _projection;
    std::optional<Matrix4x4> _nonJittered;
    bool _useJittered = false;
    Matrix4x4 _previousViewProjection = Matrix4x4::identity;
    Scene _scene;
    float _stereoSeparation = 0.022f;
    float _stereoConvergence = 10.0f;
    StereoTargetEyeMask _stereoTargetEye = StereoTargetEyeMask::Both;
    std::optional<Matrix4x4> _stereoProjection[2];
    std::optional<Matrix4x4> _stereoView[2];
    System::Ref<Shader> _replacementShader;
    std::string _replacementTag;
    RenderBuffer _colorBuffer;
    RenderBuffer _depthBuffer;
  };
  Settings _s;
  std::map<CameraEvent, std::vector<System::Ref<CommandBuffer>>> _commandBuffers;
};

// The nested enumerations carry the camera's name before their own, as nested types are named.
inline const System::Type* DruneEnumType(Camera::MonoOrStereoscopicEye*) {
  static const System::Type* const type =
      System::detail::DeclareEnum<Camera::MonoOrStereoscopicEye>("HalvaneEngine", "Camera+MonoOrStereoscopicEye");
  return type;
}
inline const System::Type* DruneEnumType(Camera::StereoscopicEye*) {
  static const System::Type* const type =
      System::detail::DeclareEnum<Camera::StereoscopicEye>("HalvaneEngine", "Camera+StereoscopicEye");
  return type;
}
inline const System::Type* DruneEnumType(Camera::GateFitMode*) {
  static const System::Type* const type =
      System::detail::DeclareEnum<Camera::GateFitMode>("HalvaneEngine", "Camera+GateFitMode");
  return type;
}

}  // namespace HalvaneEngine
