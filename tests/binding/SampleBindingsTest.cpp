// The sample bindings and test entries through real scripts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "platform/engine/Debug.h"
#include "tests/binding/samples/Animal.h"
#include "tests/binding/samples/SampleEntries.h"
#include "tests/binding/samples/SampleJsBindings.h"
#include "tests/host/HostFixture.h"
#include "tests/host/LogLevelGuard.h"

namespace {

using HostTest::Body;
using Quick::QuickJsBinding;

// Drives the sample entries and bindings on a real engine and judges them by expression results
// and captured log lines. SetUp raises the log level so that debug lines reach the capture, a test
// then calls an entry that starts the engine, and Eval and Has read the outcome. TearDown shuts
// the engine down fully, because CClassTest leaves it running and the next test must start without
// it.
class SampleTest : public ::testing::Test {
protected:
  void SetUp() override {
    level.emplace(Quick::Log::Level::ALL);
    // The hook is static and outlives the fixture, so TearDown stores null again to keep it out of
    // later tests.
    Quick::QuickJsPrint::IsEditorOrDevelopmentBuild.store(&HostTest::NoStackTrace);
  }
  void TearDown() override {
    // The engine goes first, while the level guard is still held, so lines logged during teardown
    // fall under the same level.
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
    Quick::QuickJsPrint::IsEditorOrDevelopmentBuild.store(nullptr);
    level.reset();
  }

  // Builds a new list on each call, so a second call also sees lines logged in between.
  std::vector<std::string> Bodies() const {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) out.push_back(Body(line.text));
    return out;
  }
  // Matches a substring, so "_rmap.count:" is found whatever number follows it.
  bool Has(const std::string& fragment) const {
    for (const std::string& b : Bodies())
      if (b.find(fragment) != std::string::npos) return true;
    return false;
  }
  // Needs a running engine, since the default runtime is used unchecked. A thrown error becomes
  // "<error>", and the text is taken before the value is freed.
  std::string Eval(const std::string& source) {
    Quick::JSValue v = Quick::JsEngine::defaultRuntime()->EvalString(source);
    std::string text = v.IsException() ? "<error>" : v.ToString(Quick::JsEngine::defaultNativeContext()).value_or("");
    Quick::QuickJs::JS_FreeValue(Quick::JsEngine::defaultNativeContext(), v);
    return text;
  }

  HalvaneEngine::LogCapture log;
  std::optional<HostTest::LevelGuard> level;
};

TEST_F(SampleTest, ClassTestUsesAPerson) {
  Quick::CClassTest::Test();
  // The script renames P1 to P2 before calling SayHi('1901'), so this line proves that the name
  // setter reached the host object.
  EXPECT_TRUE(Has("Hello, P2 => 1901")) << ::testing::PrintToString(Bodies());
  EXPECT_TRUE(Has("Hello, Static.")) << ::testing::PrintToString(Bodies());
  EXPECT_TRUE(Has("_rmap.count:"));
  // The dropped person goes at the next update, outside the engine's collection.
  Quick::JsEngine::OnScriptRuntimeUpdate();
  EXPECT_TRUE(Has("~Person"));
}

TEST_F(SampleTest, AnimalsThroughScripts) {
  // Exports the three classes and leaves the engine up for the Eval calls below.
  Quick::CClassTest::Test();
  const std::pair<const char*, const char*> cases[] = {
      {"Quick.Animal.StaticProp", "Animal-StaticProp"},
      {"new Quick.Animal().name", "Animal"},
      {"(function () { var a = new Quick.Animal(); a.name = 'Rex'; return a.name; })()", "Rex"},
      {"new Quick.Animal().GetThis() instanceof Quick.Cat", "true"},
      {"new Quick.Cat() instanceof Quick.Animal", "true"},
      {"Quick.Animal.prototype.Run.length + ',' + Quick.Person.prototype.SayHi.length", "0,1"},
      {"new Quick.Person('P1', 3).SayHi('x')", "Hello, P1 => x"},
      {"new Quick.Person().SayHi()", "Hello,  => "},
      {"(function () { try { Quick.Animal.prototype.Run.call({}); } catch (e) { return e.message.split('\\n')[0]; } })()",
       "Exception: [quick_class] Zero pointer exception. (classId: 0)"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(Eval(expression), expected) << expression;
  // Cat binds no Run of its own, so the second call goes through Animal's binding and logs
  // "Animal-Run".
  Eval("new Quick.Cat().Eat(); new Quick.Cat().Run(); new Quick.Animal().Eat();");
  EXPECT_TRUE(Has("Cat-Eat-Fish"));
  EXPECT_TRUE(Has("Animal-Run"));
  EXPECT_TRUE(Has("Animal-Eat"));
}

TEST_F(SampleTest, FunctionAndCallbackEntries) {
  Quick::CFunctionTest::Test();
  std::vector<std::string> js;
  for (const std::string& b : Bodies())
    if (b.rfind("[JS]", 0) == 0) js.push_back(b);
  // A and B surround the native constructor call, zzz comes from eat, and undefined is what eat
  // returned.
  EXPECT_EQ(js, (std::vector<std::string>{"[JS]: A", "[JS]: B", "[JS]: zzz", "[JS]: undefined"}));
  Quick::CallbackTest::Test();
  EXPECT_TRUE(Has("[JS]: 1902"));
}

// The file API may be missing or the developer's files absent: either way the entry reports a script error and
// returns.
TEST_F(SampleTest, HelloWorldEndsCleanly) {
  Quick::HelloWorld::Test();
  // A null runtime shows that the entry got past the script and destroyed its engine.
  EXPECT_EQ(Quick::JsEngine::defaultRuntime(), nullptr);
}

}  // namespace
