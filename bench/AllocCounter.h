// A count of the C++ heap allocations the whole benchmark binary makes (operator new is replaced).
#pragma once

#include <cstdint>

namespace Bench {

struct AllocCount {
  uint64_t calls;
  uint64_t bytes;
  // The usable bytes of what is allocated and not yet freed.
  int64_t live;
};

AllocCount Allocations();

}  // namespace Bench
