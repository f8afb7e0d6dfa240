// Check results and how they add up.
// CheckResult::FAIL shares its name with the framework's FAIL(), which this file does not use.
#define GTEST_DONT_DEFINE_FAIL 1
#include <gtest/gtest.h>

#include <vector>

#include "resources/CheckResult.h"

namespace {

// Pins the rules for combining checks: a sum fails if either side fails and carries the message of
// the leftmost failure.
TEST(CheckResult, SumsKeepTheFirstFailure) {
  const CheckResult fail = CheckResult::FAIL("m");
  EXPECT_EQ(fail + CheckResult::SUCCESS, CheckResult(false, "m"));
  EXPECT_EQ(CheckResult::SUCCESS + fail, CheckResult(false, "m"));
  EXPECT_EQ(CheckResult::FAIL("first") + CheckResult::FAIL("second"), CheckResult(false, "first"));
  EXPECT_EQ(CheckResult::SUCCESS + CheckResult::SUCCESS, CheckResult::SUCCESS);
  // Without a failure the right-hand result comes out whole, so "note" is lost and "later" stays.
  EXPECT_EQ(CheckResult(true, "note") + CheckResult(true, "later"), CheckResult(true, "later"));
}

TEST(CheckResult, Text) {
  // A success has no message, and the text form prints a placeholder for it.
  EXPECT_EQ(CheckResult::SUCCESS.ToString(), "True (<NULL>)");
  EXPECT_EQ(CheckResult::FAIL("bad").ToString(), "False (bad)");
}

TEST(CheckResult, AllSuccess) {
  // An empty list counts as success, since nothing in it failed.
  EXPECT_TRUE(CheckResult::AllSuccess(std::vector<CheckResult>{}));
  EXPECT_TRUE(CheckResult::AllSuccess(std::vector<CheckResult>{CheckResult::SUCCESS, CheckResult::SUCCESS}));
  EXPECT_FALSE(CheckResult::AllSuccess(std::vector<CheckResult>{CheckResult::SUCCESS, CheckResult::FAIL("x")}));
}

}  // namespace
