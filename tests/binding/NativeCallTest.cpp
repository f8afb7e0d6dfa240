// Hand-written native functions (the static function table, the guard with the calling runtime, argument reads)
// and the scoped script value they use.
#include "binding/NativeCall.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "host/quickjs/ScopedValue.h"
#include "marshal/Marshal.h"
#include "platform/system/Exception.h"
#include "tests/host/HostFixture.h"

namespace {

using HostTest::Events;
using HostTest::ScriptCase;
using Quick::JSValue;
using Quick::NativeCall;
using Quick::QuickFunctionEntry;
using Quick::QuickJs;
using Quick::ScopedValue;

// Exercises native functions written by hand against the engine's own callback signature. Each
// hands its raw arguments and a lambda to NativeCall::Run; the lambda reads arguments through the
// call object and returns a script value, and exceptions thrown in it are expected to surface as
// script errors. SetUp installs the functions as Test.Native and resets this counter, which the
// getter and setter share. The last tests leave that object aside to check a context unknown to
// the host and the ownership rules of ScopedValue.
int32_t counter = 0;

// (text, count) -> the text repeated; every argument read as the kit reads it.
JSValue Repeat(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The optional keeps null apart from an empty text, so null can be rejected by name below. The
    // count is read before that check, so a bad count is reported first.
    std::optional<std::string> text = call.Arg<std::optional<std::string>>(0);
    int32_t count = call.Arg<int32_t>(1);
    if (!text) throw System::ArgumentNullException("Value cannot be null.", "text");
    std::string out;
    // A count of zero or less skips the loop and returns an empty text.
    for (int32_t i = 0; i < count; ++i) out += *text;
    return call.Return(out);
  });
}

// Reads far past what any script passes: a missing argument is undefined.
JSValue Missing(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Raw accepts an index beyond the arguments passed, while argc() still reports the real
    // number: three arguments give "undefined 3".
    return call.Return(std::string(call.Raw(7).IsUndefined() ? "undefined" : "set") + " " +
                       std::to_string(call.argc()));
  });
}

// A script error already pending reaches the caller as it is.
JSValue Pending(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) -> JSValue {
    // Leaves an error pending in the context; the C++ throw that follows only unwinds to Run,
    // which must not replace that error with one of its own.
    QuickJs::quick_throw_internal_error(call.ctx(), "the script's own error");
    throw Quick::PendingScriptError();
  });
}

JSValue GetCounter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  // Serves both counter and readOnly, so a write through one is visible through the other.
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) { return call.Return(counter); });
}

JSValue SetCounter(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    counter = call.Arg<int32_t>(0);
    return JSValue::Undefined;
  });
}

// The extra parameter carries the number from the table entry, so one function can serve several
// entries; here it returns the 7 given to Seven.
JSValue Magic(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, int32_t magic) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [magic](NativeCall& call) { return call.Return(magic); });
}

class NativeCallTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    counter = 0;
    // The number after each function is the length scripts see, not a limit: Missing declares 1
    // and is still called with none or three. A null setter makes an accessor read-only.
    static const QuickFunctionEntry functions[] = {
        Quick::QuickFunction("Repeat", &Repeat, 2),
        Quick::QuickFunction("Missing", &Missing, 1),
        Quick::QuickFunction("Pending", &Pending, 0),
        Quick::QuickAccessor("counter", &GetCounter, &SetCounter),
        Quick::QuickAccessor("readOnly", &GetCounter, nullptr),
        Quick::QuickMagicFunction("Seven", &Magic, 0, 7),
    };
    NativeCall::DefineObject(ctx, "Test", "Native", functions);
  }
};

TEST_F(NativeCallTest, TheTableInstallsMethodsAndAccessorsAsTheEngineDoes) {
  // Methods are expected to be writable and configurable but not enumerable, as built-in functions
  // are, which is why Object.keys finds nothing.
  const ScriptCase cases[] = {
      {"Test.Native.Repeat.length + ',' + Test.Native.Missing.length + ',' + Test.Native.Seven.length", "2,1,0"},
      {"JSON.stringify(Object.getOwnPropertyDescriptor(Test.Native, 'Repeat'), ['writable', 'enumerable', "
       "'configurable'])",
       "{\"writable\":true,\"enumerable\":false,\"configurable\":true}"},
      {"(function () { var d = Object.getOwnPropertyDescriptor(Test.Native, 'counter');"
       " return [typeof d.get, typeof d.set, d.enumerable, d.configurable, d.set.length].join(); })()",
       "function,function,false,true,1"},
      {"typeof Object.getOwnPropertyDescriptor(Test.Native, 'readOnly').set", "undefined"},
      {"(Test.Native.counter = 12, Test.Native.counter + ',' + Test.Native.readOnly)", "12,12"},
      {"Object.keys(Test.Native).length", "0"},
      {"Test.Native.Seven()", "7"},
  };
  Check(cases);
}

TEST_F(NativeCallTest, ArgumentsConvertAsTheKitDoesAndHostErrorsBecomeScriptErrors) {
  // A trailing * accepts any further text, so those cases fix only the start of the message.
  const ScriptCase cases[] = {
      {"Test.Native.Repeat('ab', 3)", "ababab"},
      {"Test.Native.Repeat(null, 1)", "error: ArgumentNullException: Value cannot be null.*"},
      {"Test.Native.Repeat('ab', {})", "error: *"},
      {"Test.Native.Missing()", "undefined 0"},
      {"Test.Native.Missing(1, 2, 3)", "undefined 3"},
      {"Test.Native.Pending()", "error: the script's own error"},
  };
  Check(cases);
  // Nothing stays pending after a handled error.
  EXPECT_EQ(Value("1 + 1"), "2");
}

TEST_F(NativeCallTest, AContextWithoutARuntimeIsAScriptErrorNotACrash) {
  // Shares the engine runtime with the fixture's context but is not registered with the host, so
  // Run finds no script runtime for it.
  JSContext* foreign = QuickJs::JS_NewContext(QuickJs::JS_GetRuntime(ctx));
  ASSERT_NE(foreign, nullptr);
  {
    const QuickFunctionEntry functions[] = {Quick::QuickFunction("Repeat", &Repeat, 2)};
    // The scoped values live in an inner block because they must be released before JS_FreeContext
    // destroys the context they belong to.
    ScopedValue global(foreign, QuickJs::JS_GetGlobalObject(foreign));
    NativeCall::Define(foreign, global.get(), functions);
    const std::string source =
        "(function () { try { Repeat('a', 1); return 'no error'; } catch (e) { return e.message; } })()";
    // The script catches the error itself, so a successful evaluation yields the message as an
    // ordinary string.
    ScopedValue result(foreign, QuickJs::JS_Eval(foreign, source.c_str(), Quick::SizeT(source.size()), "<test>", 0));
    std::optional<std::string> text = result.get().ToString(foreign);
    ASSERT_TRUE(text);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that ignores whatever follows the message.
    EXPECT_EQ(text->rfind("InvalidOperationException: No script runtime is registered for this context.", 0), 0u)
        << *text;
  }
  QuickJs::JS_FreeContext(foreign);
}

TEST_F(NativeCallTest, AScopedValueReleasesOnceWhereverItWasMovedTo) {
  Events().clear();
  {
    ScopedValue first(ctx, HostTest::NewProbe(ctx, "a"));
    ScopedValue second = std::move(first);
    // The moved-from value holds undefined, so its destructor has no probe left to release.
    EXPECT_TRUE(first.get().IsUndefined());
    ScopedValue third;
    third = std::move(second);
    EXPECT_TRUE(Events().empty());
  }
  // Three scoped values ended with the block, yet the probe was released once, by the last owner.
  EXPECT_EQ(Events(), (std::vector<std::string>{"released a"}));
  Events().clear();
  JSValue kept;
  {
    ScopedValue owner(ctx, HostTest::NewProbe(ctx, "b"));
    // Gives up ownership, so the end of the block releases nothing and the caller has to free the
    // value by hand.
    kept = owner.release();
  }
  EXPECT_TRUE(Events().empty());
  QuickJs::JS_FreeValue(ctx, kept);
  EXPECT_EQ(Events(), (std::vector<std::string>{"released b"}));
  Events().clear();
  {
    ScopedValue owner(ctx, HostTest::NewProbe(ctx, "c"));
    // Replacing the value releases the old one at once, so "released c" appears while owner is
    // still alive and "released d" only when the block ends.
    owner.reset(HostTest::NewProbe(ctx, "d"));
    EXPECT_EQ(Events(), (std::vector<std::string>{"released c"}));
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"released c", "released d"}));
}

}  // namespace
