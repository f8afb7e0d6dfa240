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

class BaselibValueFixture : public HostTest::HostFixture {
protected:
  // Errors are compared by their first line.
  BaselibValueFixture() { firstErrorLine = true; }

  void SetUp() override {
    HostFixture::SetUp();
    Quick::BindingExporter::Export(ctx, Bindings(), {});
  }

  using Case = HostTest::ScriptCase;
  virtual std::span<const Quick::JsBindingEntry> Bindings() const { return ValueTable; }

  void Collect() { Quick::QuickJs::JS_RunGC(rt->nativeRuntime()); }
};

}  // namespace BaselibTest
