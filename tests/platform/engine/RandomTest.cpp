// The engine's seeded random generator: a seed fixes the draws, and draws stay within their ranges.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Random.h"

namespace {

using HalvaneEngine::Random;

// Seeds the process-wide generator and takes values in order, so that equal seeds can be compared
// draw by draw and many draws checked against their bounds.
std::vector<float> Draws(int32_t seed, int n) {
  Random::InitState(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::value());
  return out;
}

TEST(RandomTest, ASeedFixesTheDraws) {
  EXPECT_EQ(Draws(42, 8), Draws(42, 8));
  EXPECT_NE(Draws(42, 8), Draws(43, 8));
  Random::InitState(7);
  Random::value();
  // Saved after one draw, so restoring it must resume in mid-sequence rather than from the seed.
  Random::State saved = Random::state();
  float next = Random::value();
  Random::set_state(saved);
  EXPECT_EQ(Random::value(), next);
}

TEST(RandomTest, DrawsStayInTheirRanges) {
  Random::InitState(1);
  for (int i = 0; i < 2000; ++i) {
    float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    float r = Random::Range(2.0f, 5.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 5.0f);
    float back = Random::Range(5.0f, 2.0f);
    ASSERT_GE(back, 2.0f);
    ASSERT_LE(back, 5.0f);
    // Whole-number ranges leave out the second bound whichever way they run: -3 to 3 here, and 4
    // down to -2 below.
    int32_t k = Random::Range(-3, 4);
    ASSERT_GE(k, -3);
    ASSERT_LT(k, 4);
    int32_t down = Random::Range(4, -3);
    ASSERT_LE(down, 4);
    ASSERT_GT(down, -3);
  }
  EXPECT_EQ(Random::Range(9, 9), 9);
  EXPECT_FLOAT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

}  // namespace
