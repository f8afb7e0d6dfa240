// The tweening library's enumerations, numbered as scripts pass them.
#pragma once

#include <cstdint>

#include "platform/system/Type.h"

namespace Tavork::Tweening {

// No tween code branches on these values directly; warnings go through TweenManager::Warning.
enum class LogBehaviour : int32_t { Default = 0, Verbose = 1, ErrorsOnly = 2 };
DRUNE_ENUM("Tavork.Tweening", LogBehaviour);

enum class UpdateType : int32_t { Normal = 0, Late = 1, Fixed = 2, Manual = 3 };
DRUNE_ENUM("Tavork.Tweening", UpdateType);

enum class AutoPlay : int32_t { None = 0, AutoPlaySequences = 1, AutoPlayTweeners = 2, All = 3 };
DRUNE_ENUM("Tavork.Tweening", AutoPlay);

// Under Yoyo every second loop runs backwards along the same curve. A Sequence plays Incremental
// like Restart, going back to its start before each further loop.
enum class LoopType : int32_t { Restart = 0, Yoyo = 1, Incremental = 2 };
DRUNE_ENUM("Tavork.Tweening", LoopType);

// The values follow from the order alone, from Unset at 0 to INTERNAL_Custom at 37, so a name
// inserted in the middle renumbers all those after it.
enum class Ease : int32_t {
  Unset,
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
  INTERNAL_Zero,
  INTERNAL_Custom,
};
DRUNE_ENUM("Tavork.Tweening", Ease);

enum class RotateMode : int32_t { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };
DRUNE_ENUM("Tavork.Tweening", RotateMode);

// Custom with no characters given draws from the same pool as All.
enum class ScrambleMode : int32_t { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };
DRUNE_ENUM("Tavork.Tweening", ScrambleMode);

}  // namespace Tavork::Tweening
