// The engine's matrices to GLM's and back, for the stand-in's own math; the bound value types keep their fields.
#pragma once

#include <glm/mat4x4.hpp>

#include "platform/engine/Matrix4x4.h"

namespace HalvaneEngine {

// Both are column-major, so the sixteen floats map one to one.
inline glm::mat4 ToGlm(const Matrix4x4& m) {
  glm::mat4 g;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) g[c][r] = m(r, c);
  return g;
}

inline Matrix4x4 FromGlm(const glm::mat4& g) {
  Matrix4x4 m;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) m(r, c) = g[c][r];
  return m;
}

}  // namespace HalvaneEngine
