// A default runtime with the base-library classes, time spans and URIs included, and the small bound test class.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "bindings/baselib/System_TimeSpanJsBinding.h"
#include "bindings/baselib/System_UriJsBinding.h"
#include "host/quickjs/QuickJsNative.h"
#include "tests/bindings/BaselibFixture.h"

namespace BaselibTest {

inline const Quick::JsBindingEntry ValueTable[] = {
    {"System", "Object", &Quick::MakeBinding<Quick::System_ObjectJsBinding>},
    {"System", "Delegate", &Quick::MakeBinding<Quick::System_DelegateJsBinding>},
    {"System", "TimeSpan", &Quick::MakeBinding<Quick::System_TimeSpanJsBinding>},
    {"System", "Uri", &Quick::MakeBinding<Quick::System_UriJsBinding>},
    {"System", "Type", &Quick::MakeBinding<Quick::System_TypeJsBinding>},
    {"System.Reflection", "MemberInfo", &Quick::MakeBinding<Quick::System_Reflection_MemberInfoJsBinding>},
    {"BaselibTest", "Counter", &Quick::MakeBinding<CounterJsBinding>},
};

struct Case {
  const char* expression;
  const char* expected;
};

class BaselibValueFixture : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    Quick::BindingExporter::Export(ctx, Bindings(), {});
  }
  virtual std::span<const Quick::JsBindingEntry> Bindings() const { return ValueTable; }

  // The text of a script expression, or "error: " and the first line of the message of what it raised.
  std::string Value(const std::string& expression) {
    std::optional<std::string> text = EvalText(
        "(function () { try { return String(" + expression +
        "); } catch (e) { return 'error: ' + String(e.message).split('\\n')[0]; } })()");
    return text.value_or("<no text>");
  }
  void Check(std::span<const Case> cases) {
    for (const Case& k : cases) EXPECT_EQ(Value(k.expression), k.expected) << k.expression;
  }
  void Collect() { Quick::QuickJs::JS_RunGC(rt->nativeRuntime()); }
};

}  // namespace BaselibTest
