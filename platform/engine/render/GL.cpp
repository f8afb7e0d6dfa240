// The drawing matrix stack, and textures drawn through it into the active render target or the screen buffer.
#include "platform/engine/render/GL.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/render/RenderHooks.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/Texture2D.h"

namespace HalvaneEngine {

namespace {

struct MatrixState {
  PixelMatrix current;
  std::vector<PixelMatrix> stack;
};

MatrixState& State() {
  static MatrixState state;
  return state;
}

}  // namespace

void GL::PushMatrix() { State().stack.push_back(State().current); }

void GL::PopMatrix() {
  MatrixState& s = State();
  if (s.stack.empty()) return;
  s.current = s.stack.back();
  s.stack.pop_back();
}

void GL::LoadPixelMatrix() { State().current = PixelMatrix(); }

void GL::LoadPixelMatrix(float left, float right, float bottom, float top) {
  State().current = PixelMatrix{true, left, right, bottom, top};
}

const PixelMatrix& GL::Current() { return State().current; }

void GL::Reset() { State() = MatrixState(); }

// Nearest-pixel sampling, stretched over the rectangle. Only pixels the host can read are drawn: a render
// texture's, or a readable Texture2D's; anything else leaves the target as it was.
void Graphics::DrawTexture(const Rect& screenRect, Texture* texture) {
  if (texture == nullptr) return;
  RenderTexture* active = RenderTexture::active();
  PixelSurface& to = active != nullptr ? active->surface() : ScreenBuffer();
  if (to.width <= 0 || to.height <= 0) return;

  int32_t sw = 0, sh = 0;
  std::vector<Color> source;
  if (auto* rt = dynamic_cast<RenderTexture*>(texture)) {
    sw = rt->surface().width;
    sh = rt->surface().height;
    source = rt->surface().pixels;
  } else if (auto* t2 = dynamic_cast<Texture2D*>(texture); t2 != nullptr && t2->isReadable()) {
    sw = t2->width();
    sh = t2->height();
    source = t2->GetPixels();
  }
  if (sw <= 0 || sh <= 0 || source.size() != static_cast<size_t>(sw) * static_cast<size_t>(sh)) return;

  // The rectangle's corners in target pixels.
  const PixelMatrix& m = GL::Current();
  auto px = [&](float x) { return m.loaded ? (x - m.left) / (m.right - m.left) * to.width : x; };
  auto py = [&](float y) { return m.loaded ? (y - m.bottom) / (m.top - m.bottom) * to.height : y; };
  const float xa = px(screenRect.x), xb = px(screenRect.x + screenRect.width);
  const float ya = py(screenRect.y), yb = py(screenRect.y + screenRect.height);
  const float x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
  if (!(x1 > x0) || !(y1 > y0)) return;
  // As in GUI coordinates, the texture's top edge goes to the rectangle's y and its bottom edge to y + height: a
  // matrix with y down draws it upright, one with y up upside down.
  const bool flipY = ya < yb;
  const bool flipX = xb < xa;
  const int32_t cx0 = std::max(0, static_cast<int32_t>(std::ceil(x0 - 0.5f)));
  const int32_t cx1 = std::min(to.width, static_cast<int32_t>(std::ceil(x1 - 0.5f)));
  const int32_t cy0 = std::max(0, static_cast<int32_t>(std::ceil(y0 - 0.5f)));
  const int32_t cy1 = std::min(to.height, static_cast<int32_t>(std::ceil(y1 - 0.5f)));
  for (int32_t y = cy0; y < cy1; ++y) {
    float v = (y + 0.5f - y0) / (y1 - y0);
    if (flipY) v = 1 - v;
    const int32_t sy = std::clamp(static_cast<int32_t>(v * sh), 0, sh - 1);
    for (int32_t x = cx0; x < cx1; ++x) {
      float u = (x + 0.5f - x0) / (x1 - x0);
      if (flipX) u = 1 - u;
      const int32_t sx = std::clamp(static_cast<int32_t>(u * sw), 0, sw - 1);
      to.pixels[static_cast<size_t>(y) * to.width + x] = source[static_cast<size_t>(sy) * sw + sx];
    }
  }
}

}  // namespace HalvaneEngine
