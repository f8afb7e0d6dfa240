// The host log facade: line format, item texts, level filter, concurrent writers.
#include "host/util/Log.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "platform/engine/Debug.h"
#include "tests/host/LogLevelGuard.h"

namespace {

using HalvaneEngine::LogCapture;
using HalvaneEngine::LogType;
using Quick::Log;

using HostTest::LevelGuard;

// Counts how often its text is built, to prove filtered calls build none.
class CountingItem : public System::Object {
public:
  // ToString is const, so the counter has to be mutable.
  mutable int calls = 0;
  std::string ToString() const override {
    ++calls;
    return "counted";
  }
};

// Checks the stamp and returns the text after it. Without a match the expectation fails and the
// match length is 0, so the whole line comes back and shows up in the caller's comparison.
std::string WithoutStamp(const std::string& line) {
  static const std::regex stamp(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]: )");
  std::smatch m;
  EXPECT_TRUE(std::regex_search(line, m, stamp)) << line;
  return line.substr(m.length(0));
}

TEST(Log, JoinsItemsWithFourSpacesAndNamesMissingOnes) {
  LogCapture capture;
  const char* missing = nullptr;
  System::Ref<System::Object> none;
  Log::Debug("text", missing, 3);
  // Booleans are written with a capital, as the .NET base library does, and an empty reference
  // gets the same text as a null C string.
  Log::Debug(none, true, false, 2.5, -7);
  Log::Debug("only");
  ASSERT_EQ(capture.Count(), 3u);
  auto lines = capture.Texts();
  EXPECT_EQ(WithoutStamp(lines[0]), "text    <NULL>    3");
  EXPECT_EQ(WithoutStamp(lines[1]), "<NULL>    True    False    2.5    -7");
  EXPECT_EQ(WithoutStamp(lines[2]), "only");
}

TEST(Log, ItemTextsFollowTheBaseLibrary) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Whole doubles lose their fraction, so 3.0 gives "3", and large ones take the form "1E+20". An
  // empty optional and an empty Any count as missing, a UTF-16 character becomes UTF-8, and no
  // items at all give an empty text.
  const Case cases[] = {
      {Log::JoinItems(3.0), "3"},
      {Log::JoinItems(0.1), "0.1"},
      {Log::JoinItems(1e20), "1E+20"},
      {Log::JoinItems(std::numeric_limits<double>::quiet_NaN()), "NaN"},
      {Log::JoinItems(-std::numeric_limits<double>::infinity()), "-Infinity"},
      {Log::JoinItems(std::optional<std::string>()), "<NULL>"},
      {Log::JoinItems(System::Any()), "<NULL>"},
      {Log::JoinItems(System::Any(int32_t(5))), "5"},
      {Log::JoinItems(u'\u00e9'), "\u00e9"},
      {Log::JoinItems(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(Log, StampIsZeroPaddedLocalTime) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March. The 4 milliseconds are padded
  // to "004".
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 2;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  EXPECT_EQ(Quick::LogDetail::Stamp(t, 4), "[2026-03-02 09:05:07.004]: ");
}

TEST(Log, LevelFilterAndSeverities) {
  struct Case {
    Log::Level level;
    std::vector<LogType> written;
  };
  const Case cases[] = {
      {Log::Level::ALL, {LogType::Log, LogType::Warning, LogType::Error}},
      {Log::Level::DEBUG, {LogType::Log, LogType::Warning, LogType::Error}},
      {Log::Level::WARN, {LogType::Warning, LogType::Error}},
      {Log::Level::ERROR, {LogType::Error}},
      {Log::Level::OFF, {}},
  };
  for (const Case& c : cases) {
    // Guard and capture live for one case: the previous level returns before the next case starts,
    // and the lines compared are those of this case alone.
    LevelGuard guard(c.level);
    LogCapture capture;
    Log::Debug("d");
    Log::Warn("w");
    Log::Error("e");
    std::vector<LogType> types;
    for (const auto& line : capture.Lines()) types.push_back(line.type);
    EXPECT_EQ(types, c.written) << "level " << static_cast<int>(c.level);
  }
}

TEST(Log, FilteredCallBuildsNoText) {
  System::Ref<CountingItem> item(new CountingItem());
  {
    // The guard must end with this block. With the level still OFF, the Warn below would be
    // filtered and the count would stay 0.
    LevelGuard guard(Log::Level::OFF);
    LogCapture capture;
    Log::Debug(item);
    Log::Error(item);
    EXPECT_EQ(capture.Count(), 0u);
  }
  EXPECT_EQ(item->calls, 0);
  LogCapture capture;
  Log::Warn(item);
  // A written message builds the item's text exactly once.
  EXPECT_EQ(item->calls, 1);
}

TEST(Log, MultiLineItemStaysOneMessage) {
  LogCapture capture;
  Log::Error("JsException:", "Error: boom\n    at f (a.js:1)\n    at <eval>");
  ASSERT_EQ(capture.Count(), 1u);
  EXPECT_EQ(WithoutStamp(capture.Texts()[0]), "JsException:    Error: boom\n    at f (a.js:1)\n    at <eval>");
}

TEST(Log, ConcurrentWritersKeepLinesWhole) {
  LogCapture capture;
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // `t` is captured by value, since the loop goes on changing it while the threads run.
      for (int i = 0; i < kLines; ++i) Log::Debug("thread", t, "line", i);
    });
  for (auto& thread : threads) thread.join();
  auto lines = capture.Texts();
  ASSERT_EQ(lines.size(), size_t(kThreads * kLines));
  // The whole line has to match, so a line mixed with another thread's text fails. One digit is
  // enough for the thread, as they run from 0 to 7.
  static const std::regex whole(R"(^\[[^\]]+\]: thread    \d    line    \d+$)");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace
