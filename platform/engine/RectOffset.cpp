// RectOffset's rectangle arithmetic and text.
#include "platform/engine/RectOffset.h"

namespace HalvaneEngine {

namespace {
float F(int32_t v) { return static_cast<float>(v); }
}  // namespace

// Each offset is added to the float on its own, left to right, as the engine's mixed arithmetic does.
Rect RectOffset::Add(const Rect& rect) const {
  return Rect(rect.x - F(_left), rect.y - F(_top), rect.width + F(_left) + F(_right),
              rect.height + F(_top) + F(_bottom));
}

Rect RectOffset::Remove(const Rect& rect) const {
  return Rect(rect.x + F(_left), rect.y + F(_top), rect.width - F(_left) - F(_right),
              rect.height - F(_top) - F(_bottom));
}

std::string RectOffset::ToString() const {
  return "RectOffset (l:" + std::to_string(_left) + " r:" + std::to_string(_right) + " t:" + std::to_string(_top) +
         " b:" + std::to_string(_bottom) + ")";
}

}  // namespace HalvaneEngine
