// A default script runtime per test, torn down fully afterwards, with the log captured and small script helpers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/services/QuickJsPrint.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Debug.h"

namespace HostTest {

using Quick::JSValue;
using Quick::QuickJs;

// One script expression and the text it is expected to give (HostFixture::Value); an expected text ending in '*'
// is a prefix.
struct ScriptCase {
  const char* expression;
  const char* expected;
};

// Console lines carry the stack only where a test asks for it.
inline bool NoStackTrace() { return false; }
inline bool WithStackTrace() { return true; }

class HostFixture : public ::testing::Test {
protected:
  void SetUp() override {
    Quick::QuickJsPrint::IsEditorOrDevelopmentBuild.store(StackTraceProbe());
    Quick::JsEngine::Initialize(nullptr, nullptr);
    rt = Quick::JsEngine::defaultRuntime();
    ctx = rt->nativeContext();
  }
  void TearDown() override {
    rt = nullptr;
    // A leaked script value makes the engine abort here in builds without NDEBUG.
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
    Quick::QuickJsPrint::IsEditorOrDevelopmentBuild.store(nullptr);
  }
  virtual bool (*StackTraceProbe())() { return &NoStackTrace; }

  // Evaluates and returns the engine's text of the result (the result is released).
  std::optional<std::string> EvalText(const std::string& source) {
    JSValue v = rt->EvalString(source);
    std::optional<std::string> text = v.IsException() ? std::nullopt : v.ToString(ctx);
    QuickJs::JS_FreeValue(ctx, v);
    return text;
  }
  // Evaluates; the result is the caller's.
  JSValue Eval(const std::string& source) { return rt->EvalString(source); }
  void Run(const std::string& source) {
    JSValue v = rt->EvalString(source);
    EXPECT_FALSE(v.IsException()) << source;
    QuickJs::JS_FreeValue(ctx, v);
  }

  // The text of a script expression, or "error: " and the message of what it raised (its first line only, with
  // firstErrorLine).
  virtual std::string Value(const std::string& expression) {
    std::string message = firstErrorLine ? "String(e.message).split('\\n')[0]" : "e.message";
    std::optional<std::string> text = EvalText("(function () { try { return String(" + expression +
                                               "); } catch (e) { return 'error: ' + " + message + "; } })()");
    return text.value_or("<no text>");
  }
  // Each case's Value (a fixture may give its own) against its expected text.
  void Check(std::span<const ScriptCase> cases) {
    for (const ScriptCase& c : cases) {
      std::string expected = c.expected;
      std::string got = Value(c.expression);
      if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(got.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << c.expression;
      else
        EXPECT_EQ(got, expected) << c.expression;
    }
  }

  // Lines whose text contains the fragment.
  std::vector<HalvaneEngine::LogCapture::Line> LinesWith(const std::string& fragment) const {
    std::vector<HalvaneEngine::LogCapture::Line> found;
    for (auto& line : log.Lines())
      if (line.text.find(fragment) != std::string::npos) found.push_back(line);
    return found;
  }

  HalvaneEngine::LogCapture log;
  bool firstErrorLine = false;
  System::Ref<Quick::ScriptRuntime> rt;
  JSContext* ctx = nullptr;
};

// A script value owned by a test, released at the end of the scope; lent as a plain value where one is expected.
class Owned : public Quick::ScopedValue {
public:
  using ScopedValue::ScopedValue;
  operator JSValue() const { return get(); }
};

// What finalizers and host jobs saw, in order (main thread only).
inline std::vector<std::string>& Events() {
  static std::vector<std::string> events;
  return events;
}

// A script object of a class whose finalizer records "released <name>": shows exactly when the engine let go.
inline uint32_t ProbeClassId() {
  static const uint32_t id = [] {
    uint32_t i = 0;
    return QuickJs::JS_NewClassID(&i);
  }();
  return id;
}
inline void FinalizeProbe(JSRuntime*, JSValue obj) {
  auto* name = static_cast<std::string*>(QuickJs::JS_GetOpaque(obj, ProbeClassId()));
  if (!name) return;
  Events().push_back("released " + *name);
  delete name;
}
// A new probe object; the reference is the caller's.
inline JSValue NewProbe(JSContext* ctx, const std::string& name) {
  QuickJs::JS_FreeValue(ctx, QuickJs::quick_new_class(ctx, "Probe", ProbeClassId(), JSValue::Null, &FinalizeProbe));
  JSValue obj = QuickJs::JS_NewObjectClass(ctx, static_cast<int32_t>(ProbeClassId()));
  QuickJs::JS_SetOpaque(obj, new std::string(name));
  return obj;
}

// Host jobs for the engine's job queue.
inline JSValue RecordJob(JSContext*, int32_t argc, JSValue* argv) {
  Events().push_back(argc > 0 ? "job " + std::to_string(argv[0].ToInt32()) : "job");
  return JSValue::Undefined;
}
inline JSValue FailingJob(JSContext* ctx, int32_t, JSValue*) {
  Events().push_back("failing job");
  return QuickJs::quick_throw_internal_error(ctx, "job failed");
}

// The text after the log line's time stamp "[yyyy-MM-dd HH:mm:ss.fff]: ".
inline std::string Body(const std::string& line) {
  size_t p = line.find("]: ");
  return p == std::string::npos ? line : line.substr(p + 3);
}

}  // namespace HostTest
