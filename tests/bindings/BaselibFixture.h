// A default runtime with the base-library root classes and a small bound test class exported, torn down fully.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "binding/BindingExporter.h"
#include "binding/ClassBuilder.h"
#include "platform/system/Delegate.h"
#include "platform/system/Exception.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/host/HostFixture.h"

namespace BaselibTest {

// A struct and a class without bindings of their own: they reach scripts as System.Object objects.
struct Extent {
  DRUNE_STRUCT("BaselibTest", Extent);
  int32_t w = 0, h = 0;
  bool operator==(const Extent&) const = default;
  int32_t GetHashCode() const { return System::HashCombine(w, h); }
  std::string ToString() const { return std::to_string(w) + "x" + std::to_string(h); }
};

class Hidden : public System::Object {
  DRUNE_CLASS("BaselibTest", Hidden, System::Object);
};

class Counter : public System::Object {
  DRUNE_CLASS("BaselibTest", Counter, System::Object);

public:
  int32_t total = 0;
  int32_t Add(int32_t v) { return total += v; }
  void Fail() const { throw System::InvalidOperationException("counter broke"); }
  static int32_t Twice(int32_t v) { return v * 2; }
  static Extent MakeExtent(int32_t w, int32_t h) { return Extent{w, h}; }
  static System::Ref<System::Object> MakeHidden() { return System::MakeRef<Hidden>(); }
  static System::Ref<System::Object> SmallByte() { return System::MakeBox(uint8_t{7}); }
  // A host callback as scripts receive one: it answers with the count of its arguments and their text.
  static System::Ref<System::Delegate> MakeCallback() {
    return System::Delegate::FromCallback(
        [](std::span<const System::Any> args) {
          std::string text = std::to_string(args.size());
          for (const System::Any& a : args) text += ":" + a.ToString();
          return System::Any(text);
        },
        "OnCallback");
  }
};

class CounterJsBinding : public Quick::QuickJsBinding {
public:
  explicit CounterJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Counter>()) {}
  void Export() override {
    Quick::ClassBuilder<Counter> c(*this, "BaselibTest");
    c.constructors<Quick::Ctor<>>();
    c.static_method("Twice", &Counter::Twice);
    c.static_method("MakeExtent", &Counter::MakeExtent);
    c.static_method("MakeHidden", &Counter::MakeHidden);
    c.static_method("SmallByte", &Counter::SmallByte);
    c.static_method("MakeCallback", &Counter::MakeCallback);
    c.property("total", &Counter::total);
    c.method("Add", &Counter::Add);
    c.method("Fail", &Counter::Fail);
  }
};

// Type stands before its base MemberInfo, and the test class before everything: the exporter defines bases first.
inline const Quick::JsBindingEntry Table[] = {
    {"BaselibTest", "Counter", &Quick::MakeBinding<CounterJsBinding>},
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Delegate"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("System.Reflection.MemberInfo"),
};

class BaselibFixture : public HostTest::HostFixture {
protected:
  // Errors are compared by their first line.
  BaselibFixture() { firstErrorLine = true; }

  void SetUp() override {
    HostFixture::SetUp();
    Quick::BindingExporter::Export(ctx, Table, {});
    // The delegate type scripts make delegates of.
    Run("var D = System.Type.ReflectionOnlyGetType('System.HostCallback', true, false);");
  }

  using Case = HostTest::ScriptCase;
};

}  // namespace BaselibTest
