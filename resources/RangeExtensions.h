// RangeExtensions: the last index of a range and membership, for any range record with `from` and `count`.
#pragma once

#include <cstdint>

#include "platform/system/Exception.h"

class RangeExtensions {
public:
  RangeExtensions() = delete;

  // from + count - 1 (wrapping as 32-bit arithmetic does); InvalidOperationException for an empty range.
  template <class Range>
  static int32_t Last(const Range& range) {
    if (range.count == 0) {
      throw System::InvalidOperationException("Empty range has no to()");
    }
    return static_cast<int32_t>(static_cast<uint32_t>(range.from) + static_cast<uint32_t>(range.count) - 1u);
  }

  // from <= num < from + count, without overflow; always false for an empty range.
  template <class Range>
  static bool Contains(const Range& range, int32_t num) {
    const int64_t from = range.from;
    return from <= num && num < from + static_cast<int64_t>(range.count);
  }
};
