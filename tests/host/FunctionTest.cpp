// Calling script functions from the host: every call form, its log tag, arguments, results and identity.
#include "host/handles/JsFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "HostFixture.h"
#include "marshal/Marshal.h"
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

// What the script's host() does, for the tests whose callees reach back into the host.
std::function<void()> g_host;

JSValue HostCall(JSContext*, JSValue, int32_t, JSValue*) {
  if (g_host) g_host();
  return JSValue::Undefined;
}

class FunctionTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    Owned global(ctx, QuickJs::JS_GetGlobalObject(ctx));
    QuickJs::quick_set_prop_function(ctx, global, "host", &HostCall, 0);
  }
  void TearDown() override {
    g_host = nullptr;
    HostFixture::TearDown();
  }
  Ref<JsFunction> Function(const std::string& source) { return FunctionIn(ctx, source); }
  static Ref<JsFunction> FunctionIn(JSContext* c, const std::string& source) {
    std::string text = "(" + source + ")";
    Owned v(c, QuickJs::JS_Eval(c, text.c_str(), text.size(), "<test>", 0));
    return MakeRef<JsFunction>(c, v);
  }
};

// A callee that goes on after host() dropped the last handle it was called through: it fills the heap, so a
// function or runtime freed under it would be reused, and leaves its count in `seen`.
constexpr const char* kOutlivesItsHandle =
    "function (a) { host(); var junk = []; for (var i = 0; i < 2000; i++) junk.push({ i: i }); "
    "seen.push(junk.length); return 7; }";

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

// Calls take no reference on their handle: the handle may go while the call runs, and its runtime stays until the
// call is over (a runtime the handle held alone would otherwise be freed under the running script).
TEST_F(FunctionTest, ACalleeThatDropsTheLastHandleItRunsThroughFinishesItsCall) {
  struct Form {
    const char* name;
    bool onObject;
    std::function<void(JsFunction&, JsObject&)> call;
  };
  const Form forms[] = {
      {"Call", false, [](JsFunction& f, JsObject&) { f.Call(); }},
      {"Call_T1_T2", false, [](JsFunction& f, JsObject&) { f.Call(1, std::string("b")); }},
      {"CallThis", false, [](JsFunction& f, JsObject& o) { f.CallThis(o.thisValue(), 2.5); }},
      {"CallFunc", false, [](JsFunction& f, JsObject&) { EXPECT_EQ(f.CallFunc<int32_t>(3), 7); }},
      {"CallArgs", false,
       [](JsFunction& f, JsObject&) {
         JSValue r = f.CallArgs(JSValue::Undefined, {});
         EXPECT_EQ(r.ToInt32(), 7);
       }},
      {"CallArgsNoResult", false, [](JsFunction& f, JsObject&) { f.CallArgsNoResult(JSValue::Undefined, {}); }},
      {"CallMethod", true, [](JsFunction&, JsObject& o) { o.CallMethod("m"); }},
      {"CallMethod_TResult", true, [](JsFunction&, JsObject& o) { EXPECT_EQ(o.CallMethod<int32_t>("m", 1), 7); }},
  };
  for (const Form& form : forms) {
    Run("var seen = [];");
    Ref<JsFunction> f = Function(kOutlivesItsHandle);
    Ref<JsObject> o;
    {
      Owned holder(ctx, Eval(std::string("({ m: ") + kOutlivesItsHandle + " })"));
      o = MakeRef<JsObject>(ctx, holder);
    }
    JsFunction& function = *f;
    JsObject& object = *o;
    int32_t before = rt->RefCount();
    int32_t inside = 0;
    g_host = [&] {
      // The only references to the handles: the call goes on with neither.
      if (form.onObject) o = nullptr;
      else f = nullptr;
      QuickJs::JS_RunGC(rt->nativeRuntime());
      inside = rt->RefCount();
    };
    form.call(function, object);
    EXPECT_EQ(EvalText("seen.join()"), "2000") << form.name;
    EXPECT_GE(inside, before) << form.name << ": the runtime was let go of while its call ran";
    EXPECT_EQ(rt->RefCount(), before - 1) << form.name;
    EXPECT_TRUE(log.Lines().empty()) << form.name;
    g_host = nullptr;
  }
}

// Nested calls: a runtime let go of in an inner call stays until the outermost call returns, however many there
// are; and a callee may tear its own runtime down and drop its last handle.
TEST_F(FunctionTest, RuntimesLetGoOfDuringNestedCallsStayUntilTheOutermostCallReturns) {
  std::vector<Ref<Quick::ScriptRuntime>> others;
  std::vector<Ref<JsFunction>> handles;
  std::vector<int32_t> counts;
  for (int32_t id = 1; id <= 6; ++id) {
    others.push_back(Quick::JsEngine::CreateRuntime(100 + id, nullptr, nullptr));
    handles.push_back(FunctionIn(others.back()->nativeContext(), "function () {}"));
    counts.push_back(others.back()->RefCount());
  }
  Run("var seen = [];");
  Ref<JsFunction> outer = Function("function () { host(); seen.push('outer'); }");
  Ref<JsFunction> inner = Function(kOutlivesItsHandle);
  std::vector<int32_t> duringInner, afterInner;
  int step = 0;
  g_host = [&] {
    if (step++ == 0) {
      inner->Call();  // in outer's call
      for (const auto& other : others) afterInner.push_back(other->RefCount());
      return;
    }
    // In inner's call: outer, inner and the only handles on the other runtimes go.
    outer = nullptr;
    inner = nullptr;
    handles.clear();
    for (const auto& other : others) duringInner.push_back(other->RefCount());
  };
  outer->Call();
  EXPECT_EQ(EvalText("seen.join()"), "2000,outer");
  EXPECT_EQ(duringInner, counts);
  EXPECT_EQ(afterInner, counts);
  for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(others[i]->RefCount(), counts[i] - 1) << i;

  // A callee that destroys its runtime and drops its last handle; the call returns, later calls only log.
  JSContext* otherCtx = others[0]->nativeContext();
  {
    Owned global(otherCtx, QuickJs::JS_GetGlobalObject(otherCtx));
    QuickJs::quick_set_prop_function(otherCtx, global, "host", &HostCall, 0);
  }
  Ref<JsFunction> last = FunctionIn(otherCtx, "function () { host(); return 1; }");
  Ref<JsFunction> kept = FunctionIn(otherCtx, "function () { return 2; }");
  g_host = [&] {
    Quick::JsEngine::DestroyRuntime(101);
    last = nullptr;
  };
  EXPECT_EQ(last->CallFunc<int32_t>(), 1);
  EXPECT_EQ(kept->CallFunc<int32_t>(), 0);
  EXPECT_EQ(LinesWith("[CallFunc] The script value's handle is released or its runtime is destroyed").size(), 1u);
}

// A function that carries a probe: its finalizer's event says when the engine freed the function itself. The
// handle is the function's only holder.
Ref<JsFunction> CarryingProbe(JSContext* c, const std::string& name, const std::string& source) {
  std::string text = "(" + source + ")";
  Owned fn(c, QuickJs::JS_Eval(c, text.c_str(), text.size(), "<test>", 0));
  QuickJs::JS_SetPropertyStr(c, fn, "probe", HostTest::NewProbe(c, name));
  return MakeRef<JsFunction>(c, fn);
}

bool Released(const std::string& name) {
  const auto& events = HostTest::Events();
  return std::find(events.begin(), events.end(), "released " + name) != events.end();
}

// Calls take no reference on the function: a handle let go of during a call into its own function (directly, or
// in a call nested in another) keeps the function until the thread's outermost call returns, and then frees it.
TEST_F(FunctionTest, AFunctionReleasedDuringItsOwnCallIsFreedWhenTheOutermostCallReturns) {
  struct Form {
    const char* name;
    bool nested;
    std::function<void(JsFunction&)> call;
  };
  const Form forms[] = {
      {"Call", false, [](JsFunction& f) { f.Call(); }},
      {"Call_T1_T2 with counted arguments", false, [](JsFunction& f) { f.Call(std::string("a"), System::Any(2)); }},
      {"CallFunc", false, [](JsFunction& f) { EXPECT_EQ(f.CallFunc<int32_t>(), 7); }},
      {"CallArgs", false, [](JsFunction& f) { EXPECT_EQ(f.CallArgs(JSValue::Undefined, {}).ToInt32(), 7); }},
      {"CallArgsNoResult", false, [](JsFunction& f) { f.CallArgsNoResult(JSValue::Undefined, {}); }},
      {"Call nested in another call", true, [](JsFunction& f) { f.Call(); }},
  };
  for (const Form& form : forms) {
    HostTest::Events().clear();
    Run("var seen = [];");
    Ref<JsFunction> f = CarryingProbe(ctx, "f", kOutlivesItsHandle);
    Ref<JsFunction> outer = Function("function () { host(); seen.push('outer'); }");
    JsFunction& function = *f;
    bool releasedInside = true;
    bool releasedInOuter = true;
    int step = 0;
    g_host = [&] {
      if (form.nested && step++ == 0) {
        form.call(function);  // within outer's call
        releasedInOuter = Released("f");
        return;
      }
      f = nullptr;  // the handle goes while its function runs
      QuickJs::JS_RunGC(rt->nativeRuntime());
      releasedInside = Released("f");
    };
    if (form.nested) outer->Call();
    else form.call(function);
    EXPECT_FALSE(releasedInside) << form.name;
    if (form.nested) {
      EXPECT_FALSE(releasedInOuter) << form.name;
    }
    EXPECT_TRUE(Released("f")) << form.name << ": not freed when the outermost call returned";
    EXPECT_EQ(EvalText("seen.join()"), form.nested ? "2000,outer" : "2000") << form.name;
    EXPECT_EQ(rt->PendingReleaseCount(), 0u) << form.name;
    EXPECT_TRUE(log.Lines().empty()) << form.name;
    g_host = nullptr;
  }
}

// The same for the `this` of CallMethod, when the object's handle goes during the method's call, and for a
// function whose runtime the callee destroys before dropping the handle: the call finishes, the runtime no longer
// touches the engine, and the full teardown frees the function.
TEST_F(FunctionTest, AnObjectOrRuntimeLetGoOfDuringTheCallStaysUntilItIsOver) {
  HostTest::Events().clear();
  Run("var seen = [];");
  Ref<JsObject> o;
  {
    Owned holder(ctx, Eval(std::string("({ m: ") + kOutlivesItsHandle + " })"));
    QuickJs::JS_SetPropertyStr(ctx, holder, "probe", HostTest::NewProbe(ctx, "o"));
    o = MakeRef<JsObject>(ctx, holder);
  }
  JsObject& object = *o;
  bool releasedInside = true;
  g_host = [&] {
    o = nullptr;
    QuickJs::JS_RunGC(rt->nativeRuntime());
    releasedInside = Released("o");
  };
  EXPECT_EQ(object.CallMethod<int32_t>("m", 1), 7);
  EXPECT_FALSE(releasedInside);
  EXPECT_TRUE(Released("o"));

  Ref<Quick::ScriptRuntime> other = Quick::JsEngine::CreateRuntime(120, nullptr, nullptr);
  JSContext* otherCtx = other->nativeContext();
  {
    Owned global(otherCtx, QuickJs::JS_GetGlobalObject(otherCtx));
    QuickJs::quick_set_prop_function(otherCtx, global, "host", &HostCall, 0);
  }
  // Destroy stops what still runs in the runtime: the callee returns straight after host().
  Ref<JsFunction> last = CarryingProbe(otherCtx, "last", "function () { host(); return 7; }");
  g_host = [&] {
    last = nullptr;  // released before the runtime goes: it waits in the queue, which Destroy leaves alone
    Quick::JsEngine::DestroyRuntime(120);
    QuickJs::JS_RunGC(other->nativeRuntime() ? other->nativeRuntime() : rt->nativeRuntime());
    releasedInside = Released("last");
  };
  JsFunction& lastFunction = *last;
  EXPECT_EQ(lastFunction.CallFunc<int32_t>(), 7);
  EXPECT_FALSE(releasedInside);
  EXPECT_FALSE(Released("last"));  // a destroyed runtime touches its engine no more
  other->FreeNative();
  EXPECT_TRUE(Released("last"));
  g_host = nullptr;
}

}  // namespace
