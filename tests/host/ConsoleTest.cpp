// The scripts' console: one host line per call, at the call's level, in the system's format.
#include "host/services/QuickJsPrint.h"

#include <gtest/gtest.h>

#include <regex>

#include "HostFixture.h"
#include "tests/host/LogLevelGuard.h"

namespace {

using HalvaneEngine::LogType;
using HostTest::Body;
using Quick::Log;
using Quick::QuickJs;

using HostTest::LevelGuard;

// Runs console calls as scripts and compares the type and text of the lines the fixture's log
// captured. Body drops the stamp, so texts can be compared exactly; lines with a stack are
// compared by their beginning. ConsoleTest runs with LOG_STACK_TRACE off, where errors still carry
// a stack, and DevelopmentConsoleTest swaps the probe to have it on.
class ConsoleTest : public HostTest::HostFixture {};

TEST_F(ConsoleTest, EachFunctionWritesItsOwnLine) {
  EXPECT_FALSE(Quick::QuickJsPrint::LOG_STACK_TRACE.load());
  Run("console.log('hello', 3, true, null, 2.5, {}, [1, 2]);"
      "console.debug('d');"
      "console.info();"
      "console.warn('careful');");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  // Arguments are turned to text and joined by one space, so the array gives 1,2. A call without
  // arguments still writes its tag and the space after it.
  struct Row {
    LogType type;
    const char* body;
  } expected[] = {
      {LogType::Log, "[JS]: hello 3 true null 2.5 [object Object] 1,2"},
      {LogType::Log, "[JS]: d"},
      {LogType::Log, "[JS][INFO]: "},
      {LogType::Warning, "[JS][WARN]: careful"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].type, expected[i].type) << i;
    EXPECT_EQ(Body(lines[i].text), expected[i].body) << i;
  }
  // The common stamp comes first.
  EXPECT_TRUE(std::regex_match(lines[0].text, std::regex(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\]: \[JS\]: hello.*)")))
      << lines[0].text;
}

TEST_F(ConsoleTest, ErrorsCarryTheScriptStackInEveryBuild) {
  Run("function report() { console.error('oops', 1); }\nreport();");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].type, LogType::Error);
  // rfind limited to position 0 can match only at the start, which makes this a prefix test and
  // leaves the deeper frames open.
  EXPECT_EQ(Body(lines[0].text).rfind("[JS][ERROR]: oops 1\n    at error (native)\n    at report (<eval_string>)\n", 0), 0u)
      << lines[0].text;
}

TEST_F(ConsoleTest, CallsNeverThrowAndReportLengthZero) {
  EXPECT_EQ(EvalText("[console.log.length, console.debug.length, console.info.length, console.warn.length, "
                     "console.error.length].join()"),
            "0,0,0,0,0");
  EXPECT_EQ(EvalText("typeof console.log(Symbol('s'), 'after')"), "undefined");
  // The symbol prints as nothing but its separator stays, hence two spaces before the word.
  EXPECT_EQ(Body(log.Lines().at(0).text), "[JS]:  after");
  EXPECT_EQ(QuickJs::JS_GetException(ctx), Quick::JSValue::Null);  // the symbol's error was not left behind
  // A value whose text conversion throws prints as nothing.
  log.Clear();
  // The log was cleared just before, so index 0 is this call's line.
  Run("console.warn({ toString() { throw new Error('no text'); } })");
  EXPECT_EQ(Body(log.Lines().at(0).text), "[JS][WARN]: ");
}

TEST_F(ConsoleTest, TheLevelFilterDecides) {
  LevelGuard level(Log::Level::WARN);
  Run("console.log('a'); console.info('b'); console.warn('c'); console.error('d');");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Body(lines[0].text), "[JS][WARN]: c");
  EXPECT_EQ(Body(lines[1].text).rfind("[JS][ERROR]: d\n", 0), 0u);
  Log::SetLevel(Log::Level::OFF);
  Run("console.error('e')");
  // The count still holds the two earlier lines: at OFF even an error adds none.
  EXPECT_EQ(log.Count(), 2u);
}

class DevelopmentConsoleTest : public HostTest::HostFixture {
protected:
  // Returns the address of the probe function, not its answer.
  bool (*StackTraceProbe())() override { return &HostTest::WithStackTrace; }
};

TEST_F(DevelopmentConsoleTest, EveryLineCarriesTheStack) {
  EXPECT_TRUE(Quick::QuickJsPrint::LOG_STACK_TRACE.load());
  Run("function hello() { console.log('hi'); console.info(); }\nhello();");
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The call to hello stands on the script's second line, so its frame ends in 2.
  EXPECT_EQ(Body(lines[0].text).rfind("[JS]: hi\n    at log (native)\n    at hello (<eval_string>)\n    at <eval> (<eval_string>:2)", 0),
            0u)
      << lines[0].text;
  EXPECT_EQ(Body(lines[1].text).rfind("[JS][INFO]: \n    at info (native)\n    at hello", 0), 0u) << lines[1].text;
}

}  // namespace
