// System.IFormatProvider: what a culture object offers to formatting and parsing; the host carries only the
// invariant culture, so no host class implements it and every formatter reads the invariant patterns.
#pragma once

#include "platform/system/Type.h"

namespace System {

class IFormatProvider {
  DRUNE_INTERFACE("System", IFormatProvider);

public:
  virtual ~IFormatProvider() = default;
};

}  // namespace System
