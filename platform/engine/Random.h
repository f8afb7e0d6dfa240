// The engine's shared random generator: seeded explicitly, drawing floats in [0, 1] and values in ranges.
#pragma once

#include <cstdint>

namespace HalvaneEngine {

// One generator for the process (xorshift128, seeded from one integer), so a seed fixes the values drawn after
// it. Main thread only, as the engine's is.
class Random {
public:
  Random() = delete;

  static void InitState(int32_t seed);
  // In [0, 1], both ends included.
  static float value();
  // In [minInclusive, maxInclusive]; the bounds may come in either order.
  static float Range(float minInclusive, float maxInclusive);
  // In [minInclusive, maxExclusive); equal bounds give the bound, reversed ones count down from min.
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive);

  // The generator's state as four words, read and restored whole.
  struct State {
    uint32_t s0, s1, s2, s3;
  };
  static State state();
  static void set_state(const State& value);

private:
  static uint32_t Next();
};

}  // namespace HalvaneEngine
