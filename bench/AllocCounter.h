// A count of the C++ heap allocations the whole benchmark binary makes (operator new is replaced).
#pragma once

#include <cstdint>

namespace Bench {

struct AllocCount {
  uint64_t calls;
  uint64_t bytes;
};

AllocCount Allocations();

}  // namespace Bench
