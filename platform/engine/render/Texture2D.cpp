// Two-dimensional textures: pixel storage per format and mip level, reads, writes, packing and PNG.
#include "platform/engine/render/Texture2D.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <string>

#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Stores a texture as one byte array per mip level and converts between those bytes and float
// colours. Init makes the storage for the constructors, Resize, PackTextures and LoadImage; Read
// and Write are the per-pixel path that the colour accessors, mip building, packing and PNG code
// share. They check no bounds, so public methods first go through CheckBlock, WrapIndex or limits
// of their own. Pixel writes change just the level they name: the smaller levels follow when Apply
// rebuilds them. Once Apply has cleared the readable flag, the colour accessors throw until
// LoadImage sets it again.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
// Undoes ToByte without loss for each byte value: 128 becomes about 0.50196, and ToByte rounds
// that back to 128.
float FromByte(uint8_t v) { return static_cast<float>(v) / 255.0f; }

// Counts halvings of the longer side down to 1: 8 x 2 gives the sides 8, 4, 2, 1 and so 4 levels.
int32_t MipCount(int32_t w, int32_t h, bool mipChain) {
  if (!mipChain) return 1;
  int32_t levels = 1;
  for (int32_t side = std::max(w, h); side > 1; side >>= 1) ++levels;
  return levels;
}

// The sRGB and UNorm variants land on the same format, so the difference between them is not kept
// in the texture.
TextureFormat FromGraphicsFormat(GraphicsFormat format) {
  switch (format) {
    case GraphicsFormat::R8G8B8_SRGB:
    case GraphicsFormat::R8G8B8_UNorm: return TextureFormat::RGB24;
    case GraphicsFormat::R8G8B8A8_SRGB:
    case GraphicsFormat::R8G8B8A8_UNorm: return TextureFormat::RGBA32;
    case GraphicsFormat::R32G32B32A32_SFloat: return TextureFormat::RGBAFloat;
    default:
      throw System::ArgumentException("The graphics format " + std::to_string(static_cast<int32_t>(format)) +
                                          " is not supported for textures.",
                                      "format");
  }
}

// A coordinate outside [0, size) brought back in as the wrap mode says.
int32_t WrapIndex(int32_t i, int32_t size, TextureWrapMode mode) {
  switch (mode) {
    // The remainder of a negative number is negative in C++, hence the second step: for size 4, -1
    // gives -1, then 3.
    case TextureWrapMode::Repeat: return ((i % size) + size) % size;
    case TextureWrapMode::Mirror: {
      // One period is the row followed by its mirror image. For size 4 the period is 8: index 4
      // maps to 3, 5 to 2, and -1 becomes 7 and then 0.
      int32_t period = 2 * size;
      int32_t m = ((i % period) + period) % period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      // Mirrors about the left edge once and clamps beyond: for size 4, -1 gives 0, -3 gives 2,
      // and both 6 and -9 give 3.
      int32_t m = i < 0 ? -i - 1 : i;
      return std::min(m, size - 1);
    }
    case TextureWrapMode::Clamp:
    default: return std::clamp(i, 0, size - 1);
  }
}

Color Mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

// Zero means a format this class cannot store. Init refuses such a format, so Read and Write do
// not meet it in a built texture; a new format needs a case here and in both of them.
int32_t Texture2D::BytesPerPixel(TextureFormat format) {
  switch (format) {
    case TextureFormat::Alpha8: return 1;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32: return 4;
    case TextureFormat::RGBAFloat: return 16;
    default: return 0;
  }
}

Texture2D::Texture2D(int32_t width, int32_t height) { Init(width, height, TextureFormat::RGBA32, true); }
// The unnamed last flag is accepted and ignored: pixels are stored the same way whatever it says.
Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain, bool) {
  Init(width, height, textureFormat, mipChain);
}
Texture2D::Texture2D(int32_t width, int32_t height, GraphicsFormat format, TextureCreationFlags flags) {
  Init(width, height, FromGraphicsFormat(format),
       (static_cast<int32_t>(flags) & static_cast<int32_t>(TextureCreationFlags::MipChain)) != 0);
}
Texture2D::Texture2D(int32_t width, int32_t height, TextureFormat textureFormat, bool mipChain) {
  Init(width, height, textureFormat, mipChain);
}
Texture2D::~Texture2D() = default;

// Builds the new levels in a local vector and touches the fields only at the end, so a bad side,
// an unsupported format or a failed allocation leaves the texture as it was. On success the old
// pixels are gone and all bytes are zero. The readable flag is not changed here.
void Texture2D::Init(int32_t width, int32_t height, TextureFormat format, bool mipChain) {
  CheckTextureSide(width, "width");
  CheckTextureSide(height, "height");
  int32_t bpp = BytesPerPixel(format);
  if (bpp == 0)
    throw System::ArgumentException("The texture format " + std::to_string(static_cast<int32_t>(format)) +
                                        " is not supported.",
                                    "format");
  std::vector<std::vector<uint8_t>> mips(static_cast<size_t>(MipCount(width, height, mipChain)));
  try {
    for (size_t level = 0; level < mips.size(); ++level) {
      // A side stops shrinking at 1 while the longer one goes on: level 2 of an 8 x 2 texture is 2
      // x 1, not 2 x 0.
      size_t w = static_cast<size_t>(std::max(1, width >> level));
      size_t h = static_cast<size_t>(std::max(1, height >> level));
      mips[level].assign(w * h * static_cast<size_t>(bpp), 0);
    }
  } catch (const std::bad_alloc&) {
    // The texture keeps what it had; the caller hears of it as an engine error.
    throw System::OutOfMemoryException("There is no memory for a texture of " + std::to_string(width) + " x " +
                                       std::to_string(height) + " pixels.");
  }
  // From here on nothing allocates, so size, format and levels change together.
  _width = width;
  _height = height;
  _format = format;
  _mips = std::move(mips);
}

// One shared texture, made on first call and kept for the life of the process. Callers get the
// same object, so a write to it shows up for all of them.
const System::Ref<Texture2D>& Texture2D::whiteTexture() {
  static System::Ref<Texture2D>* white = [] {
    auto* t = new System::Ref<Texture2D>(new Texture2D(4, 4, TextureFormat::RGBA32, false));
    (*t)->set_name("white");
    (*t)->SetPixels(std::vector<Color>(16, Color(1, 1, 1, 1)));
    return t;
  }();
  return *white;
}

const System::Ref<Texture2D>& Texture2D::blackTexture() {
  static System::Ref<Texture2D>* black = [] {
    auto* t = new System::Ref<Texture2D>(new Texture2D(4, 4, TextureFormat::RGBA32, false));
    (*t)->set_name("black");
    (*t)->SetPixels(std::vector<Color>(16, Color(0, 0, 0, 1)));
    return t;
  }();
  return *black;
}

// The native pointer is ignored; the result is an ordinary texture with zeroed pixels of its own.
System::Ref<Texture2D> Texture2D::CreateExternalTexture(int32_t width, int32_t height, TextureFormat format,
                                                        bool mipChain, bool linear, System::IntPtr) {
  return System::Ref<Texture2D>(new Texture2D(width, height, format, mipChain, linear));
}

void Texture2D::UpdateExternalTexture(System::IntPtr) {}

// Pixels and format stay as they are; only the update count moves.
void Texture2D::Compress(bool) { IncrementUpdateCount(); }

uint64_t Texture2D::memoryBytes() const {
  uint64_t total = 0;
  for (const auto& level : _mips) total += level.size();
  return total;
}

void Texture2D::RequireReadable() const {
  if (!_readable)
    throw System::InvalidOperationException("Texture '" + name() +
                                            "' is not readable: its pixels were released by Apply.");
}

void Texture2D::RequireMip(int32_t miplevel) const {
  if (miplevel < 0 || miplevel >= mipmapCount())
    throw System::ArgumentException("Texture '" + name() + "' has no mip level " + std::to_string(miplevel) +
                                        " (it has " + std::to_string(mipmapCount()) + ").",
                                    "miplevel");
}

// Finds the pixel in a tightly packed, row-by-row level: in a level 4 wide at 4 bytes a pixel, (1,
// 2) starts at byte (2 * 4 + 1) * 4 = 36. Channels the format lacks come back as 1. The caller
// must have checked the level and the coordinates.
Color Texture2D::Read(int32_t level, int32_t x, int32_t y) const {
  const uint8_t* p = _mips[static_cast<size_t>(level)].data() +
                     (static_cast<size_t>(y) * static_cast<size_t>(MipWidth(level)) + static_cast<size_t>(x)) *
                         static_cast<size_t>(BytesPerPixel(_format));
  switch (_format) {
    case TextureFormat::Alpha8: return Color(1, 1, 1, FromByte(p[0]));
    case TextureFormat::RGB24: return Color(FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), 1);
    case TextureFormat::RGBA32: return Color(FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3]));
    case TextureFormat::ARGB32: return Color(FromByte(p[1]), FromByte(p[2]), FromByte(p[3]), FromByte(p[0]));
    case TextureFormat::RGBAFloat: {
      float f[4];
      // Copied rather than cast, since a byte buffer may not be read through a float pointer.
      std::memcpy(f, p, sizeof f);
      return Color(f[0], f[1], f[2], f[3]);
    }
    default: return Color();
  }
}

// The mirror of Read, with the same unchecked preconditions. Byte formats clamp to [0, 1] and
// round, so 0.5 is stored as 128 and 2.0 as 255; RGBAFloat keeps the value unchanged. Channels the
// format lacks are dropped.
void Texture2D::Write(int32_t level, int32_t x, int32_t y, const Color& c) {
  uint8_t* p = _mips[static_cast<size_t>(level)].data() +
               (static_cast<size_t>(y) * static_cast<size_t>(MipWidth(level)) + static_cast<size_t>(x)) *
                   static_cast<size_t>(BytesPerPixel(_format));
  switch (_format) {
    case TextureFormat::Alpha8: p[0] = ToByte(c.a); break;
    case TextureFormat::RGB24: p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b); break;
    case TextureFormat::RGBA32: p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a); break;
    case TextureFormat::ARGB32: p[0] = ToByte(c.a), p[1] = ToByte(c.r), p[2] = ToByte(c.g), p[3] = ToByte(c.b); break;
    case TextureFormat::RGBAFloat: {
      float f[4] = {c.r, c.g, c.b, c.a};
      std::memcpy(p, f, sizeof f);
      break;
    }
    default: break;
  }
}

void Texture2D::CheckBlock(int32_t x, int32_t y, int32_t w, int32_t h, int32_t level) const {
  // Comes first because the level's sides mean something only for a level that exists.
  RequireMip(level);
  int32_t mw = MipWidth(level), mh = MipHeight(level);
  // The sums are taken in 64 bits, so a huge x plus w cannot wrap round to a small number and
  // pass. An empty block is allowed, even right at the far edge.
  if (w < 0 || h < 0 || x < 0 || y < 0 || static_cast<int64_t>(x) + w > mw || static_cast<int64_t>(y) + h > mh)
    throw System::ArgumentException("The block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                        std::to_string(w) + ", " + std::to_string(h) +
                                        ") is outside the texture of " + std::to_string(mw) + " x " +
                                        std::to_string(mh) + " pixels.",
                                    "blockWidth");
}

// Level 0 first, then each smaller level with no gaps, the order LoadRawTextureData expects. A 2 x
// 2 RGBA32 texture with mips gives 16 + 4 = 20 bytes.
std::vector<uint8_t> Texture2D::GetRawTextureData() const {
  std::vector<uint8_t> all;
  for (const auto& level : _mips) all.insert(all.end(), level.begin(), level.end());
  return all;
}

std::vector<Color> Texture2D::GetPixels(int32_t miplevel) const {
  RequireMip(miplevel);
  return GetPixels(0, 0, MipWidth(miplevel), MipHeight(miplevel), miplevel);
}

// Colours come out row by row starting from row y, so pixel (x + i, y + j) is at index j *
// blockWidth + i. SetPixels takes the same order.
std::vector<Color> Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                        int32_t miplevel) const {
  RequireReadable();
  CheckBlock(x, y, blockWidth, blockHeight, miplevel);
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight));
  for (int32_t j = 0; j < blockHeight; ++j)
    for (int32_t i = 0; i < blockWidth; ++i) out.push_back(Read(miplevel, x + i, y + j));
  return out;
}

std::vector<Color32> Texture2D::GetPixels32(int32_t miplevel) const {
  std::vector<Color> colors = GetPixels(miplevel);
  return std::vector<Color32>(colors.begin(), colors.end());
}

// Coordinates outside the texture are no error: the wrap mode of each axis brings them back in.
// Only level 0 is written, and the update count waits for Apply.
void Texture2D::SetPixel(int32_t x, int32_t y, const Color& color) {
  RequireReadable();
  Write(0, WrapIndex(x, _width, wrapModeU()), WrapIndex(y, _height, wrapModeV()), color);
}

Color Texture2D::GetPixel(int32_t x, int32_t y) const {
  RequireReadable();
  return Read(0, WrapIndex(x, _width, wrapModeU()), WrapIndex(y, _height, wrapModeV()));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  RequireReadable();
  // Pixel centres lie at half coordinates, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, so
  // x0 = 1 and tx = 0.5: an even blend of columns 1 and 2.
  float fx = u * static_cast<float>(_width) - 0.5f;
  float fy = v * static_cast<float>(_height) - 0.5f;
  if (!std::isfinite(fx) || !std::isfinite(fy)) return Color();
  // Keeps the cast to int32_t, and the x0 + 1 after it, inside the integer's range for very large
  // u or v.
  fx = std::clamp(fx, -1.0e9f, 1.0e9f);
  fy = std::clamp(fy, -1.0e9f, 1.0e9f);
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  auto x0 = static_cast<int32_t>(x0f), y0 = static_cast<int32_t>(y0f);
  // Neighbours wrap as well: at u = 0, x0 is -1, which Repeat reads from the last column and Clamp
  // from column 0.
  auto at = [&](int32_t x, int32_t y) {
    return Read(0, WrapIndex(x, _width, wrapModeU()), WrapIndex(y, _height, wrapModeV()));
  };
  return Mix(Mix(at(x0, y0), at(x0 + 1, y0), tx), Mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx), ty);
}

void Texture2D::SetPixels(const std::vector<Color>& colors, int32_t miplevel) {
  RequireMip(miplevel);
  SetPixels(0, 0, MipWidth(miplevel), MipHeight(miplevel), colors, miplevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          const std::vector<Color>& colors, int32_t miplevel) {
  RequireReadable();
  CheckBlock(x, y, blockWidth, blockHeight, miplevel);
  size_t needed = static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight);
  // Checked before the first write, so a short array changes nothing. Surplus colours are ignored.
  if (colors.size() < needed)
    throw System::ArgumentException("The array holds " + std::to_string(colors.size()) +
                                        " colours; the block needs " + std::to_string(needed) + ".",
                                    "colors");
  size_t k = 0;
  for (int32_t j = 0; j < blockHeight; ++j)
    for (int32_t i = 0; i < blockWidth; ++i) Write(miplevel, x + i, y + j, colors[k++]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors, int32_t miplevel) {
  SetPixels(std::vector<Color>(colors.begin(), colors.end()), miplevel);
}

void Texture2D::SetPixels32(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                            const std::vector<Color32>& colors, int32_t miplevel) {
  SetPixels(x, y, blockWidth, blockHeight, std::vector<Color>(colors.begin(), colors.end()), miplevel);
}

void Texture2D::LoadRawTextureData(System::IntPtr, int32_t) {
  throw System::NotSupportedException("Raw texture data is loaded from a byte array only.");
}

// The data must cover level 0. Smaller levels are filled for as long as a whole one remains.
void Texture2D::LoadRawTextureData(const std::vector<uint8_t>& data) {
  if (data.size() < _mips[0].size())
    throw System::ArgumentException("Not enough data: " + std::to_string(data.size()) + " bytes given, " +
                                        std::to_string(_mips[0].size()) + " needed for the texture's pixels.",
                                    "data");
  size_t offset = 0;
  for (auto& level : _mips) {
    // Stops at the first level that cannot be filled whole, which keeps its old bytes. For a 4 x 4
    // RGBA32 texture with mips (64, 16 and 4 bytes), 70 bytes fill level 0 and the last 6 are left
    // over.
    if (data.size() - offset < level.size()) break;
    std::memcpy(level.data(), data.data() + offset, level.size());
    offset += level.size();
  }
  IncrementUpdateCount();
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  // Levels must be built from large to small, because each reads the one just written. On a
  // texture that is not readable the step is skipped without an error.
  if (updateMipmaps && _readable) {
    // Each level is the box average of the one above it.
    for (int32_t level = 1; level < mipmapCount(); ++level) {
      int32_t pw = MipWidth(level - 1), ph = MipHeight(level - 1);
      for (int32_t y = 0; y < MipHeight(level); ++y) {
        for (int32_t x = 0; x < MipWidth(level); ++x) {
          // The second sample is held inside the level above. Where that level is only 1 pixel
          // high, y0 and y1 are both 0 and the average is taken along x alone.
          int32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
          int32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
          Color a = Read(level - 1, x0, y0), b = Read(level - 1, x1, y0), c = Read(level - 1, x0, y1),
                d = Read(level - 1, x1, y1);
          Write(level, x, y,
                Color((a.r + b.r + c.r + d.r) / 4, (a.g + b.g + c.g + d.g) / 4, (a.b + b.b + c.b + d.b) / 4,
                      (a.a + b.a + c.a + d.a) / 4));
        }
      }
    }
  }
  // Must follow the mip step, which the cleared flag would skip.
  if (makeNoLongerReadable) _readable = false;
  IncrementUpdateCount();
}

// The picture is not scaled or kept: Init replaces it with zeroed pixels. Failure shows as an
// exception, so the result is true whenever the call returns.
bool Texture2D::Resize(int32_t width, int32_t height, TextureFormat format, bool hasMipMap) {
  Init(width, height, format, hasMipMap);
  return true;
}

bool Texture2D::Resize(int32_t width, int32_t height) { return Resize(width, height, _format, mipmapCount() > 1); }

void Texture2D::ReadPixels(const Rect& source, int32_t destX, int32_t destY, bool recalculateMipMaps) {
  RequireReadable();
  RenderTexture* active = RenderTexture::active();
  // With no active render texture the screen buffer is the source, brought to the current screen
  // size by this call.
  const PixelSurface& from = active != nullptr ? active->surface() : ScreenBuffer();
  // Only the part of the rect over the source can be copied; bounding it first keeps every cast in range.
  auto bounded = [](float v) {
    // Four times the largest side, far outside any surface, yet small enough for the 64-bit sums
    // below.
    constexpr float limit = 4.0f * kMaxTextureSize;
    return static_cast<int64_t>(std::floor(std::isnan(v) ? 0.0f : std::clamp(v, -limit, limit)));
  };
  int64_t sx = bounded(source.x), sy = bounded(source.y);
  int64_t sw = bounded(source.width), sh = bounded(source.height);
  // Offsets i into the rect for which both the source and the destination pixel exist.
  int64_t i0 = std::max<int64_t>({0, -sx, -static_cast<int64_t>(destX)});
  // With source x -2 and width 10, destX 0, a source 100 wide and a texture 8 wide, i runs from 2
  // to min(10, 102, 8) = 8: columns 2 to 7 are written and 0 and 1 keep their pixels. A rect with
  // no overlap gives an empty range and copies nothing.
  int64_t i1 = std::min<int64_t>({sw, from.width - sx, _width - static_cast<int64_t>(destX)});
  int64_t j0 = std::max<int64_t>({0, -sy, -static_cast<int64_t>(destY)});
  int64_t j1 = std::min<int64_t>({sh, from.height - sy, _height - static_cast<int64_t>(destY)});
  for (int64_t j = j0; j < j1; ++j)
    for (int64_t i = i0; i < i1; ++i)
      Write(0, static_cast<int32_t>(destX + i), static_cast<int32_t>(destY + j),
            from.At(static_cast<int32_t>(sx + i), static_cast<int32_t>(sy + j)));
  if (recalculateMipMaps) Apply(true, false);
}

// Lays the textures out first, in numbers only, then resizes this texture to the atlas found and
// copies the pixels in. The checks on the inputs come before any change. An empty list gives a 1 x
// 1 atlas and no rects.
std::vector<Rect> Texture2D::PackTextures(const std::vector<System::Ref<Texture2D>>& textures, int32_t padding,
                                          int32_t maximumAtlasSize, bool makeNoLongerReadable) {
  RequireReadable();
  for (const auto& t : textures) {
    if (!t) throw System::ArgumentNullException("Value cannot be null.", "textures");
    t->RequireReadable();
  }
  padding = std::max(0, padding);
  int32_t maxSize = std::clamp(maximumAtlasSize, 1, kMaxTextureSize);
  std::vector<size_t> order(textures.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indices, not textures, so that places can stay in the caller's order. The stable sort
  // keeps equal heights in that order too, which makes the layout repeatable.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return textures[a]->height() > textures[b]->height();
  });
  struct Place {
    int32_t x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Place> places(textures.size());
  // Shelves: left to right in rows, the tallest first; try growing atlases, then shrink the textures.
  int32_t atlasW = 1, atlasH = 1;
  // Each round halves the textures' sides once more, down to 1 at the least, and tries all atlas
  // sizes again.
  for (int32_t shrink = 0;; ++shrink) {
    bool placed = false;
    // Doubles the shorter side, or the width when both are equal: 1 x 1, 2 x 1, 2 x 2, 4 x 2 and
    // so on. Two 4 x 4 textures without padding fail at 4 x 4 and fit at 8 x 4. With a maximum of
    // 100, the last try is 64 x 64.
    for (int32_t w = 1, h = 1; w <= maxSize && h <= maxSize; (w <= h ? w : h) *= 2) {
      int32_t x = 0, y = 0, shelf = 0;
      bool fits = true;
      for (size_t i : order) {
        int32_t tw = std::max(1, textures[i]->width() >> shrink), th = std::max(1, textures[i]->height() >> shrink);
        if (tw > w) {
          fits = false;
          break;
        }
        if (x + tw > w) {
          x = 0;
          // A new row starts above the tallest texture of the finished one, plus the padding.
          y += shelf + padding;
          shelf = 0;
        }
        if (y + th > h) {
          fits = false;
          break;
        }
        places[i] = {x, y, tw, th};
        x += tw + padding;
        shelf = std::max(shelf, th);
      }
      if (fits) {
        atlasW = w;
        atlasH = h;
        placed = true;
        break;
      }
    }
    if (placed) break;
    // A side is at most 16384, which 14 halvings bring to 1, so further shrinking cannot help. All
    // places become empty, and the rects returned have zero size.
    if (shrink > 14) {
      std::fill(places.begin(), places.end(), Place{});
      break;
    }
  }
  Init(atlasW, atlasH, _format, mipmapCount() > 1);
  for (size_t i = 0; i < textures.size(); ++i) {
    const Texture2D& t = *textures[i];
    const Place& p = places[i];
    for (int32_t y = 0; y < p.h; ++y) {
      for (int32_t x = 0; x < p.w; ++x) {
        // Nearest sample of the (maybe shrunk) source.
        int32_t sx = std::min(t.width() - 1, x * t.width() / std::max(1, p.w));
        // For a source 8 high shrunk to 4, rows 0, 2, 4 and 6 are taken. The product stays below
        // 2^31, as both factors are at most 16384.
        int32_t sy = std::min(t.height() - 1, y * t.height() / std::max(1, p.h));
        Write(0, p.x + x, p.y + y, t.Read(0, sx, sy));
      }
    }
  }
  Apply(true, makeNoLongerReadable);
  // Entry i belongs to textures[i], whatever the packing order was. Values are fractions of the
  // atlas: the two 4 x 4 textures above give x 0 and 0.5, each with width 0.5 and height 1.
  std::vector<Rect> rects;
  rects.reserve(places.size());
  for (const Place& p : places)
    rects.emplace_back(static_cast<float>(p.x) / static_cast<float>(atlasW),
                       static_cast<float>(p.y) / static_cast<float>(atlasH),
                       static_cast<float>(p.w) / static_cast<float>(atlasW),
                       static_cast<float>(p.h) / static_cast<float>(atlasH));
  return rects;
}

// Encodes level 0 only, with 8 bits a channel: RGB24 gives an image without alpha, the other
// formats one with it. RGBAFloat values are therefore clamped to [0, 1] by ToByte.
std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  RequireReadable();
  bool rgb = _format == TextureFormat::RGB24;
  int32_t channels = rgb ? 3 : 4;
  std::vector<uint8_t> pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * channels);
  size_t k = 0;
  for (int32_t y = 0; y < _height; ++y) {
    for (int32_t x = 0; x < _width; ++x) {
      Color c = Read(0, x, y);
      pixels[k++] = ToByte(c.r);
      pixels[k++] = ToByte(c.g);
      pixels[k++] = ToByte(c.b);
      if (!rgb) pixels[k++] = ToByte(c.a);
    }
  }
  png_image image;
  // libpng's simplified API wants the structure zeroed and its version set before first use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(_width);
  image.height = static_cast<png_uint_32>(_height);
  image.format = rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  // A negative stride: rows are stored bottom-up, as the texture keeps them.
  png_int_32 stride = -static_cast<png_int_32>(_width * channels);
  png_alloc_size_t size = 0;
  // With no buffer, this call only works out the size the PNG needs; the second one writes it.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), stride, nullptr))
    throw System::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), stride, nullptr))
    throw System::InvalidOperationException(std::string("PNG encoding failed: ") + image.message);
  // The second call sets size to the bytes it wrote, so the vector is cut to match.
  out.resize(size);
  return out;
}

// Decodes into a separate buffer before touching the texture, so data that is not a PNG, has a bad
// size or fails midway leaves the old picture in place. Each failure path calls png_image_free
// before it throws.
void Texture2D::LoadImage(const std::vector<uint8_t>& data, bool markNonReadable) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (data.empty() || !png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    std::string reason = data.empty() ? "no data" : image.message;
    png_image_free(&image);
    throw System::ArgumentException("The data is no readable PNG image: " + reason, "data");
  }
  // Tested on the header's values, before memory is set aside for the pixels. It also makes the
  // casts to int32_t below fit.
  if (image.width < 1 || image.width > static_cast<png_uint_32>(kMaxTextureSize) || image.height < 1 ||
      image.height > static_cast<png_uint_32>(kMaxTextureSize)) {
    std::string size = std::to_string(image.width) + " x " + std::to_string(image.height);
    png_image_free(&image);
    throw System::ArgumentException("The PNG image's size " + size + " is outside 1 to " +
                                        std::to_string(kMaxTextureSize) + " pixels a side.",
                                    "data");
  }
  // Asks libpng to convert whatever the file holds to 4 bytes a pixel. It must be set before the
  // size and stride macros, which depend on it.
  image.format = PNG_FORMAT_RGBA;
  auto w = static_cast<int32_t>(image.width), h = static_cast<int32_t>(image.height);
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    throw System::OutOfMemoryException("There is no memory for a PNG image of " + std::to_string(w) + " x " +
                                       std::to_string(h) + " pixels.");
  }
  // Negative, so the bottom row comes first in the buffer and row 0 of the texture is the lowest.
  png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    std::string reason = image.message;
    png_image_free(&image);
    throw System::ArgumentException("The data is no readable PNG image: " + reason, "data");
  }
  png_image_free(&image);
  // Alpha8 would drop the picture's colours, so it is replaced; other formats stay, and RGB24
  // loses the alpha.
  TextureFormat format = _format == TextureFormat::Alpha8 ? TextureFormat::RGBA32 : _format;
  Init(w, h, format, mipmapCount() > 1);
  // Needed before Apply, which builds no mips for a texture that is not readable. Apply clears the
  // flag again if markNonReadable asks for it.
  _readable = true;
  size_t k = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x, k += 4)
      Write(0, x, y, Color(FromByte(pixels[k]), FromByte(pixels[k + 1]), FromByte(pixels[k + 2]),
                           FromByte(pixels[k + 3])));
  }
  Apply(true, markNonReadable);
}

}  // namespace HalvaneEngine
