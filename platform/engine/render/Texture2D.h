// The engine's two-dimensional texture: real pixels in one of five formats with a mip chain, pixel and block
// access, bilinear reads, raw data, resizing, atlas packing, ReadPixels, PNG encode and decode, and the
// built-in 4x4 white and black textures. Compression keeps the pixels as they are.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/Texture.h"
#include "platform/system/IntPtr.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Only Alpha8, RGB24, RGBA32, ARGB32 and RGBAFloat hold pixels; a texture of another format is refused.
enum class TextureFormat : int32_t {
  Alpha8 = 1, ARGB4444 = 2, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, RGB565 = 7, R16 = 9, DXT1 = 10, DXT5 = 12,
  RGBA4444 = 13, BGRA32 = 14, RHalf = 15, RGHalf = 16, RGBAHalf = 17, RFloat = 18, RGFloat = 19, RGBAFloat = 20
};
DRUNE_ENUM("HalvaneEngine", TextureFormat);

// The graphics formats that name one of the pixel formats above.
enum class GraphicsFormat : int32_t {
  None = 0, R8G8B8_SRGB = 3, R8G8B8A8_SRGB = 4, R8G8B8_UNorm = 7, R8G8B8A8_UNorm = 8, R32G32B32A32_SFloat = 52
};
DRUNE_ENUM("HalvaneEngine.Experimental.Rendering", GraphicsFormat);
enum class TextureCreationFlags : int32_t { None = 0, MipChain = 1 };
DRUNE_ENUM("HalvaneEngine.Experimental.Rendering", TextureCreationFlags);

class Texture2D final : public Texture {
  DRUNE_CLASS("HalvaneEngine", Texture2D, Texture);

public:
  // RGBA32 with a mip chain.
  Texture2D(int32_t width, int32_t height);
  Texture2D(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool linear);
  Texture2D(int32_t width, int32_t height, GraphicsFormat format, TextureCreationFlags flags);
  Texture2D(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain);
  ~Texture2D() override;

  static const System::Ref<Texture2D>& whiteTexture();
  static const System::Ref<Texture2D>& blackTexture();
  // The native handle is not looked at: a headless engine has no graphics device to share textures with.
  static System::Ref<Texture2D> CreateExternalTexture(int32_t width, int32_t height, TextureFormat format,
                                                      bool mipChain, bool linear, System::IntPtr nativeTex);

  int32_t width() const override { return _width; }
  int32_t height() const override { return _height; }
  TextureDimension dimension() const override { return TextureDimension::Tex2D; }
  bool isReadable() const override { return _readable; }
  int32_t mipmapCount() const { return static_cast<int32_t>(_mips.size()); }
  TextureFormat format() const { return _format; }
  bool streamingMipmaps() const { return false; }
  int32_t streamingMipmapsPriority() const { return 0; }
  int32_t requestedMipmapLevel() const { return _requestedMip; }
  void set_requestedMipmapLevel(int32_t value) { _requestedMip = value; }
  int32_t desiredMipmapLevel() const { return -1; }
  int32_t loadingMipmapLevel() const { return -1; }
  int32_t loadedMipmapLevel() const { return 0; }

  void Compress(bool highQuality);
  void ClearRequestedMipmapLevel() { _requestedMip = 0; }
  bool IsRequestedMipmapLevelLoaded() const { return true; }
  void UpdateExternalTexture(System::IntPtr nativeTex);

  // Every mip level's bytes in order, in the texture's format.
  std::vector<uint8_t> GetRawTextureData() const;
  std::vector<Color> GetPixels() const { return GetPixels(0); }
  std::vector<Color> GetPixels(int32_t miplevel) const;
  std::vector<Color> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight) const {
    return GetPixels(x, y, blockWidth, blockHeight, 0);
  }
  std::vector<Color> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel) const;
  std::vector<Color32> GetPixels32(int32_t miplevel) const;
  std::vector<Color32> GetPixels32() const { return GetPixels32(0); }

  // Packs the textures into this one (resized to fit, at most maximumAtlasSize a side, shrinking them when they
  // do not fit) and returns each one's place in UV units.
  std::vector<Rect> PackTextures(const std::vector<System::Ref<Texture2D>>& textures, int32_t padding,
                                 int32_t maximumAtlasSize, bool makeNoLongerReadable);
  std::vector<Rect> PackTextures(const std::vector<System::Ref<Texture2D>>& textures, int32_t padding,
                                 int32_t maximumAtlasSize) {
    return PackTextures(textures, padding, maximumAtlasSize, false);
  }
  std::vector<Rect> PackTextures(const std::vector<System::Ref<Texture2D>>& textures, int32_t padding) {
    return PackTextures(textures, padding, 2048, false);
  }

  // Coordinates outside the texture wrap or clamp as the wrap modes say.
  void SetPixel(int32_t x, int32_t y, const Color& color);
  Color GetPixel(int32_t x, int32_t y) const;
  // u and v in [0, 1] over the texture, between pixel centres, wrapping as the wrap modes say.
  Color GetPixelBilinear(float u, float v) const;
  void SetPixels(const std::vector<Color>& colors) { SetPixels(colors, 0); }
  void SetPixels(const std::vector<Color>& colors, int32_t miplevel);
  void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const std::vector<Color>& colors) {
    SetPixels(x, y, blockWidth, blockHeight, colors, 0);
  }
  void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const std::vector<Color>& colors,
                 int32_t miplevel);
  void SetPixels32(const std::vector<Color32>& colors) { SetPixels32(colors, 0); }
  void SetPixels32(const std::vector<Color32>& colors, int32_t miplevel);
  void SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const std::vector<Color32>& colors) {
    SetPixels32(x, y, blockWidth, blockHeight, colors, 0);
  }
  void SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const std::vector<Color32>& colors,
                   int32_t miplevel);
  // Reading memory at an address from a script is never done.
  void LoadRawTextureData(System::IntPtr data, int32_t size);
  // Level 0 at least; more bytes fill the next mip levels in order.
  void LoadRawTextureData(const std::vector<uint8_t>& data);
  void Apply(bool updateMipmaps, bool makeNoLongerReadable);
  void Apply(bool updateMipmaps) { Apply(updateMipmaps, false); }
  void Apply() { Apply(true, false); }
  // The pixels are cleared.
  bool Resize(int32_t width, int32_t height, TextureFormat format, bool hasMipMap);
  bool Resize(int32_t width, int32_t height);
  // From the active render texture, or the screen buffer; the part outside either side is left out.
  void ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps);
  void ReadPixels(const Rect& source, int32_t destX, int32_t destY) { ReadPixels(source, destX, destY, true); }

  // PNG: the texture's pixels as RGBA (or RGB, or grey for Alpha8's alpha) PNG bytes; decoding replaces the
  // texture's size and pixels (RGBA32, or the texture's own format when it holds colour) and throws
  // ArgumentException for data that is no readable PNG, leaving the texture as it was.
  std::vector<uint8_t> EncodeToPNG() const;
  void LoadImage(const std::vector<uint8_t>& data, bool markNonReadable = false);

  // The bytes one pixel takes in a format; 0 for formats that hold no pixels here.
  static int32_t BytesPerPixel(TextureFormat format);

protected:
  uint64_t memoryBytes() const override;

private:
  void Init(int32_t width, int32_t height, TextureFormat format, bool mipChain);
  void RequireReadable() const;
  void RequireMip(int32_t miplevel) const;
  int32_t MipWidth(int32_t level) const { return std::max(1, _width >> level); }
  int32_t MipHeight(int32_t level) const { return std::max(1, _height >> level); }
  Color Read(int32_t level, int32_t x, int32_t y) const;
  void Write(int32_t level, int32_t x, int32_t y, const Color& c);
  void CheckBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t level) const;

  int32_t _width = 0;
  int32_t _height = 0;
  TextureFormat _format = TextureFormat::RGBA32;
  bool _readable = true;
  int32_t _requestedMip = 0;
  std::vector<std::vector<uint8_t>> _mips;
};

}  // namespace HalvaneEngine
