// The engine's texture base with its global settings and counters, and the texture kinds without script members
// of their own: render textures (with real pixels, which cameras clear and ReadPixels reads) and cube maps.
// Sampling settings have no effect on a headless run beyond the reads they steer; they read back as set.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/IntPtr.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class TextureDimension : int32_t { Unknown = -1, None = 0, Any = 1, Tex2D = 2, Tex3D = 3, Cube = 4, Tex2DArray = 5, CubeArray = 6 };
DRUNE_ENUM("HalvaneEngine.Rendering", TextureDimension);
enum class TextureWrapMode : int32_t { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
DRUNE_ENUM("HalvaneEngine", TextureWrapMode);
enum class FilterMode : int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };
DRUNE_ENUM("HalvaneEngine", FilterMode);
enum class AnisotropicFiltering : int32_t { Disable = 0, Enable = 1, ForceEnable = 2 };
DRUNE_ENUM("HalvaneEngine", AnisotropicFiltering);

// The largest side a texture may have; a side outside [1, kMaxTextureSize] is an argument error.
inline constexpr int32_t kMaxTextureSize = 16384;
// Throws ArgumentException naming the side when it is outside [1, kMaxTextureSize].
void CheckTextureSide(int32_t value, const char* name);

class Texture : public EngineObject {
  DRUNE_ABSTRACT_CLASS("HalvaneEngine", Texture, EngineObject);

public:
  ~Texture() override;

  // ---- Engine-wide settings and counters. The memory counters sum the pixel memory of the live textures.
  static int32_t masterTextureLimit();
  static void set_masterTextureLimit(int32_t value);
  static AnisotropicFiltering anisotropicFiltering();
  static void set_anisotropicFiltering(AnisotropicFiltering value);
  static uint64_t totalTextureMemory();
  static uint64_t desiredTextureMemory() { return totalTextureMemory(); }
  static uint64_t targetTextureMemory() { return totalTextureMemory(); }
  static uint64_t currentTextureMemory() { return totalTextureMemory(); }
  static uint64_t nonStreamingTextureMemory() { return totalTextureMemory(); }
  static uint64_t streamingMipmapUploadCount() { return 0; }
  static uint64_t streamingRendererCount() { return 0; }
  static uint64_t streamingTextureCount() { return 0; }
  static uint64_t nonStreamingTextureCount();
  static uint64_t streamingTexturePendingLoadCount() { return 0; }
  static uint64_t streamingTextureLoadingCount() { return 0; }
  static bool streamingTextureForceLoadAll();
  static void set_streamingTextureForceLoadAll(bool value);
  static bool streamingTextureDiscardUnusedMips();
  static void set_streamingTextureDiscardUnusedMips(bool value);
  static void SetGlobalAnisotropicFilteringLimits(int32_t forcedMin, int32_t globalMax);
  static void SetStreamingTextureMaterialDebugProperties() {}

  // ---- Per texture. Kinds that cannot change their size or dimension throw NotSupportedException.
  virtual int32_t width() const = 0;
  virtual void set_width(int32_t value);
  virtual int32_t height() const = 0;
  virtual void set_height(int32_t value);
  virtual TextureDimension dimension() const = 0;
  virtual void set_dimension(TextureDimension value);
  virtual bool isReadable() const { return false; }

  TextureWrapMode wrapMode() const { return _wrapU; }
  void set_wrapMode(TextureWrapMode value) { _wrapU = _wrapV = _wrapW = value; }
  TextureWrapMode wrapModeU() const { return _wrapU; }
  void set_wrapModeU(TextureWrapMode value) { _wrapU = value; }
  TextureWrapMode wrapModeV() const { return _wrapV; }
  void set_wrapModeV(TextureWrapMode value) { _wrapV = value; }
  TextureWrapMode wrapModeW() const { return _wrapW; }
  void set_wrapModeW(TextureWrapMode value) { _wrapW = value; }
  FilterMode filterMode() const { return _filterMode; }
  void set_filterMode(FilterMode value) { _filterMode = value; }
  int32_t anisoLevel() const { return _anisoLevel; }
  void set_anisoLevel(int32_t value) { _anisoLevel = value; }
  float mipMapBias() const { return _mipMapBias; }
  void set_mipMapBias(float value) { _mipMapBias = value; }
  Vector2 texelSize() const;
  uint32_t updateCount() const { return _updateCount; }
  void IncrementUpdateCount() { ++_updateCount; }
  // A per-texture id that stays the same for the texture's life; never a memory address.
  System::IntPtr GetNativeTexturePtr() const { return System::IntPtr(_nativeId); }

protected:
  Texture();
  // The bytes of pixel memory this texture holds, for the memory counters.
  virtual uint64_t memoryBytes() const = 0;

private:
  TextureWrapMode _wrapU = TextureWrapMode::Repeat;
  TextureWrapMode _wrapV = TextureWrapMode::Repeat;
  TextureWrapMode _wrapW = TextureWrapMode::Repeat;
  FilterMode _filterMode = FilterMode::Bilinear;
  int32_t _anisoLevel = 1;
  float _mipMapBias = 0.0f;
  uint32_t _updateCount = 0;
  int64_t _nativeId;
};

// A picture of float colours, row 0 at the bottom: the pixels of render textures and of the screen buffer.
struct PixelSurface {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Color> pixels;

  void Resize(int32_t w, int32_t h);
  // Fills the part of `rect` (in pixels, clipped to the surface) with the colour.
  void Fill(const Rect& rect, const Color& color);
  const Color& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The screen's colour buffer, as large as the screen: what cameras without a target clear and ReadPixels reads
// when no render texture is active.
PixelSurface& ScreenBuffer();

enum class RenderTextureFormat : int32_t { ARGB32 = 0, Depth = 1, ARGBHalf = 2, Default = 7, ARGBFloat = 11 };
DRUNE_ENUM("HalvaneEngine", RenderTextureFormat);

class RenderTexture final : public Texture {
  DRUNE_CLASS("HalvaneEngine", RenderTexture, Texture);

public:
  RenderTexture(int32_t width, int32_t height, int32_t depth = 24,
                RenderTextureFormat format = RenderTextureFormat::Default);

  int32_t width() const override { return _surface.width; }
  void set_width(int32_t value) override;
  int32_t height() const override { return _surface.height; }
  void set_height(int32_t value) override;
  TextureDimension dimension() const override { return _dimension; }
  void set_dimension(TextureDimension value) override { _dimension = value; }
  int32_t depth() const { return _depth; }
  RenderTextureFormat format() const { return _format; }

  // A render texture for a short use, held by the engine until ReleaseTemporary gives it back.
  static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer = 0);
  static void ReleaseTemporary(RenderTexture* texture);

  // The render texture that ReadPixels reads, or null for the screen buffer.
  static RenderTexture* active();
  static void set_active(RenderTexture* value);

  PixelSurface& surface() { return _surface; }
  const PixelSurface& surface() const { return _surface; }

protected:
  uint64_t memoryBytes() const override;

private:
  PixelSurface _surface;
  int32_t _depth;
  RenderTextureFormat _format;
  TextureDimension _dimension = TextureDimension::Tex2D;
};

// A six-faced texture; its faces are kept as sizes only.
class Cubemap final : public Texture {
  DRUNE_CLASS("HalvaneEngine", Cubemap, Texture);

public:
  explicit Cubemap(int32_t width);
  int32_t width() const override { return _size; }
  int32_t height() const override { return _size; }
  TextureDimension dimension() const override { return TextureDimension::Cube; }

protected:
  uint64_t memoryBytes() const override { return static_cast<uint64_t>(_size) * _size * 4 * 6; }

private:
  int32_t _size;
};

}  // namespace HalvaneEngine
