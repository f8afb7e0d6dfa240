// The doorway's host side: callback arguments, the overload test, values, calls and the error road, run against
// real scripts.
#include "host/quickjs/QuickJs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/NativeLibrary.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"

namespace QuickJsTestTypes {

// Fills the interface column of the type table, separately from the class column that Animal
// fills.
class IPet {
  DRUNE_INTERFACE("QuickTest", IPet);

public:
  virtual ~IPet() = default;
};
class Animal : public System::Object {
  DRUNE_CLASS("QuickTest", Animal, System::Object);
};
class Cat : public Animal, public IPet {
  DRUNE_CLASS("QuickTest", Cat, Animal, IPet);
};
// Equality and hash both use x alone, so equal points also have equal hashes. A new field has to
// go into both.
struct Point {
  DRUNE_STRUCT("QuickTest", Point);
  int32_t x = 0;
  bool operator==(const Point& o) const { return x == o.x; }
  int32_t GetHashCode() const { return x; }
};
enum class Mode : int32_t { A, B };
DRUNE_ENUM("QuickTest", Mode);

}  // namespace QuickJsTestTypes

namespace {

using HostTest::Body;
using HostTest::Owned;
using Quick::JSTag;
using Quick::JSValue;
using Quick::QuickJs;
using System::TypeOf;
using namespace QuickJsTestTypes;

// Adds argument arrays to the host fixture: Args builds them from script text, and the fixture
// keeps their values alive until the test ends.
class QuickJsTest : public HostTest::HostFixture {
protected:
  // Elements of a script array, as a callback's argument array would hold them (each owned by `held`).
  std::vector<JSValue> Args(const std::string& arrayLiteral) {
    // The array itself is released when Args returns. Its elements outlive it because each
    // property read gives a reference of its own, which passes to `held`.
    Owned array(ctx, Eval(arrayLiteral));
    std::vector<JSValue> values;
    // A failed length read gives -1, so the loop makes no turn and the result is empty; tests that
    // index into it check the size first.
    int32_t n = QuickJs::JS_GetLength(ctx, array);
    for (int32_t i = 0; i < n; ++i) values.push_back(QuickJs::JS_GetPropertyUint32(ctx, array, static_cast<uint32_t>(i)));
    for (JSValue v : values) held.push_back(std::make_unique<Owned>(ctx, v));
    return values;
  }
  // One owner for each value handed out by Args. The vector that Args returns holds bare values
  // that release nothing themselves.
  std::vector<std::unique_ptr<Owned>> held;
  void TearDown() override {
    // Freeing a script value needs a live context, so the owners go before the base fixture is
    // taken down.
    held.clear();
    HostFixture::TearDown();
  }
};

// The argument's kind selects a group of types, and the number itself isn't examined: 2.5 matches
// int and enum just as 3 does. No literal here matches byte, short, ulong, char or the interface.
// Null and undefined match what a plain object matches and bool besides, while a symbol is
// accepted only by object and JSValue.
TEST_F(QuickJsTest, TypeMatchDecidesByTheArgumentsKindFirst) {
  const System::Type* types[] = {TypeOf<float>(),       TypeOf<double>(),      TypeOf<int32_t>(),
                                 TypeOf<uint32_t>(),    TypeOf<int64_t>(),     TypeOf<Mode>(),
                                 TypeOf<uint8_t>(),     TypeOf<int16_t>(),     TypeOf<uint64_t>(),
                                 TypeOf<char16_t>(),    TypeOf<bool>(),        TypeOf<std::string>(),
                                 TypeOf<Animal>(),      TypeOf<IPet>(),        TypeOf<Point>(),
                                 TypeOf<Quick::JsFunction>(), TypeOf<System::Object>(), TypeOf<JSValue>()};
  // One column per type above: float double int uint long enum byte short ulong char bool string class iface
  // struct function object JSValue.
  struct Row {
    // Script source, put between brackets so that Args evaluates it as an array of one element.
    const char* literal;
    // One character for each entry of `types`, in the same order; a new type needs a new column in
    // every row. For 'true' the ones stand at indexes 10, 16 and 17: bool, object and JSValue.
    const char* matches;
  } rows[] = {
      {"3", "111111000000000011"},
      {"2.5", "111111000000000011"},
      {"'3'", "000000000001000011"},
      {"true", "000000000010000011"},
      {"null", "000000000011101111"},
      {"undefined", "000000000011101111"},
      {"({})", "000000000001101111"},
      {"[]", "000000000001101111"},
      {"(function () {})", "000000000001101111"},
      {"Symbol()", "000000000000000011"},
  };
  for (const Row& row : rows) {
    std::vector<JSValue> args = Args(std::string("[") + row.literal + "]");
    // Stops the test here if the literal failed to evaluate, since the match below reads
    // args.data() at index 0.
    ASSERT_EQ(args.size(), 1u) << row.literal;
    for (size_t t = 0; t < std::size(types); ++t) {
      EXPECT_EQ(QuickJs::quick_type_match(ctx, args.data(), 0, types[t]), row.matches[t] == '1')
          << row.literal << " against " << types[t]->FullName();
    }
  }
}

// The three parameter types react differently to the same value: a struct accepts it, a number
// refuses it, and a class needs the missing host data and throws, naming the id found on the
// object.
TEST_F(QuickJsTest, TypeMatchOfACopiedHostObjectWithoutData) {
  // A script copy of a host-backed object carries the hidden class id but no host data.
  std::string literal = "[{'\\u00ffclassId': 5}]";
  std::vector<JSValue> args = Args(literal);
  EXPECT_TRUE(QuickJs::quick_type_match(ctx, args.data(), 0, TypeOf<Point>()));  // any struct parameter
  EXPECT_FALSE(QuickJs::quick_type_match(ctx, args.data(), 0, TypeOf<int32_t>()));
  try {
    QuickJs::quick_type_match(ctx, args.data(), 0, TypeOf<Animal>());
    FAIL() << "no error";
  } catch (const System::Exception& e) {
    EXPECT_EQ(e.Message(), "[quick_class] Zero pointer exception. (classId: 5)");
  }
  // The answer runs against the function's name: false for the object that carries the hidden id,
  // true for a plain object, an array and a function. Callers have to go by this result.
  EXPECT_FALSE(QuickJs::quick_is_cs_object(ctx, args[0]));
  std::vector<JSValue> plain = Args("[{}, [], function () {}]");
  for (JSValue v : plain) EXPECT_TRUE(QuickJs::quick_is_cs_object(ctx, v));
}

// What the probe callback read from its arguments.
struct ProbeReads {
  // Starts at -1 so that a probe that was never called differs from one called without arguments.
  int32_t argc = -1;
  std::vector<std::string> results;
};
// Global because the callback is a plain function pointer and cannot carry a reference to the
// test. The test resets it before use.
ProbeReads g_probe;

// Turns a thrown host exception into its type name, so a refused read becomes text that can be
// compared. It also keeps the exception from travelling through the engine's C frames, which
// called the probe.
template <class F>
std::string Attempt(F f) {
  try {
    return f();
  } catch (const System::Exception& e) {
    return e.TypeName();
  }
}

// Writes one line for each argument, with the int, number, double, bool and string reads in that
// order, separated by "|". The arguments are borrowed from the engine and aren't freed here.
JSValue Probe(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  g_probe.argc = argc;
  for (int32_t i = 0; i < argc; ++i) {
    g_probe.results.push_back(Attempt([&] { return std::to_string(QuickJs::quick_int_from_args(argv, i)); }) + "|" +
                              Attempt([&] { return std::to_string(QuickJs::quick_number_from_args(argv, i)); }) + "|" +
                              Attempt([&] { return std::to_string(QuickJs::quick_double_from_args(argv, i)); }) + "|" +
                              Attempt([&] { return std::string(QuickJs::quick_bool_from_args(argv, i) ? "T" : "F"); }) +
                              "|" + QuickJs::quick_to_cs_string_from_args(ctx, argv, i).value_or("<none>"));
  }
  return JSValue::Undefined;
}

// The int and double readers each accept only their own tag: 7 fails as a double and 2.5 fails as
// an int. The number reader takes both, and the string reader converts every kind passed here.
TEST_F(QuickJsTest, CallbackArgumentsAreReadWithoutConversionBetweenKinds) {
  g_probe = {};
  // The declared length of 3 only shows up in probe.length; argc is the number of arguments really
  // passed, 5 here.
  QuickJs::quick_set_global_prop_str(ctx, "probe", QuickJs::quick_new_cfunction(ctx, &Probe, "probe", 3));
  Run("probe(7, 2.5, true, 'x', null)");
  EXPECT_EQ(g_probe.argc, 5);
  std::vector<std::string> expected = {
      "7|7.000000|InvalidCastException|InvalidCastException|7",
      "InvalidCastException|2.500000|2.500000|InvalidCastException|2.5",
      "InvalidCastException|InvalidCastException|InvalidCastException|T|true",
      "InvalidCastException|InvalidCastException|InvalidCastException|InvalidCastException|x",
      "InvalidCastException|InvalidCastException|InvalidCastException|InvalidCastException|null",
  };
  EXPECT_EQ(g_probe.results, expected);
  EXPECT_EQ(EvalText("probe.length"), "3");
}

// Conversions in both directions: script values boxed for the host, then host numbers, bytes and
// text made into script values.
TEST_F(QuickJsTest, ValuesOfPrimitives) {
  // Even a value with the int tag is boxed as a double, so host code must ask the box for double
  // and not for int32_t.
  System::Any seven = QuickJs::quick_to_cs_value(ctx, JSValue::JS_MKVAL(JSTag::Int, 7));
  ASSERT_TRUE(seven.Is<double>());
  EXPECT_EQ(seven.As<double>(), 7.0);
  EXPECT_TRUE(QuickJs::quick_to_cs_value(ctx, JSValue::Undefined).IsNull());
  EXPECT_EQ(QuickJs::quick_to_cs_value(ctx, JSValue::True).As<bool>(), true);
  Owned s(ctx, Eval("'t'"));
  EXPECT_EQ(QuickJs::quick_to_cs_value(ctx, s).As<std::string>(), "t");
  // Objects are outside this conversion: it throws and names the kind of value instead of
  // returning null.
  Owned obj(ctx, Eval("({})"));
  try {
    QuickJs::quick_to_cs_value(ctx, obj);
    FAIL() << "no error";
  } catch (const System::NotSupportedException& e) {
    EXPECT_EQ(e.Message(), "JSValue type not supported right now: Object");
  }

  JSValue five = QuickJs::JS_NewInt64(ctx, 5);
  EXPECT_EQ(five.tag, 7);
  EXPECT_EQ(five.ToDouble(), 5.0);
  // The value is held as a double, which is exact for whole numbers only up to 2^53, so 2^53 + 1
  // comes back as 2^53.
  EXPECT_EQ(QuickJs::JS_NewInt64(ctx, (int64_t{1} << 53) + 1).ToDouble(), std::ldexp(1.0, 53));
  EXPECT_EQ(QuickJs::JS_NewInt32(ctx, -3), JSValue::JS_MKVAL(JSTag::Int, -3));
  EXPECT_EQ(QuickJs::JS_NewBool(ctx, true), JSValue::True);

  // A missing vector becomes script null, while an existing but empty one becomes the empty string
  // below.
  EXPECT_EQ(QuickJs::JS_NewBytes(ctx, nullptr), JSValue::Null);
  std::vector<uint8_t> none;
  std::vector<uint8_t> abc = {0x61, 0x62, 0x63};
  Owned empty(ctx, QuickJs::JS_NewBytes(ctx, &none));
  Owned text(ctx, QuickJs::JS_NewBytes(ctx, &abc));
  Owned glued(ctx, QuickJs::quick_new_bytes(ctx, &abc));
  EXPECT_EQ(empty.get().ToString(ctx), "");
  EXPECT_EQ(text.get().ToString(ctx), "abc");
  EXPECT_EQ(glued.get().ToString(ctx), "abc");

  // Text that is not well formed reaches scripts with each ill-formed sequence as one U+FFFD and nothing after
  // it lost (the engine's own reader would drop the line feed after a stray continuation byte).
  const struct {
    // E2 82 starts a three-byte sequence whose last byte is missing. The two bytes together give
    // one U+FFFD, not two, and the line feed after them stays.
    std::string bytes;
    std::string seen;
  } texts[] = {{"A\x80\n", "A\xEF\xBF\xBD\n"},
               {"A\xE2\x82\n", "A\xEF\xBF\xBD\n"},
               {"\xC3\xA9\xFF.", "\xC3\xA9\xEF\xBF\xBD."},
               {"plain ascii text", "plain ascii text"},
               {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}};
  for (const auto& t : texts) {
    Owned made(ctx, QuickJs::NewText(ctx, t.bytes));
    EXPECT_EQ(made.get().ToString(ctx), t.seen) << t.seen;
  }
  // Bytes passed as a vector get the same repair as text passed to NewText.
  std::vector<uint8_t> stray = {0x41, 0x80, 0x0A};
  Owned strayText(ctx, QuickJs::JS_NewBytes(ctx, &stray));
  EXPECT_EQ(strayText.get().ToString(ctx), "A\xEF\xBF\xBD\n");

  std::string hidden = QuickJs::HiddenSymbol("classId");
  // Counts UTF-16 units: the U+00FF prefix and the seven letters of classId. In UTF-8 the prefix
  // alone takes two bytes, C3 BF.
  EXPECT_EQ(System::Utf16Length(hidden), 8u);
  EXPECT_EQ(System::ToUtf16(hidden)[0], u'\u00FF');
  // The constant and the computed name must stay equal, or code using one would miss properties
  // set under the other.
  EXPECT_EQ(std::string(QuickJs::NativeClassIdProp), hidden);
  EXPECT_EQ(QuickJs::HiddenSymbol(""), "\xC3\xBF");
}

// Function calls take up to 8 arguments and constructor calls up to 3. One more raises a host
// exception instead of dropping the extra argument.
TEST_F(QuickJsTest, CallsPickTheirArityAndRefuseTooMany) {
  Run("var calls = 0; function join() { calls++; return Array.prototype.join.call(arguments, ','); }"
      "function Box(a, b, c) { this.sum = a + b + c; }");
  Owned join(ctx, QuickJs::quick_get_global_prop_str(ctx, "join"));
  std::vector<JSValue> nine;
  for (int i = 1; i <= 9; ++i) nine.push_back(JSValue::JS_MKVAL(JSTag::Int, i));
  // Each turn passes the first n numbers, so n = 3 must give "1,2,3" and n = 0 the empty text.
  for (size_t n = 0; n <= 8; ++n) {
    Owned r(ctx, QuickJs::quick_call(ctx, join, JSValue::Undefined, std::span(nine.data(), n)));
    std::string expected;
    for (size_t i = 1; i <= n; ++i) expected += (i > 1 ? "," : "") + std::to_string(i);
    EXPECT_EQ(r.get().ToString(ctx), expected);
  }
  try {
    QuickJs::quick_call(ctx, join, JSValue::Undefined, nine);
    FAIL() << "no error";
  } catch (const System::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "The maximum number of argument supported is 8.");
  }
  // The loop ran for n = 0 to 8, which makes nine calls.
  EXPECT_EQ(EvalText("calls"), "9");  // the refused call never reached the script

  Owned box(ctx, QuickJs::quick_get_global_prop_str(ctx, "Box"));
  // Three arguments are the most a constructor call takes; 1 + 2 + 3 gives the sum 6 read below.
  Owned made(ctx, QuickJs::quick_call_constructor(ctx, box, std::span(nine.data(), 3)));
  Owned sum(ctx, QuickJs::JS_GetProperty(ctx, made, "sum"));
  EXPECT_EQ(sum.get().ToInt32(), 6);
  try {
    QuickJs::quick_call_constructor(ctx, box, std::span(nine.data(), 4));
    FAIL() << "no error";
  } catch (const System::NotImplementedException& e) {
    EXPECT_EQ(e.Message(), "The maximum number of argument supported is 3.");
  }
}

// Raises a host error inside a callback and turns it into a script error before returning, because
// a C++ exception must not unwind through the engine's C code. The second argument selects a
// standard exception instead of a System one.
JSValue Thrower(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  try {
    std::string what = QuickJs::quick_to_cs_string_from_args(ctx, argv, 0).value_or("");
    // catchIt always passes both of its parameters on, so argc is 2 even for catchIt('boom'); only
    // the check for undefined shows that the second was left out.
    if (argc > 1 && !argv[1].IsUndefined()) throw std::runtime_error(what);
    throw System::ArgumentException(what);
  } catch (...) {
    // Gets nothing but the context, so it has to be called inside the catch block, while the
    // exception is still the current one.
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

// The script sees the type name, the message, a line feed and then the stack trace. The trace
// varies between builds, so most checks compare only the beginning of the text.
TEST_F(QuickJsTest, HostErrorsBecomeInternalErrorsWithTheWholeText) {
  QuickJs::quick_set_global_prop_str(ctx, "thrower", QuickJs::quick_new_cfunction(ctx, &Thrower, "thrower", 1));
  Run("function catchIt(a, b) { try { thrower(a, b); } catch (e) { return e; } }");
  Owned e(ctx, Eval("catchIt('boom')"));
  Owned isInternal(ctx, Eval("catchIt('boom') instanceof InternalError"));
  EXPECT_EQ(isInternal.get(), JSValue::True);
  Owned message(ctx, QuickJs::JS_GetProperty(ctx, e, "message"));
  std::string text = message.get().ToString(ctx).value();
  EXPECT_EQ(text.rfind("ArgumentException: boom\n", 0), 0u) << text;

  // Far longer than the engine's own 256-byte formatting buffer.
  std::string longText(3000, 'y');
  // Ends the message in a two-byte character, so a cut or a wrong byte count at the end would show
  // in the comparison.
  longText += "\xC3\xA9";
  Owned longError(ctx, Eval("catchIt('" + longText + "')"));
  Owned longMessage(ctx, QuickJs::JS_GetProperty(ctx, longError, "message"));
  EXPECT_EQ(longMessage.get().ToString(ctx).value().rfind("ArgumentException: " + longText + "\n", 0), 0u);

  // A standard exception has no System type name and no trace: it is reported as "Exception", and
  // the whole text can be compared.
  Owned plain(ctx, Eval("catchIt('std', 1).message"));
  EXPECT_EQ(plain.get().ToString(ctx), "Exception: std\n");

  // Without a stack trace the text ends in the line feed.
  System::Exception bare("M");
  // The returned marker only says that an error is pending. The error object stays in the context
  // until JS_GetException takes it out and passes its ownership to the caller.
  JSValue marker = QuickJs::quick_throw_exception(ctx, bare);
  EXPECT_TRUE(marker.IsException());
  Owned pending(ctx, QuickJs::JS_GetException(ctx));
  Owned pendingMessage(ctx, QuickJs::JS_GetProperty(ctx, pending, "message"));
  // Built from the exception's own trace, so the comparison holds whether or not that trace is
  // empty.
  std::string expected = "Exception: M\n" + bare.StackTrace();
  EXPECT_EQ(pendingMessage.get().ToString(ctx), expected);
}

// Covers the whole error road: a dump takes the pending error, logs it under the caller's label
// and leaves nothing pending. The same text is used by quick_error_to_string and JsException.
TEST_F(QuickJsTest, DumpingAPendingErrorLogsOneLineAndClearsIt) {
  JSValue r = Eval("(function () { throw new Error('M'); })()");  // logged under <eval_string>
  EXPECT_TRUE(r.IsException());
  // Eval has already logged its own error; without clearing, the count below would include that
  // line.
  log.Clear();
  QuickJs::quick_throw_exception(ctx, System::InvalidOperationException("again"));
  QuickJs::quick_dump_exception(ctx, "Call");
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(Body(log.Lines()[0].text).rfind("[Call] JsException: InternalError: InvalidOperationException: again\n", 0), 0u)
      << log.Lines()[0].text;
  EXPECT_EQ(log.Lines()[0].type, HalvaneEngine::LogType::Error);
  EXPECT_EQ(QuickJs::JS_GetException(ctx), JSValue::Null);  // nothing left pending

  Owned err(ctx, Eval("(function f() { try { throw new TypeError('T'); } catch (e) { return e; } })()"));
  std::string text = QuickJs::quick_error_to_string(ctx, err);
  EXPECT_EQ(text.rfind("TypeError: T\n    at f (<eval_string>", 0), 0u) << text;
  Owned notAnError(ctx, Eval("42"));
  // The text is put together from name, message and stack. The number 42 has none of them, so each
  // part reads as undefined.
  EXPECT_EQ(QuickJs::quick_error_to_string(ctx, notAnError), "undefined: undefined\nundefined");
  EXPECT_EQ(QuickJs::quick_error_to_string(ctx, JSValue::Null), "undefined: undefined\nundefined");
  // Reading a property of null is an error in script, so this makes sure that describing null
  // leaves no such error behind.
  EXPECT_EQ(QuickJs::JS_GetException(ctx), JSValue::Null);

  Quick::JsException host(ctx, err);
  EXPECT_EQ(host.Message(), text);
  EXPECT_STREQ(host.TypeName(), "JsException");
}

// Shared by both handlers, which are plain function pointers without state of their own.
std::vector<std::string> g_events;
void RecordError(JSContext* ctx, JSValue error) {
  // Eight characters hold "Error: E" in full and leave out the stack; "undefined: undefined" is
  // cut to "undefine".
  g_events.push_back(QuickJs::quick_error_to_string(ctx, error).substr(0, 8));
}
void RecordErrorAgain(JSContext*, JSValue) { g_events.push_back("again"); }

// Handlers run in the order they were added, once for each dump. Two dumps with two handlers give
// four events, and the dump after RecordError is removed adds only "again", the fifth.
TEST_F(QuickJsTest, TheErrorEventHearsEachDump) {
  g_events.clear();
  EXPECT_FALSE(QuickJs::HasErrorHandlers());
  QuickJs::AddErrorHandler(&RecordError);
  QuickJs::AddErrorHandler(&RecordErrorAgain);
  QuickJs::quick_dump_exception(ctx, "x");  // nothing pending: null is dumped
  Owned r(ctx, Eval("throw new Error('E')"));
  EXPECT_EQ(g_events, (std::vector<std::string>{"undefine", "again", "Error: E", "again"}));
  QuickJs::RemoveErrorHandler(&RecordError);
  QuickJs::RemoveErrorHandler(&RecordError);  // not there any more: nothing happens
  Owned r2(ctx, Eval("throw 1"));
  EXPECT_EQ(g_events.back(), "again");
  EXPECT_EQ(g_events.size(), 5u);
  // The handler list belongs to no context, so a handler left in it would also hear the errors of
  // later tests.
  QuickJs::RemoveErrorHandler(&RecordErrorAgain);
  EXPECT_FALSE(QuickJs::HasErrorHandlers());
}

// A throwing length getter gives -1, which no real length can be. The error is logged under the
// function's name at that point, so the caller gets only the number.
TEST_F(QuickJsTest, LengthReadsAndTheirFailure) {
  Owned array(ctx, Eval("[1, 2, 3]"));
  EXPECT_EQ(QuickJs::JS_GetLength(ctx, array), 3);
  Owned bad(ctx, Eval("({ get length() { throw new Error('no length'); } })"));
  log.Clear();
  EXPECT_EQ(QuickJs::JS_GetLength(ctx, bad), -1);
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(Body(log.Lines()[0].text).rfind("[JS_GetLength] JsException: Error: no length\n", 0), 0u);
}

// The new string is never freed here because setting a property takes over the caller's reference.
// A caller that wants to keep the value has to duplicate it first.
TEST_F(QuickJsTest, PropertiesByNameTakeTheValueOver) {
  Owned obj(ctx, QuickJs::JS_NewObject(ctx));
  EXPECT_EQ(QuickJs::JS_SetProperty(ctx, obj, "a", QuickJs::JS_NewString(ctx, "x")), 1);
  EXPECT_EQ(QuickJs::JS_SetProperty(ctx, obj, "b", JSValue::JS_MKVAL(JSTag::Int, 2), Quick::JS_PROP_THROW), 1);
  Owned a(ctx, QuickJs::JS_GetProperty(ctx, obj, "a"));
  Owned b(ctx, QuickJs::JS_GetProperty(ctx, obj, "b"));
  EXPECT_EQ(a.get().ToString(ctx), "x");
  EXPECT_EQ(b.get().ToInt32(), 2);
}

// Missing and empty input both read as undefined without an error, whereas malformed bytes leave a
// pending exception.
TEST_F(QuickJsTest, ValuesCopiedAsBytes) {
  EXPECT_EQ(QuickJs::quick_read_object(ctx, nullptr, 0), JSValue::Undefined);
  std::vector<uint8_t> none;
  EXPECT_EQ(QuickJs::quick_read_object(ctx, &none, 0), JSValue::Undefined);
  Owned value(ctx, Eval("({ a: [1, 'x', { b: true }] })"));
  int32_t flags = QuickJs::JS_WRITE_OBJ_SAB | QuickJs::JS_WRITE_OBJ_REFERENCE;
  std::optional<std::vector<uint8_t>> bytes = QuickJs::quick_write_object(ctx, value, flags);
  // Has to be an assertion that stops the test, since the next step dereferences the optional.
  ASSERT_TRUE(bytes && !bytes->empty());
  Owned copy(ctx, QuickJs::quick_read_object(ctx, &*bytes, QuickJs::JS_READ_OBJ_SAB | QuickJs::JS_READ_OBJ_REFERENCE));
  // The global takes over a reference while `copy` still frees its own at the end of the test, so
  // the value is duplicated first.
  QuickJs::quick_set_global_prop_str(ctx, "copy", QuickJs::JS_DupValue(ctx, copy));
  EXPECT_EQ(EvalText("JSON.stringify(copy)"), "{\"a\":[1,\"x\",{\"b\":true}]}");

  std::vector<uint8_t> junk = {0xFF, 0x01, 0x02};
  EXPECT_TRUE(QuickJs::quick_read_object(ctx, &junk, 0).IsException());
  // The failed read left its error pending. Taking it out and freeing it keeps it from leaking or
  // turning up in a later call.
  QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
  Owned fn(ctx, Eval("(function () {})"));
  EXPECT_EQ(QuickJs::quick_write_object(ctx, fn, 0), std::nullopt);  // functions cannot be written
  QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
}

// Getter and OtherGetter return different numbers, so a read shows which definition is in force.
JSValue Getter(JSContext*, JSValue, int32_t, JSValue*) { return JSValue::JS_MKVAL(JSTag::Int, 1); }
JSValue OtherGetter(JSContext*, JSValue, int32_t, JSValue*) { return JSValue::JS_MKVAL(JSTag::Int, 2); }
int32_t g_set = 0;
// The engine passes the assigned value as the first argument; it is kept in g_set, where the test
// can see it.
JSValue Setter(JSContext*, JSValue, int32_t, JSValue* argv) {
  g_set = argv[0].ToInt32();
  return JSValue::Undefined;
}
// Returns the number bound at definition time, which lets one native function serve several
// properties.
JSValue Magic(JSContext*, JSValue, int32_t, JSValue*, int32_t magic) { return JSValue::JS_MKVAL(JSTag::Int, magic); }
JSValue ActiveFunction(JSContext* ctx, JSValue, int32_t, JSValue*) { return QuickJs::quick_get_active_function(ctx); }

// Defines accessors, functions and functions with a bound number on one object, then checks from
// script what they return and how they are described.
TEST_F(QuickJsTest, GlueDefinitions) {
  Owned obj(ctx, QuickJs::JS_NewObject(ctx));
  QuickJs::quick_set_global_prop_str(ctx, "o", QuickJs::JS_DupValue(ctx, obj));
  EXPECT_EQ(QuickJs::quick_set_prop_get_set(ctx, obj, "p", &Getter, &Setter), 1);
  Run("o.p = 9");
  EXPECT_EQ(g_set, 9);
  EXPECT_EQ(EvalText("o.p"), "1");
  // The accessor can be redefined but isn't listed by Object.keys; the getter reports no
  // parameters and the setter one.
  EXPECT_EQ(EvalText("var d = Object.getOwnPropertyDescriptor(o, 'p'); [d.configurable, d.enumerable, d.get.length, "
                     "d.set.length].join()"),
            "true,false,0,1");
  // Configurable, so a later definition replaces it; a missing setter makes it read-only.
  EXPECT_EQ(QuickJs::quick_set_prop_get_set(ctx, obj, "p", &OtherGetter, nullptr), 1);
  // Assigning to an accessor without a setter is ignored in non-strict script, so the getter's 2
  // comes back and g_set keeps its old 9.
  EXPECT_EQ(EvalText("o.p = 5; o.p"), "2");
  EXPECT_EQ(g_set, 9);

  QuickJs::quick_set_prop_function(ctx, obj, "f", &Getter, 2);
  QuickJs::quick_set_prop_function_magic(ctx, obj, "m", &Magic, 1, Quick::JS_CFUNC_generic_magic, 42);
  Owned viaHost(ctx, QuickJs::JS_NewCFunctionMagic(ctx, &Magic, "m2", 0, Quick::JS_CFUNC_generic_magic, 7));
  QuickJs::JS_SetProperty(ctx, obj, "m2", QuickJs::JS_DupValue(ctx, viaHost));
  // Only m2 shows up in Object.keys because it was set as an ordinary property; p, f and m come
  // from the glue definitions, which are not enumerable.
  EXPECT_EQ(EvalText("[o.f(), o.f.length, o.m(), o.m.length, o.m2(), Object.keys(o).join()].join()"),
            "1,2,42,1,7,m2");

  QuickJs::quick_set_global_prop_str(ctx, "active", QuickJs::JS_NewCFunction(ctx, &ActiveFunction, "active", 0));
  EXPECT_EQ(EvalText("active() === active"), "true");
  // With no native callback running there is no active function, and the result is undefined.
  Owned outside(ctx, QuickJs::quick_get_active_function(ctx));
  EXPECT_EQ(outside.get(), JSValue::Undefined);

  Owned keys(ctx, Eval("({ b: 1, a: 2, 1: 3 })"));
  ASSERT_EQ(QuickJs::quick_object_keys_len(ctx, keys), 3);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(QuickJs::to_string(ctx, QuickJs::quick_object_key(ctx, keys, i)).value());
  // Script order puts whole-number keys first and the rest in the order they were added: 1, then
  // b, then a.
  EXPECT_EQ(names, (std::vector<std::string>{"1", "b", "a"}));
  // An index equal to the key count gives a null pointer and not an empty name.
  EXPECT_EQ(QuickJs::quick_object_key(ctx, keys, 3), nullptr);
  // A value that isn't an object gives -1 and leaves an error pending, which is freed below.
  EXPECT_EQ(QuickJs::quick_object_keys_len(ctx, JSValue::JS_MKVAL(JSTag::Int, 1)), -1);
  QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
}

std::vector<std::string> g_finalized;
// Runs while the object is being destroyed, when its class id can still be read. It records the id
// and must not keep or free the object.
void FinalizeProbe(JSRuntime*, JSValue obj) {
  g_finalized.push_back("probe " + std::to_string(QuickJs::quick_get_class_id(obj)));
}

// Follows an object of a custom class from registration to its finalizer, and checks how the
// hidden class id is read when it is the first property, a later one, deleted or absent.
TEST_F(QuickJsTest, ClassesAndTheFirstSlotClassIdRead) {
  g_finalized.clear();
  // Has to start at 0, since JS_NewClassID hands out a new id only for a variable that is still
  // zero.
  uint32_t classId = 0;
  QuickJs::JS_NewClassID(&classId);
  Owned proto(ctx, QuickJs::quick_new_class(ctx, "Probe", classId, JSValue::Null, &FinalizeProbe));
  EXPECT_TRUE(proto.get().IsObject());
  // The atom is looked up once and reused for the reads below; it is counted, so it must be freed
  // at the end.
  Quick::JSAtom atom = QuickJs::JS_NewAtom(ctx, QuickJs::NativeClassIdProp.data());
  {
    // The inner block drops this reference at its end, leaving the global probeObj as the sole
    // owner. If it lived on, clearing the global would not run the finalizer.
    Owned obj(ctx, QuickJs::JS_NewObjectClass(ctx, static_cast<int32_t>(classId)));
    EXPECT_EQ(QuickJs::quick_get_class_id(obj), classId);
    // Set before any other property, so the id lands in the first slot, where the read below looks
    // first.
    QuickJs::JS_SetPropertyStr(ctx, obj, QuickJs::NativeClassIdProp.data(), QuickJs::quick_new_uint32(ctx, classId));
    EXPECT_EQ(QuickJs::quick_get_int_prop_first_slot(ctx, obj, atom), static_cast<int32_t>(classId));
    QuickJs::quick_set_global_prop_str(ctx, "probeObj", QuickJs::JS_DupValue(ctx, obj));
    EXPECT_EQ(EvalText("Object.keys(probeObj).length"), "1");
  }
  // Set second, the id is found by the ordinary lookup; deleted, it reads as 0.
  Owned later(ctx, Eval("var l = { x: 1 }; l['\\u00ffclassId'] = 12; l"));
  EXPECT_EQ(QuickJs::quick_get_int_prop_first_slot(ctx, later, atom), 12);
  Owned gone(ctx, Eval("var g = { '\\u00ffclassId': 12 }; delete g['\\u00ffclassId']; g"));
  EXPECT_EQ(QuickJs::quick_get_int_prop_first_slot(ctx, gone, atom), 0);
  EXPECT_EQ(QuickJs::quick_get_int_prop_first_slot(ctx, JSValue::Null, atom), 0);
  EXPECT_EQ(QuickJs::quick_get_class_id(JSValue::Null), 0u);
  QuickJs::JS_FreeAtom(ctx, atom);

  EXPECT_TRUE(g_finalized.empty());
  Run("probeObj = null");
  // Reference counting destroys the object as soon as its last reference goes, so the finalizer
  // has already run when Run returns.
  EXPECT_EQ(g_finalized, (std::vector<std::string>{"probe " + std::to_string(classId)}));
}

}  // namespace
