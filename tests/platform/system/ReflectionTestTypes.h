// A host class with a hand-filled member table and two delegate types, for the delegate and reflection tests.
#pragma once

#include <mutex>
#include <string>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"

namespace ReflectionTest {

// The receiver for the instance entries. Its total is public so that the table's functions and the
// tests can read and change it directly.
class Counter : public System::Object {
  DRUNE_CLASS("Quick.Tests", Counter, System::Object);

public:
  explicit Counter(int32_t start = 0) : total(start) {}
  int32_t total;
};

// Adds no members, so whatever a lookup through Tally finds must have come from Counter.
class Tally final : public Counter {
  DRUNE_CLASS("Quick.Tests", Tally, Counter);
};

// The table a binding would fill: Add(int), Describe(), Fail(), Total; statics Twice(int), Sum(int, int),
// Scale(double), Describe().
inline const System::Type* CounterType() {
  using namespace System;
  static std::once_flag once;
  // Fills the table once per process, however many tests or threads ask for it. A second run would
  // add each entry again, and lookups that expect a single match would find two.
  std::call_once(once, [] {
    const Type* t = TypeOf<Counter>();
    const Type* i32 = TypeOf<int32_t>();
    // Builds a method entry from its parts. The invoke functions index their arguments without
    // checking the count, so the parameter list given here has to match what the function reads.
    auto add = [&](std::string name, MemberKind kind, bool isStatic, std::vector<const Type*> params,
                   const Type* result, std::function<Any(const Any&, std::span<const Any>)> invoke) {
      MemberEntry e;
      e.name = std::move(name);
      e.kind = kind;
      e.isStatic = isStatic;
      e.parameterTypes = std::move(params);
      e.resultType = result;
      e.invoke = std::move(invoke);
      t->AddMember(std::move(e));
    };
    // Changes the receiver and returns the new total: with total at 3, Add(4) leaves 7 and returns
    // 7. The local Ref keeps the counter alive during the call.
    add("Add", MemberKind::Method, false, {i32}, i32, [](const Any& self, std::span<const Any> a) {
      auto c = self.As<Ref<Counter>>();
      c->total += a[0].As<int32_t>();
      return Any(c->total);
    });
    add("Describe", MemberKind::Method, false, {}, TypeOf<std::string>(), [](const Any& self, std::span<const Any>) {
      return Any("counter at " + std::to_string(self.As<Ref<Counter>>()->total));
    });
    // The return type is spelled out because the body only throws. It would otherwise be deduced
    // as void, which does not convert to a function returning Any.
    add("Fail", MemberKind::Method, false, {}, TypeOf<void>(), [](const Any&, std::span<const Any>) -> Any {
      throw InvalidOperationException("boom");
    });
    add("Twice", MemberKind::Method, true, {i32}, i32,
        [](const Any&, std::span<const Any> a) { return Any(a[0].As<int32_t>() * 2); });
    add("Sum", MemberKind::Method, true, {i32, i32}, i32,
        [](const Any&, std::span<const Any> a) { return Any(a[0].As<int32_t>() + a[1].As<int32_t>()); });
    // Takes a double, or an int32 that arrives without being widened: 1.5 gives 3.0 and 4 gives
    // 8.0.
    add("Scale", MemberKind::Method, true, {TypeOf<double>()}, TypeOf<double>(), [](const Any&, std::span<const Any> a) {
      // Reflection widens numbers before they get here; the member itself reads exactly a double.
      return Any(a[0].Is<double>() ? a[0].As<double>() * 2 : static_cast<double>(a[0].As<int32_t>()) * 2);
    });
    // Shares its name with the instance Describe above, so a lookup has to use the static flag to
    // tell them apart.
    add("Describe", MemberKind::Method, true, {}, TypeOf<std::string>(),
        [](const Any&, std::span<const Any>) { return Any(std::string("static describe")); });
    // Built by hand because the helper fills in invoke, while a property is read through get. No
    // setter is given.
    MemberEntry total;
    total.name = "Total";
    total.kind = MemberKind::Property;
    total.resultType = i32;
    total.get = [](const Any& self) { return Any(self.As<Ref<Counter>>()->total); };
    t->AddMember(std::move(total));
  });
  // Reached only after the table is filled, also by a thread that had to wait for another one to
  // fill it.
  return TypeOf<Counter>();
}

// A delegate type without a described signature: binds any method.
inline const System::Type* LooseDelegate() {
  // The static initializer registers the type on the first call and hands the same pointer to
  // later ones.
  static const System::Type* const type = [] {
    System::TypeDecl d;
    d.ns = "Quick.Tests";
    d.name = "LooseDelegate";
    d.kind = System::TypeKind::Delegate;
    return System::Type::Register(d);
  }();
  return type;
}

// int IntFunc(int): its table describes Invoke, so binding checks signatures.
inline const System::Type* IntFunc() {
  static const System::Type* const type = [] {
    System::TypeDecl d;
    d.ns = "Quick.Tests";
    d.name = "IntFunc";
    d.kind = System::TypeKind::Delegate;
    const System::Type* t = System::Type::Register(d);
    // This entry only describes the signature, one int32 in and an int32 out. It has no function
    // to call.
    System::MemberEntry invoke;
    invoke.name = "Invoke";
    invoke.kind = System::MemberKind::Method;
    invoke.parameterTypes = {System::TypeOf<int32_t>()};
    invoke.resultType = System::TypeOf<int32_t>();
    t->AddMember(std::move(invoke));
    // Returned after Invoke is in the table, so no caller of this function gets the type without
    // its signature.
    return t;
  }();
  return type;
}

}  // namespace ReflectionTest
