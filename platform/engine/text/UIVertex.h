// The vertex that text layout produces and UI meshes carry: position, normal, colour and texture coordinate.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace HalvaneEngine {

struct UIVertex {
  Vector3 position;
  Vector3 normal{0.0f, 0.0f, -1.0f};
  Color color = Color::white;
  Vector2 uv0;
};

}  // namespace HalvaneEngine
