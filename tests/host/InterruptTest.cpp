// The process's stop request reaches what a frame cannot end by itself: a regular expression that backtracks
// for ever, and promise jobs that keep queueing jobs.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/system/Interrupt.h"
#include "tests/host/HostFixture.h"

namespace {

class InterruptTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    System::Interrupt::Clear();
  }
  void TearDown() override {
    System::Interrupt::Clear();
    HostFixture::TearDown();
  }
};

// Without the matcher's own look at the request this pattern backtracks 2^26 times and the script returns.
TEST_F(InterruptTest, ACatastrophicRegularExpressionStopsUncaught) {
  Run("var subject = 'a'.repeat(26) + 'b', stage = 'before';");
  System::Interrupt::Request(SIGTERM);
  std::optional<std::string> result =
      EvalText("try { /(a+)+$/.test(subject); stage = 'after'; 'finished' } catch (e) { 'caught ' + e }");
  System::Interrupt::Clear();
  EXPECT_FALSE(result.has_value()) << *result;
  EXPECT_FALSE(LinesWith("InternalError: interrupted").empty());
  EXPECT_EQ(Value("stage"), "before");
  // The engine goes on once the request is withdrawn, and the pattern still matches what it matches.
  EXPECT_EQ(Value("/(a+)+$/.test('aaa') + ',' + /(a+)+$/.test('aab')"), "true,false");
}

// Each job is far too short for the engine's own periodic check; the frame's job loop looks at the request.
TEST_F(InterruptTest, PromiseJobsThatQueueJobsEndWithTheFrame) {
  Run("var n = 0; function f() { if (++n < 100000) Promise.resolve().then(f); } f();");
  System::Interrupt::Request(SIGTERM);
  rt->OnUpdate();
  System::Interrupt::Clear();
  EXPECT_EQ(Value("n"), "1");
  rt->OnUpdate();
  EXPECT_EQ(Value("n"), "100000");
}

}  // namespace
