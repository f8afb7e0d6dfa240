// Calling script functions from the host: every call form, its log tag, arguments, results and identity.
#include "host/handles/JsFunction.h"

#include <gtest/gtest.h>

#include <functional>

#include "HostFixture.h"
#include "host/runtime/Marshal.h"
#include "host/handles/JsObject.h"

namespace FunctionTestTypes {
// A host class no binding knows: converting it to a script value fails.
class Unbound : public System::Object {
  DRUNE_CLASS("QuickTest", Unbound, System::Object);
};
}  // namespace FunctionTestTypes

namespace {

using HostTest::Body;
using HostTest::Owned;
using Quick::JsFunction;
using Quick::JsObject;
using Quick::JSTag;
using Quick::JSValue;
using Quick::QuickJs;
using System::MakeRef;
using System::Ref;

class FunctionTest : public HostTest::HostFixture {
protected:
  Ref<JsFunction> Function(const std::string& source) {
    Owned v(ctx, Eval("(" + source + ")"));
    return MakeRef<JsFunction>(ctx, v);
  }
};

TEST_F(FunctionTest, EveryCallFormLogsAScriptErrorUnderItsTag) {
  Ref<JsFunction> f = Function("function () { throw new Error('F'); }");
  Owned self(ctx, Eval("({})"));
  struct Row {
    const char* tag;
    std::function<void()> call;
  } rows[] = {
      {"Call", [&] { f->Call(); }},
      {"Call_T", [&] { f->Call(1); }},
      {"Call_T1_T2", [&] { f->Call(1, "b"); }},
      {"Call_T1_T2_T3", [&] { f->Call(1, "b", true); }},
      {"Call", [&] { f->CallThis(self); }},
      {"Call_T", [&] { f->CallThis(self, 1.5); }},
      {"Call_T1_T2", [&] { f->CallThis(self, 1, 2); }},
      {"Call_T1_T2_T3", [&] { f->CallThis(self, 1, 2, 3); }},
      {"CallFunc", [&] { EXPECT_EQ(f->CallFunc<int32_t>(), 0); }},
      {"CallFunc_T", [&] { EXPECT_EQ(f->CallFunc<std::string>(std::string("a")), ""); }},
      {"CallFunc_T1_T2", [&] { EXPECT_TRUE(f->CallFunc<System::Any>(1, 2).IsNull()); }},
      {"CallFunc_T1_T2_T3", [&] { EXPECT_EQ(f->CallFunc<Ref<JsFunction>>(1, 2, 3), nullptr); }},
  };
  for (const Row& row : rows) {
    log.Clear();
    row.call();
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u) << row.tag;
    EXPECT_EQ(lines[0].type, HalvaneEngine::LogType::Error);
    EXPECT_EQ(Body(lines[0].text).rfind(std::string("[") + row.tag + "] JsException: Error: F\n", 0), 0u)
        << lines[0].text;
    EXPECT_EQ(QuickJs::JS_GetException(ctx), JSValue::Null) << row.tag;  // swallowed and cleared
  }
}

TEST_F(FunctionTest, ArgumentsArriveInOrderWithTheirKinds) {
  Run("var seen = [];");
  Ref<JsFunction> record = Function("function (a, b, c) { 'use strict'; seen.push([typeof this, a, typeof a, b, typeof b, c].join('/')); }");
  record->Call(1, std::string("b"), true);
  record->Call(2.5, "lit", std::optional<std::string>());
  record->Call(int64_t{5}, 0.1f, u'\u00e9');
  record->Call(JSValue::Null, System::Any(7), System::Any());
  Owned self(ctx, Eval("({ toString() { return 'me'; } })"));
  record->CallThis(self, false);
  EXPECT_EQ(EvalText("seen.join('|')"),
            "undefined/1/number/b/string/true|"
            "undefined/2.5/number/lit/string/|"
            "undefined/5/number/0.10000000149011612/number/\xC3\xA9|"
            "undefined//object/7/number/|"
            "object/false/boolean//undefined/");
  EXPECT_EQ(EvalText("typeof seen"), "object");
}

TEST_F(FunctionTest, ResultsAreConverted) {
  EXPECT_EQ(Function("function () { return 7; }")->CallFunc<int32_t>(), 7);
  EXPECT_EQ(Function("function (a) { return a + '!'; }")->CallFunc<std::string>(std::string("hi")), "hi!");
  EXPECT_EQ(Function("function (a, b) { return a * b; }")->CallFunc<double>(1.5, 2), 3.0);
  EXPECT_EQ(Function("function () { return 2 ** 40; }")->CallFunc<int64_t>(), int64_t{1} << 40);
  EXPECT_TRUE(Function("function () { return true; }")->CallFunc<bool>());
  System::Any s = Function("function (a, b, c) { return [a, b, c].join(); }")->CallFunc<System::Any>(1, 2, 3);
  EXPECT_EQ(s.As<std::string>(), "1,2,3");
  Ref<JsFunction> made = Function("function () { return function () { return 5; }; }")->CallFunc<Ref<JsFunction>>();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->CallFunc<int32_t>(), 5);
  EXPECT_EQ(Function("function () {}")->CallFunc<std::optional<std::string>>(), std::nullopt);
}

TEST_F(FunctionTest, AScriptErrorDoesNotStopTheNextCall) {
  Run("var n = 0;");
  Ref<JsFunction> f = Function("function (x) { if (n++ === 0) throw new RangeError('first'); return x; }");
  f->Call(1);
  EXPECT_EQ(LinesWith("[Call_T] JsException: RangeError: first").size(), 1u);
  EXPECT_EQ(f->CallFunc<int32_t>(9), 9);
  EXPECT_EQ(log.Count(), 1u);
}

TEST_F(FunctionTest, RawCallsLeaveTheErrorToTheCaller) {
  Ref<JsFunction> add = Function("function (a, b) { return this.base + a + b; }");
  Owned self(ctx, Eval("({ base: 100 })"));
  JSValue args[] = {JSValue::JS_MKVAL(JSTag::Int, 1), JSValue::JS_MKVAL(JSTag::Int, 2)};
  JSValue r = add->CallArgs(self, args);
  EXPECT_EQ(r.ToInt32(), 103);

  Ref<JsFunction> fail = Function("function () { throw new Error('raw'); }");
  JSValue marker = fail->CallArgs(JSValue::Undefined, {});
  EXPECT_TRUE(marker.IsException());
  Owned pending(ctx, QuickJs::JS_GetException(ctx));
  EXPECT_EQ(QuickJs::quick_error_to_string(ctx, pending).rfind("Error: raw\n", 0), 0u);

  fail->CallArgsNoResult(JSValue::Undefined, {});
  Owned stillPending(ctx, QuickJs::JS_GetException(ctx));
  EXPECT_TRUE(stillPending.get().IsObject());
  EXPECT_TRUE(log.Lines().empty());

  std::vector<JSValue> nine(9, JSValue::Null);
  EXPECT_THROW(add->CallArgs(JSValue::Undefined, nine), System::NotImplementedException);
  EXPECT_THROW(add->CallArgsNoResult(JSValue::Undefined, nine), System::NotImplementedException);
}

TEST_F(FunctionTest, AnArgumentThatCannotBeConvertedStopsTheCallBeforeTheScript) {
  Run("var called = false;");
  Ref<JsFunction> f = Function("function () { called = true; }");
  auto unbound = MakeRef<FunctionTestTypes::Unbound>();
  try {
    f->Call(std::string("converted first"), unbound);
    FAIL() << "no error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "Can not found the binding info: QuickTest.Unbound");
  }
  EXPECT_EQ(EvalText("called"), "false");
  // The string made before the failure was released: the full teardown finds no leak.
}

TEST_F(FunctionTest, HandlesOnTheSameFunctionAreEqual) {
  Run("var holder = { f: function () {}, g: function () {} };");
  Ref<JsObject> holder;
  {
    Owned h(ctx, Eval("holder"));
    holder = MakeRef<Quick::JsObject>(ctx, h);
  }
  Ref<JsFunction> f1 = holder->GetProperty<Ref<JsFunction>>("f");
  Ref<JsFunction> f2 = holder->GetProperty<Ref<JsFunction>>("f");
  Ref<JsFunction> g = holder->GetProperty<Ref<JsFunction>>("g");
  EXPECT_NE(f1.get(), f2.get());
  EXPECT_TRUE(JsFunction::AreEqual(f1, f2));
  EXPECT_TRUE(f1->Equals(f2.get()));
  EXPECT_EQ(f1->GetHashCode(), f2->GetHashCode());
  EXPECT_FALSE(JsFunction::AreEqual(f1, g));
  EXPECT_FALSE(f1->Equals(g.get()));
  EXPECT_FALSE(JsFunction::AreEqual(f1, nullptr));
  EXPECT_FALSE(JsFunction::AreEqual(nullptr, f1));
  EXPECT_TRUE(JsFunction::AreEqual(nullptr, nullptr));
  EXPECT_FALSE(f1->Equals(nullptr));
  EXPECT_FALSE(f1->Equals(holder.get()));
  // Listener tables compare a new handle with the stored ones.
  EXPECT_TRUE(System::Any(f1).Equals(System::Any(f2)));
  f1->Dispose();
  EXPECT_TRUE(JsFunction::AreEqual(f1, f2));  // a released handle still compares by the bits it held
}

TEST_F(FunctionTest, ManyCallsLeaveNothingReferenced) {
  Ref<JsFunction> f = Function("function (a, b, c) { return [a, b, c]; }");
  Ref<JsFunction> text = Function("function (a, b, c) { return '' + a + b + c; }");
  Owned obj(ctx, Eval("({})"));
  for (int i = 0; i < 1000; ++i) {
    f->Call(std::string("s") + std::to_string(i), JSValue(obj), System::Any(std::string("t")));
    EXPECT_NE(f->CallFunc<Ref<JsObject>>(i, std::string("x"), obj.get()), nullptr);
    EXPECT_EQ(text->CallFunc<System::Any>(i, 1, 2).As<std::string>(), std::to_string(i) + "12");
  }
  // A full teardown in a build without NDEBUG aborts on any value left behind.
}

}  // namespace
