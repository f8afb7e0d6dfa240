// Small rendering value types and handles: bounds, rays, render buffers, command and compute buffers, and the
// rendering enumerations that several classes share.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Vector3.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

// An axis-aligned box by its centre and half size.
struct Bounds {
  DRUNE_STRUCT("HalvaneEngine", Bounds);

  Vector3 center;
  Vector3 extents;

  constexpr Bounds() = default;
  Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}

  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  void SetMinMax(const Vector3& min, const Vector3& max);
  // Grows the box to hold the point.
  void Encapsulate(const Vector3& point);
  bool Contains(const Vector3& point) const;

  bool operator==(const Bounds& o) const { return center == o.center && extents == o.extents; }
  int32_t GetHashCode() const { return System::HashCombine(center.GetHashCode(), extents.GetHashCode()); }
  // "Center: (x, y, z), Extents: (x, y, z)".
  std::string ToString() const;
};

// A half line: an origin and a unit direction.
struct Ray {
  DRUNE_STRUCT("HalvaneEngine", Ray);

  Vector3 origin;
  Vector3 direction;

  constexpr Ray() = default;
  // The direction is normalised.
  Ray(const Vector3& origin_, const Vector3& direction_) : origin(origin_), direction(direction_.normalized()) {}

  bool operator==(const Ray& o) const { return origin == o.origin && direction == o.direction; }
  int32_t GetHashCode() const { return System::HashCombine(origin.GetHashCode(), direction.GetHashCode()); }
  std::string ToString() const;
};

// A colour or depth buffer of a render target, by the id of the surface it belongs to (0: the screen buffer).
struct RenderBuffer {
  DRUNE_STRUCT("HalvaneEngine", RenderBuffer);

  int32_t surface = 0;
  bool depth = false;

  bool operator==(const RenderBuffer& o) const { return surface == o.surface && depth == o.depth; }
  int32_t GetHashCode() const { return System::HashCombine(surface, depth ? 1 : 0); }
};

// A list of rendering commands attached to cameras. Headless: it keeps its name and nothing runs.
class CommandBuffer final : public System::Object {
  DRUNE_CLASS("HalvaneEngine.Rendering", CommandBuffer, System::Object);

public:
  CommandBuffer() = default;
  explicit CommandBuffer(std::string name) : _name(std::move(name)) {}
  const std::string& name() const { return _name; }
  void set_name(std::string name) { _name = std::move(name); }

private:
  std::string _name;
};

// A buffer of shader data: its element count and stride, no contents.
class ComputeBuffer final : public System::Object {
  DRUNE_CLASS("HalvaneEngine", ComputeBuffer, System::Object);

public:
  ComputeBuffer(int32_t count, int32_t stride);
  int32_t count() const { return _count; }
  int32_t stride() const { return _stride; }

private:
  int32_t _count;
  int32_t _stride;
};

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
DRUNE_ENUM("HalvaneEngine", CameraClearFlags);
enum class RenderingPath : int32_t { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 };
DRUNE_ENUM("HalvaneEngine", RenderingPath);
enum class OpaqueSortMode : int32_t { Default = 0, FrontToBack = 1, NoDistanceSort = 2 };
DRUNE_ENUM("HalvaneEngine.Rendering", OpaqueSortMode);
enum class TransparencySortMode : int32_t { Default = 0, Perspective = 1, Orthographic = 2, CustomAxis = 3 };
DRUNE_ENUM("HalvaneEngine", TransparencySortMode);
enum class CameraType : int32_t { Game = 1, SceneView = 2, Preview = 4, VR = 8, Reflection = 16 };
DRUNE_ENUM("HalvaneEngine", CameraType);
enum class DepthTextureMode : int32_t { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };
DRUNE_ENUM("HalvaneEngine", DepthTextureMode);
enum class StereoTargetEyeMask : int32_t { None = 0, Left = 1, Right = 2, Both = 3 };
DRUNE_ENUM("HalvaneEngine", StereoTargetEyeMask);
enum class CameraEvent : int32_t {
  BeforeDepthTexture = 0, AfterDepthTexture, BeforeDepthNormalsTexture, AfterDepthNormalsTexture, BeforeGBuffer,
  AfterGBuffer, BeforeLighting, AfterLighting, BeforeFinalPass, AfterFinalPass, BeforeForwardOpaque,
  AfterForwardOpaque, BeforeImageEffectsOpaque, AfterImageEffectsOpaque, BeforeSkybox, AfterSkybox,
  BeforeForwardAlpha, AfterForwardAlpha, BeforeImageEffects, AfterImageEffects, AfterEverything,
  BeforeReflections, AfterReflections, BeforeHaloAndLensFlares, AfterHaloAndLensFlares
};
DRUNE_ENUM("HalvaneEngine.Rendering", CameraEvent);
enum class ComputeQueueType : int32_t { Default = 0, Background = 1, Urgent = 2 };
DRUNE_ENUM("HalvaneEngine.Rendering", ComputeQueueType);
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
DRUNE_ENUM("HalvaneEngine.Rendering", ShadowCastingMode);
enum class MotionVectorGenerationMode : int32_t { Camera = 0, Object = 1, ForceNoMotion = 2 };
DRUNE_ENUM("HalvaneEngine", MotionVectorGenerationMode);
enum class LightProbeUsage : int32_t { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
DRUNE_ENUM("HalvaneEngine.Rendering", LightProbeUsage);
enum class ReflectionProbeUsage : int32_t { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };
DRUNE_ENUM("HalvaneEngine.Rendering", ReflectionProbeUsage);

}  // namespace HalvaneEngine
