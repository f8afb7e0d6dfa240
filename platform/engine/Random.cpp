// The engine's shared random generator: seeded explicitly, drawing floats in [0, 1] and values in ranges.
#include "platform/engine/Random.h"

namespace HalvaneEngine {

namespace {

Random::State& S() {
  static Random::State state{0x2545F491u, 0x9E3779B9u, 0x6A09E667u, 0xBB67AE85u};
  return state;
}

}  // namespace

void Random::InitState(int32_t seed) {
  // Each word from the one before, so that nearby seeds give unrelated states.
  State s;
  s.s0 = static_cast<uint32_t>(seed);
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  S() = s;
}

uint32_t Random::Next() {
  State& s = S();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

float Random::value() { return static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  return minInclusive + (maxInclusive - minInclusive) * t;
}

int32_t Random::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (minInclusive == maxExclusive) return minInclusive;
  const int64_t span = static_cast<int64_t>(maxExclusive) - minInclusive;
  const uint64_t width = static_cast<uint64_t>(span < 0 ? -span : span);
  const int64_t step = static_cast<int64_t>(Next() % width);
  return static_cast<int32_t>(span > 0 ? minInclusive + step : minInclusive - step);
}

Random::State Random::state() { return S(); }

void Random::set_state(const State& value) { S() = value; }

}  // namespace HalvaneEngine
