// The engine's log output: severities reach every sink, removed sinks hear nothing more.
#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

namespace {

using HalvaneEngine::Debug;
using HalvaneEngine::LogCapture;
using HalvaneEngine::LogType;

// Attaches a lambda sink and a LogCapture side by side, so the same four lines show both delivery
// by severity and the effect of removal, then checks that a capture switches standard error off
// for exactly as long as it lives.
TEST(Debug, SeveritiesReachSinksUntilRemoved) {
  LogCapture capture;
  std::vector<std::pair<LogType, std::string>> heard;
  int32_t id = Debug::AddSink([&](LogType type, std::string_view text) { heard.emplace_back(type, text); });
  Debug::Log("a");
  Debug::LogWarning("b");
  Debug::LogError("c");
  Debug::RemoveSink(id);
  Debug::Log("after");
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0], std::make_pair(LogType::Log, std::string("a")));
  EXPECT_EQ(heard[1], std::make_pair(LogType::Warning, std::string("b")));
  EXPECT_EQ(heard[2], std::make_pair(LogType::Error, std::string("c")));
  // The capture is still listening when the sink goes, so it counts four lines against the sink's
  // three.
  EXPECT_EQ(capture.Count(), 4u);
  EXPECT_TRUE(capture.Contains("after"));
}

TEST(Debug, CaptureRestoresStandardError) {
  ASSERT_TRUE(Debug::StandardErrorEnabled());
  {
    LogCapture capture;
    EXPECT_FALSE(Debug::StandardErrorEnabled());
  }
  EXPECT_TRUE(Debug::StandardErrorEnabled());
}

}  // namespace
