// Where a text sits in its box: the nine anchors (texts and layout groups), and the 3D text's line alignment.
#pragma once

#include <cstdint>

#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class TextAnchor : int32_t {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8
};
DRUNE_ENUM("HalvaneEngine", TextAnchor);

enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };
DRUNE_ENUM("HalvaneEngine", TextAlignment);

}  // namespace HalvaneEngine
