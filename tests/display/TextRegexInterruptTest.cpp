// The styled texts' regular expressions stop on the process's stop request instead of backtracking for ever.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

#include "display/text/TextRegex.h"
#include "platform/system/Interrupt.h"

namespace {

TEST(TextRegexInterrupt, ACatastrophicPatternStopsOnTheStopRequest) {
  // 2^40 paths: without a stop, hours of backtracking.
  const std::u16string subject = std::u16string(40, u'a') + u"b";
  auto pattern = std::make_shared<TextRegex::Pattern>(u"(a+)+$", TextRegex::Pattern::None);
  EXPECT_EQ(pattern->FindAll(u"aaa").size(), 1u);
  System::Interrupt::Request(SIGTERM);
  auto done = std::make_shared<std::promise<size_t>>();
  std::future<size_t> found = done->get_future();
  // Detached: should the stop not work, the test fails at the bound instead of waiting on the thread.
  std::thread([pattern, subject, done] { done->set_value(pattern->FindAll(subject).size()); }).detach();
  bool stopped = found.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  System::Interrupt::Clear();
  ASSERT_TRUE(stopped);
  EXPECT_EQ(found.get(), 0u);
  EXPECT_EQ(pattern->FindAll(u"aab").size(), 0u);
  EXPECT_EQ(pattern->FindAll(u"xaa").size(), 1u);
}

}  // namespace
