// Texture settings, counters and ids; render textures, cube maps and the screen buffer.
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/engine/Screen.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Keeps the process-wide texture state and the float pixel surfaces of render textures and the
// screen. Every Texture enters the live set in its constructor and leaves it in its destructor,
// and the memory and count totals are worked out from that set on demand. The active render
// texture is a plain pointer in the same state, so both the destructor and ReleaseTemporary clear
// it when its target goes. A render texture's sides pass CheckTextureSide before its surface is
// allocated, and setting a side gives a cleared surface.
struct TextureGlobals {
  int32_t masterTextureLimit = 0;
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
  bool forceLoadAll = false;
  bool discardUnusedMips = false;
  std::pair<int32_t, int32_t> anisoLimits{1, 16};
  std::unordered_set<const Texture*> live;
  RenderTexture* active = nullptr;
};

// Allocated once and not deleted, so a texture destroyed during static destruction at exit can
// still take itself out of the live set.
TextureGlobals& Globals() {
  static TextureGlobals* globals = new TextureGlobals();
  return *globals;
}

std::atomic<int64_t> nextNativeId{1};

}  // namespace

void CheckTextureSide(int32_t value, const char* name) {
  if (value < 1 || value > kMaxTextureSize)
    throw System::ArgumentException("Texture " + std::string(name) + " must be between 1 and " +
                                        std::to_string(kMaxTextureSize) + ", not " + std::to_string(value) + ".",
                                    name);
}

// A derived constructor that throws after this, as RenderTexture's does for a bad side, still runs
// ~Texture, so no dead pointer stays in the live set.
Texture::Texture() : _nativeId(nextNativeId.fetch_add(1)) { Globals().live.insert(this); }

Texture::~Texture() {
  TextureGlobals& g = Globals();
  g.live.erase(this);
  if (g.active == this) g.active = nullptr;
}

int32_t Texture::masterTextureLimit() { return Globals().masterTextureLimit; }
void Texture::set_masterTextureLimit(int32_t value) { Globals().masterTextureLimit = value; }
AnisotropicFiltering Texture::anisotropicFiltering() { return Globals().anisotropicFiltering; }
void Texture::set_anisotropicFiltering(AnisotropicFiltering value) { Globals().anisotropicFiltering = value; }

uint64_t Texture::totalTextureMemory() {
  uint64_t total = 0;
  for (const Texture* t : Globals().live) total += t->memoryBytes();
  return total;
}

uint64_t Texture::nonStreamingTextureCount() { return Globals().live.size(); }
bool Texture::streamingTextureForceLoadAll() { return Globals().forceLoadAll; }
void Texture::set_streamingTextureForceLoadAll(bool value) { Globals().forceLoadAll = value; }
bool Texture::streamingTextureDiscardUnusedMips() { return Globals().discardUnusedMips; }
void Texture::set_streamingTextureDiscardUnusedMips(bool value) { Globals().discardUnusedMips = value; }
void Texture::SetGlobalAnisotropicFilteringLimits(int32_t forcedMin, int32_t globalMax) {
  Globals().anisoLimits = {forcedMin, globalMax};
}

void Texture::set_width(int32_t) {
  throw System::NotSupportedException("The width of a " + GetType()->Name() + " cannot be set.");
}
void Texture::set_height(int32_t) {
  throw System::NotSupportedException("The height of a " + GetType()->Name() + " cannot be set.");
}
void Texture::set_dimension(TextureDimension) {
  throw System::NotSupportedException("The dimension of a " + GetType()->Name() + " cannot be set.");
}

Vector2 Texture::texelSize() const {
  return Vector2(1.0f / static_cast<float>(width()), 1.0f / static_cast<float>(height()));
}

void PixelSurface::Resize(int32_t w, int32_t h) {
  width = w;
  height = h;
  // Every pixel starts as a default Color; the old picture is not carried over. Both sides widen
  // to size_t before the product.
  pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), Color());
}

void PixelSurface::Fill(const Rect& rect, const Color& color) {
  // Clipped as floats first, so that no cast to an integer leaves its range.
  auto clip = [](float v, int32_t size) {
    // std::clamp would let NaN through, and casting that to an integer is undefined.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, static_cast<float>(size));
  };
  auto x0 = static_cast<int32_t>(std::floor(clip(rect.x, width)));
  auto y0 = static_cast<int32_t>(std::floor(clip(rect.y, height)));
  // The start rounds down and the end rounds up, so a partly covered pixel is filled whole: x 1.5
  // with width 2 fills columns 1, 2 and 3 of a wide enough surface.
  auto x1 = static_cast<int32_t>(std::ceil(clip(rect.x + rect.width, width)));
  auto y1 = static_cast<int32_t>(std::ceil(clip(rect.y + rect.height, height)));
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) pixels[static_cast<size_t>(y) * width + x] = color;
}

PixelSurface& ScreenBuffer() {
  static PixelSurface* screen = new PixelSurface();
  // At least 1 a side, so the buffer has a pixel even when Screen reports no size.
  int32_t w = std::clamp(Screen::width(), 1, kMaxTextureSize);
  int32_t h = std::clamp(Screen::height(), 1, kMaxTextureSize);
  // Follows the screen's size; a resize starts from a cleared buffer, as a new back buffer would.
  if (screen->width != w || screen->height != h) screen->Resize(w, h);
  return *screen;
}

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
    : _depth(depth), _format(format) {
  CheckTextureSide(width, "width");
  CheckTextureSide(height, "height");
  _surface.Resize(width, height);
}

void RenderTexture::set_width(int32_t value) {
  CheckTextureSide(value, "width");
  _surface.Resize(value, _surface.height);
}

void RenderTexture::set_height(int32_t value) {
  CheckTextureSide(value, "height");
  _surface.Resize(_surface.width, value);
}

namespace {
std::vector<System::Ref<RenderTexture>>& Temporaries() {
  static auto* held = new std::vector<System::Ref<RenderTexture>>();
  return *held;
}
}  // namespace

RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer) {
  // The list's reference keeps the texture alive. The returned pointer stays good when the vector
  // grows, because the references move and not the textures.
  Temporaries().push_back(System::MakeRef<RenderTexture>(width, height, depthBuffer));
  return Temporaries().back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  auto& held = Temporaries();
  for (auto it = held.begin(); it != held.end(); ++it) {
    // A texture that is not in the list falls through, and nothing changes.
    if (it->get() != texture) continue;
    // Cleared here because another reference may keep the texture alive after the erase, and then
    // ~Texture would not run to clear it.
    if (Globals().active == texture) Globals().active = nullptr;
    held.erase(it);
    return;
  }
}

RenderTexture* RenderTexture::active() { return Globals().active; }
void RenderTexture::set_active(RenderTexture* value) { Globals().active = value; }

uint64_t RenderTexture::memoryBytes() const {
  return static_cast<uint64_t>(_surface.width) * static_cast<uint64_t>(_surface.height) * 4;
}

Cubemap::Cubemap(int32_t width) : _size(width) { CheckTextureSide(width, "width"); }

}  // namespace HalvaneEngine
