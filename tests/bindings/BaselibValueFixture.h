// A default runtime with the base-library classes, time spans and URIs included, and the small bound test class.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/quickjs/QuickJsNative.h"
#include "tests/bindings/BaselibFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace BaselibTest {

inline const Quick::JsBindingEntry ValueTable[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Delegate"),
    RegistrationTable::Row("System.TimeSpan"),
    RegistrationTable::Row("System.Uri"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("System.Reflection.MemberInfo"),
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
