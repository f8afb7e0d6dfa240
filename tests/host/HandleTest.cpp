// Handles on script objects and arrays: reads, method calls, releases and use after their runtime is gone.
#include "host/handles/JsObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>

#include "HostFixture.h"
#include "marshal/Marshal.h"
#include "host/handles/JsArray.h"
#include "host/runtime/JsEngine.h"
#include "marshal/Marshal.h"
#include "platform/system/Exception.h"

namespace {

using HostTest::Body;
using HostTest::Events;
using HostTest::Owned;
using Quick::JsArray;
using Quick::JsFunction;
using Quick::JsObject;
using Quick::JSValue;
using Quick::QuickJs;
using System::MakeRef;
using System::Ref;

// Checks how handles own a script value, how they convert what they read, and what they do once
// the value or its runtime is gone. Tests evaluate a script source, wrap the result in a handle
// and compare reads and calls with C++ values. Releases are observed through probe objects whose
// finalizer writes to Events, and reported errors through the captured log. The later tests shut
// the engine down or start a second runtime while handles are still held.
class HandleTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Events is one static list for the whole process, so releases recorded by an earlier test,
    // its teardown included, would otherwise be counted here.
    Events().clear();
  }
  Ref<JsObject> Object(const std::string& source) {
    // The parentheses make the engine read the braces as an object literal; bare, they would open
    // a block. Owned gives up the evaluation's reference on return, which leaves the handle's own.
    Owned v(ctx, Eval("(" + source + ")"));
    return MakeRef<JsObject>(ctx, v);
  }
};

TEST_F(HandleTest, AHandleOwnsItsOwnReference) {
  Ref<JsObject> handle;
  {
    Owned probe(ctx, HostTest::NewProbe(ctx, "held"));
    handle = MakeRef<JsObject>(ctx, probe);
    EXPECT_EQ(handle->runtime(), rt);
    EXPECT_EQ(handle->ctx(), ctx);
    EXPECT_EQ(handle->thisValue(), probe.get());
  }
  EXPECT_TRUE(Events().empty());  // the caller's reference went, the handle's stays
  Ref<JsObject> shared = handle;
  // Disposing acts on the one JsObject that both Refs share, so the engine's reference goes at
  // once although shared still points to the handle.
  handle->Dispose();
  EXPECT_EQ(Events(), (std::vector<std::string>{"released held"}));
  EXPECT_EQ(handle->ctx(), nullptr);
  EXPECT_EQ(handle->runtime(), nullptr);
  shared = nullptr;
  handle = nullptr;  // disposed already: nothing more happens
  EXPECT_EQ(Events().size(), 1u);
}

TEST_F(HandleTest, PropertyNamesAndReads) {
  Ref<JsObject> o = Object("{ a: 'x', n: 5, f: function () { return 2; }, nil: null }");
  EXPECT_EQ(o->GetPropertyNames(), (std::vector<std::string>{"a", "n", "f", "nil"}));
  EXPECT_TRUE(Object("{}")->GetPropertyNames().empty());
  EXPECT_EQ(o->GetProperty<int32_t>("n"), 5);
  // A missing property gives the default of the requested type, here 0 and further down a null
  // Ref, without throwing.
  EXPECT_EQ(o->GetProperty<int32_t>("missing"), 0);
  EXPECT_EQ(o->GetProperty<double>("n"), 5.0);
  EXPECT_EQ(o->GetProperty<std::string>("a"), "x");
  // An optional string keeps null apart from text, while the number 5 is converted to "5".
  EXPECT_EQ(o->GetProperty<std::optional<std::string>>("nil"), std::nullopt);
  EXPECT_EQ(o->GetProperty<std::optional<std::string>>("n"), "5");
  EXPECT_EQ(o->GetProperty<Ref<JsFunction>>("missing"), nullptr);
  Ref<JsFunction> f = o->GetProperty<Ref<JsFunction>>("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->CallFunc<int32_t>(), 2);
  EXPECT_EQ(o->GetProperty<System::Any>("a").As<std::string>(), "x");
  EXPECT_EQ(o->GetProperty<System::Any>("n").As<int32_t>(), 5);
  EXPECT_EQ(o->GetProperty<System::Any>("f").Kind(), System::AnyKind::ScriptFunction);
  // A value that is present but cannot be converted throws, unlike a missing one.
  EXPECT_THROW(o->GetProperty<int32_t>("f"), System::InvalidCastException);
  Ref<JsObject> nested = Object("{ inner: { k: 1 } }")->GetProperty<Ref<JsObject>>("inner");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetProperty<int32_t>("k"), 1);

  // Values become their text, and an undefined one keeps its key with an empty optional, so the
  // map has three entries.
  auto map = Object("{ a: 'x', n: 5, u: undefined }")->ToDictionary();
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map["a"], "x");
  EXPECT_EQ(map["n"], "5");
  EXPECT_EQ(map["u"], std::nullopt);
}

TEST_F(HandleTest, AFunctionPropertyOfTheWrongKindFailsAsTheConversionDoes) {
  Ref<JsObject> o = Object("{ n: 5, o: {} }");
  // A number and a plain object both fail to become a function, but by different routes: the
  // number logs a line and throws NotImplementedException, the object fails the class check with
  // class id 0.
  EXPECT_THROW(o->CallMethod("n"), System::NotImplementedException);
  EXPECT_EQ(Body(log.Lines().at(0).text), "Get failed:    JsFunction");
  try {
    o->CallMethod("o");
    FAIL() << "no error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "[quick_class] Zero pointer exception. (classId: 0)");
  }
}

TEST_F(HandleTest, MethodCalls) {
  Run("var calls = [];");
  // The methods read this.v, so the results also show that the object is passed as receiver:
  // add(1, 2) gives 40 + 1 + 2 = 43 and half() gives 40 / 16 = 2.5, which a float holds exactly.
  Ref<JsObject> o = Object(
      "{ v: 40, hit() { calls.push(this.v); }, add(a, b) { return this.v + a + b; }, half() { return this.v / 16; },"
      "  fail() { throw new Error('method failed'); }, text(s) { return s + typeof s; } }");
  o->CallMethod("hit");
  // Calling a method that does not exist does nothing and, as checked below, logs nothing.
  o->CallMethod("missing");
  EXPECT_EQ(EvalText("calls.join()"), "40");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(o->CallMethod<int32_t>("add", 1, 2), 43);
  EXPECT_EQ(o->CallMethod<float>("half"), 2.5f);
  EXPECT_EQ(o->CallMethod<float>("missing"), 0.0f);
  EXPECT_EQ(o->CallMethod<Ref<JsObject>>("missing"), nullptr);
  // The result joins the argument with its typeof, so "astring" proves that it arrived as a script
  // string.
  EXPECT_EQ(o->CallMethod<std::string>("text", "a"), "astring");

  // An error thrown by the script is logged and does not reach the C++ caller; the typed call then
  // returns its default, 0. The two forms of CallMethod log under different tags.
  o->CallMethod("fail");
  EXPECT_EQ(o->CallMethod<int32_t>("fail", 1), 0);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // rfind with position 0 tests for a prefix, so the text after the first line is left open.
  EXPECT_EQ(Body(lines[0].text).rfind("[CallMethod] JsException: Error: method failed\n", 0), 0u);
  EXPECT_EQ(Body(lines[1].text).rfind("[CallMethod_TResult] JsException: Error: method failed\n", 0), 0u);
  EXPECT_EQ(o->CallMethod<int32_t>("add", 1, 1), 42);  // the next call works
}

TEST_F(HandleTest, ArraysReadElementByElement) {
  Owned strings(ctx, Eval("['a', 'b']"));
  EXPECT_EQ(MakeRef<JsArray<std::string>>(ctx, strings)->ToList(), (std::vector<std::string>{"a", "b"}));
  Owned empty(ctx, Eval("[]"));
  EXPECT_TRUE(MakeRef<JsArray<std::string>>(ctx, empty)->ToList().empty());
  // The two commas after null leave a hole at index 5. It counts towards the length and puts the
  // function at index 6.
  Owned mixed(ctx, Eval("[1, 'x', true, 2.5, null, , function () {}]"));
  auto any = MakeRef<JsArray<System::Any>>(ctx, mixed);
  EXPECT_EQ(any->Length(), 7u);
  std::vector<System::Any> items = any->ToList();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].As<int32_t>(), 1);
  EXPECT_EQ(items[1].As<std::string>(), "x");
  EXPECT_EQ(items[2].As<bool>(), true);
  EXPECT_EQ(items[3].As<double>(), 2.5);
  EXPECT_TRUE(items[4].IsNull());
  EXPECT_TRUE(items[5].IsNull());  // a hole
  EXPECT_EQ(items[6].Kind(), System::AnyKind::ScriptFunction);
  // Any array-like value; a negative length cannot become a list.
  Owned like(ctx, Eval("({ length: 2, 0: 'p', 1: 'q' })"));
  EXPECT_EQ(MakeRef<JsArray<std::string>>(ctx, like)->ToList(), (std::vector<std::string>{"p", "q"}));
  Owned negative(ctx, Eval("({ length: -1 })"));
  auto bad = MakeRef<JsArray<std::string>>(ctx, negative);
  // The length -1 read as an unsigned 32-bit number is 4294967295. Length reports it as it is, and
  // ToList refuses it.
  EXPECT_EQ(bad->Length(), 4294967295u);
  EXPECT_THROW(bad->ToList(), System::ArgumentOutOfRangeException);
}

TEST_F(HandleTest, HandlesOutliveTheirRuntimeSafely) {
  Run("function seven() { return 7; }");
  Ref<JsObject> probe;
  {
    // This reference ends with the block, so the handle's is the last one and the finalizer cannot
    // run before the shutdown.
    Owned p(ctx, HostTest::NewProbe(ctx, "survivor"));
    probe = MakeRef<JsObject>(ctx, p);
  }
  // The temporary Owned lives until the end of the whole statement, so the global object is held
  // during the lookup and released right after it.
  Ref<JsFunction> seven = rt->ctx()->GetFunction(Owned(ctx, rt->ctx()->GetGlobal("globalThis")), "seven");
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->CallFunc<int32_t>(), 7);

  // The fixture's reference goes first, as in TearDown, which will later call Shutdown a second
  // time.
  rt = nullptr;
  Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);  // frees the engine under the live handles
  EXPECT_EQ(Events(), (std::vector<std::string>{"released survivor"}));
  // The two handles are seven and probe.
  auto report = LinesWith("[ScriptRuntime] 2 script value handle(s) still held at teardown");
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].type, HalvaneEngine::LogType::Warning);
  // Clearing the teardown report lets the indexes below start at the first use of a dead handle.
  // Five uses follow, and each logs one line and returns a default or does nothing.
  log.Clear();
  EXPECT_EQ(seven->CallFunc<int32_t>(), 0);
  seven->Call(1);
  EXPECT_EQ(probe->GetProperty<int32_t>("x"), 0);
  probe->CallMethod("x");
  EXPECT_TRUE(probe->GetPropertyNames().empty());
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(Body(lines[0].text),
            "[CallFunc] The script value's handle is released or its runtime is destroyed; nothing was done.");
  EXPECT_EQ(Body(lines[1].text).rfind("[Call_T] ", 0), 0u);
  EXPECT_EQ(Body(lines[2].text).rfind("[GetProperty] ", 0), 0u);
  EXPECT_EQ(lines[2].type, HalvaneEngine::LogType::Error);
  seven = nullptr;  // dropping them touches nothing
  probe->Dispose();
  probe = nullptr;
}

TEST_F(HandleTest, ADisposedHandleIsNotUsed) {
  Ref<JsObject> o = Object("{ n: 1 }");
  o->Dispose();
  EXPECT_EQ(o->GetProperty<int32_t>("n"), 0);
  // The runtime is still alive here, so disposal alone is enough to cause the report.
  EXPECT_EQ(LinesWith("[GetProperty] The script value's handle is released").size(), 1u);
}

TEST_F(HandleTest, AHandleDroppedOnAWorkerIsReleasedAtTheNextUpdate) {
  Ref<JsObject> handle;
  {
    Owned p(ctx, HostTest::NewProbe(ctx, "w"));
    handle = MakeRef<JsObject>(ctx, p);
  }
  // The handle is moved into the thread, so the test keeps no reference of its own. The join makes
  // sure Dispose has returned before Events is read, and the list is still empty because the
  // release waits for the main thread's update.
  std::thread([h = std::move(handle)]() mutable { h->Dispose(); }).join();
  EXPECT_TRUE(Events().empty());
  Quick::JsEngine::OnScriptRuntimeUpdate();
  EXPECT_EQ(Events(), (std::vector<std::string>{"released w"}));
}

// A handle never turns back into a script value of a context it does not belong to: not once disposed, not after
// its runtime's full teardown (when a new runtime may get the freed context's address), not in another runtime.
// Each road to a script value checks: the handle type itself, the root object type and Any.
TEST_F(HandleTest, AHandleCrossesOnlyIntoItsOwnLiveContext) {
  // One way of turning a handle into a script value; the name tells in a failure message which one
  // was taken.
  struct Road {
    const char* name;
    std::function<JSValue(Quick::ScriptRuntime&, const Ref<JsFunction>&)> convert;
  };
  const Road roads[] = {
      {"handle", [](Quick::ScriptRuntime& r, const Ref<JsFunction>& f) { return r.NewJsValue(f); }},
      {"root object",
       [](Quick::ScriptRuntime& r, const Ref<JsFunction>& f) { return r.NewJsValue(Ref<System::Object>(f)); }},
      {"any", [](Quick::ScriptRuntime& r, const Ref<JsFunction>& f) {
         return r.NewJsValue(System::Any::ScriptFunction(f));
       }},
  };
  // Takes the context as a parameter because it also has to create functions in the second
  // runtime, which the fixture's Eval cannot reach.
  auto function = [](JSContext* c, const char* source) {
    Owned v(c, QuickJs::JS_Eval(c, source, std::strlen(source), "<test>", 0));
    return MakeRef<JsFunction>(c, v);
  };

  Ref<JsFunction> live = function(ctx, "(function () { return 1; })");
  for (const Road& road : roads) {
    // The conversion returns a reference that the caller must release, which Owned does.
    Owned back(ctx, road.convert(*rt, live));
    EXPECT_TRUE(back.get().IsFunction(ctx)) << road.name;
  }

  Ref<JsFunction> disposed = function(ctx, "(function () { return 2; })");
  disposed->Dispose();
  EXPECT_TRUE(disposed->value().IsUndefined());
  for (const Road& road : roads) EXPECT_THROW(road.convert(*rt, disposed), System::ObjectDisposedException) << road.name;

  // Another runtime's handle: an error naming both ids, never its object.
  System::Ref<Quick::ScriptRuntime> other = Quick::JsEngine::CreateRuntime(7, nullptr, nullptr);
  Ref<JsFunction> foreign = function(other->nativeContext(), "(function () { return 3; })");
  for (const Road& road : roads) {
    try {
      // Reached with a value only if no exception was thrown; it is freed so that a failed check
      // does not also leak into the teardown.
      QuickJs::JS_FreeValue(ctx, road.convert(*rt, foreign));
      ADD_FAILURE() << road.name;
    } catch (const System::InvalidOperationException& e) {
      EXPECT_EQ(e.Message(), "The script value belongs to script runtime 7 and cannot be given to script runtime 0.")
          << road.name;
    }
  }
  // The handle goes before its runtime, so that none is still held when that runtime is dropped.
  foreign = nullptr;
  other = nullptr;

  // After a full teardown the handle names no context, even when the next runtime's context reuses the address.
  Ref<JsFunction> survivor = live;
  // survivor shares the same handle object, so clearing live does not release the function.
  live = nullptr;
  disposed = nullptr;
  rt = nullptr;
  Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
  Quick::JsEngine::Initialize(nullptr, nullptr);
  // The old runtime and context are gone, so both fixture members must be renewed before the
  // conversions below and TearDown use them.
  rt = Quick::JsEngine::defaultRuntime();
  ctx = rt->nativeContext();
  EXPECT_EQ(survivor->ctx(), nullptr);
  EXPECT_TRUE(survivor->value().IsUndefined());
  for (const Road& road : roads) EXPECT_THROW(road.convert(*rt, survivor), System::ObjectDisposedException) << road.name;
}

}  // namespace
