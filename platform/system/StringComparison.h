// System.StringComparison: how text comparisons treat case and culture; the host compares in the invariant
// culture, ordinally, so the culture forms behave as their ordinal twins.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/system/Type.h"

namespace System {

enum class StringComparison : int32_t {
  CurrentCulture = 0,
  CurrentCultureIgnoreCase = 1,
  InvariantCulture = 2,
  InvariantCultureIgnoreCase = 3,
  Ordinal = 4,
  OrdinalIgnoreCase = 5,
};
DRUNE_ENUM("System", StringComparison);

// -1, 0 or 1; ignoring case folds ASCII letters. ArgumentException for a value outside the enumeration.
int32_t CompareStrings(std::string_view a, std::string_view b, StringComparison comparison);

}  // namespace System
