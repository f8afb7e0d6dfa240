// The drawing matrix that immediate drawing (Graphics::DrawTexture) goes through, as a pixel mapping with a stack.
#pragma once

#include <cstdint>

namespace HalvaneEngine {

// A pixel matrix maps drawing coordinates x from `left` to `right` and y from `bottom` to `top` onto the whole
// current render target. Until one is loaded, drawing coordinates are the target's pixels, y up from the bottom.
struct PixelMatrix {
  bool loaded = false;
  float left = 0, right = 0, bottom = 0, top = 0;
};

class GL {
public:
  GL() = delete;
  static void PushMatrix();
  // Back to the matrix of the matching push; without one nothing changes.
  static void PopMatrix();
  // The current target's pixels, y up.
  static void LoadPixelMatrix();
  static void LoadPixelMatrix(float left, float right, float bottom, float top);

  static const PixelMatrix& Current();
  // Forgets the matrix and its stack (tests; the player loop's reset).
  static void Reset();
};

}  // namespace HalvaneEngine
