// System.Type's lookups, reflective invocation, derived types, enumeration helpers and relations, from scripts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/system/Exception.h"
#include "platform/system/TimeSpan.h"
#include "tests/bindings/BaselibValueFixture.h"
#include "tests/bindings/RegistrationTable.h"

namespace BaselibTest {

// A bound class with overloads by count and by width, fields, properties, statics and a failing member.
class Gauge : public System::Object {
  // The base matters to the expectations: Equals, GetType and ToString come last in the unfiltered
  // method list because they are inherited from System.Object, and the subclass checks compare
  // against it.
  DRUNE_CLASS("BaselibTest", Gauge, System::Object);

public:
  Gauge() = default;
  // Starts the level at the given value: the fixture's g is made with 4, and a reflective
  // construction with 8 reads back 8.
  explicit Gauge(int32_t start) : level_(start) {}
  // Static storage that outlives a single test. The constructors do not touch it; scripts write it
  // through reflection, so the fixture sets it back to 0.
  inline static int32_t made = 0;
  // Bound straight from the data member, so reflection reports it as a field, while level, with
  // its getter and setter, is a property.
  int32_t tag = 3;
  int32_t level() const { return level_; }
  void set_level(int32_t v) {
    // The check comes before the store, so a refused value leaves the level as it was. After
    // setting 7, a try with -1 fails and Describe still says gauge 7. Zero is accepted.
    if (v < 0) throw System::ArgumentOutOfRangeException("Specified argument was out of the range of valid values.", "value");
    level_ = v;
  }
  // Each Scale returns the name of the overload that ran. The integer 1 could widen to int64_t or
  // to double, and the tests expect the narrower step, long.
  static std::string Scale(int64_t) { return "long"; }
  static std::string Scale(double) { return "double"; }
  static std::string Scale(const std::string&) { return "string"; }
  // The mirrored parameters make a tie possible: for [1, 1] each overload fits one place exactly
  // and widens the other, so neither wins. With [1, 1.5] the second drops out, because 1.5 does
  // not fit an int32_t.
  static std::string Mix(int32_t, double) { return "id"; }
  static std::string Mix(double, int32_t) { return "di"; }
  // Takes a double so that an integer argument has to be widened: 3 arrives as 3.0 and gives 1.5.
  static double Half(double v) { return v / 2; }
  std::string Describe() const { return "gauge " + std::to_string(level_); }
  // Told apart from the other Describe by argument count alone. It adds to the text and not to the
  // stored level, so a call with 2 on level 4 says gauge 6 and the next plain call says gauge 4
  // again.
  std::string Describe(int32_t extra) const { return "gauge " + std::to_string(level_ + extra); }
  // Throws from inside the call, which lets the tests see the wrapper that reflective invocation
  // puts around a member's own exception.
  void Fail() const { throw System::InvalidOperationException("gauge broke"); }

private:
  int32_t level_ = 0;
};

// The values leave gaps so that value and position cannot be confused: the second entry is 2, and
// 3 belongs to no name.
enum class Mood : int32_t { Calm = 0, Busy = 2, Angry = 5 };
DRUNE_ENUM("BaselibTest", Mood);

namespace {

class GaugeJsBinding : public Quick::QuickJsBinding {
public:
  explicit GaugeJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Gauge>()) {}
  void Export() override {
    const System::Type* mood = System::TypeOf<Mood>();
    // Export runs again for each test's set-up, so the names are added just while the list is
    // empty. Repeated entries would break the exact lists of names and values that the tests
    // expect.
    if (mood->EnumValues().empty()) {
      // The names are given here by hand, in the order GetEnumNames and GetEnumValues are expected
      // to return them.
      mood->AddEnumValue("Calm", 0);
      mood->AddEnumValue("Busy", 2);
      mood->AddEnumValue("Angry", 5);
    }
    Quick::ClassBuilder<Gauge> c(*this, "BaselibTest");
    // Two constructors, which is the count GetConstructors reports; both go by the name .ctor in
    // member lookups.
    c.constructors<Quick::Ctor<>, Quick::Ctor<int32_t>>();
    // The order of registration shows in the tests: made before tag gives the field list made,tag,
    // and the methods are listed as they are registered here. Moving a line means changing the
    // expected lists.
    c.static_property("made", &Gauge::made);
    // The casts pick one function each out of the overloaded name, whose address alone would be
    // ambiguous. Passing all three in one call puts them under the single script name Scale.
    c.static_method("Scale", Quick::overload<std::string (*)(int64_t)>(&Gauge::Scale),
                    Quick::overload<std::string (*)(double)>(&Gauge::Scale),
                    Quick::overload<std::string (*)(const std::string&)>(&Gauge::Scale));
    c.static_method("Mix", Quick::overload<std::string (*)(int32_t, double)>(&Gauge::Mix),
                    Quick::overload<std::string (*)(double, int32_t)>(&Gauge::Mix));
    c.static_method("Half", &Gauge::Half);
    // A lambda that is no member of Gauge, yet it is listed among the static methods like the
    // others. It gives scripts a value of the enumeration, which reaches them as a plain number.
    c.static_method("MoodOf", [](int32_t v) { return static_cast<Mood>(v); });
    c.property("tag", &Gauge::tag);
    // The getter and setter pair makes this a property, so a reflective write goes through
    // set_level and its range check.
    c.property("level", &Gauge::level, &Gauge::set_level);
    c.method("Describe", Quick::overload<std::string (Gauge::*)() const>(&Gauge::Describe),
             Quick::overload<std::string (Gauge::*)(int32_t) const>(&Gauge::Describe));
    c.method("Fail", &Gauge::Fail);
  }
};

// TimeSpan supplies struct values, as targets and as arguments, and MemberInfo is the class as
// which scripts see the methods, fields and constructors that the lookups return.
const Quick::JsBindingEntry ReflectionTable[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("System.Delegate"),
    RegistrationTable::Row("System.TimeSpan"),
    RegistrationTable::Row("System.Uri"),
    RegistrationTable::Row("System.Type"),
    RegistrationTable::Row("System.Reflection.MemberInfo"),
    {"BaselibTest", "Counter", &Quick::MakeBinding<CounterJsBinding>},
    {"BaselibTest", "Gauge", &Quick::MakeBinding<GaugeJsBinding>},
};

class BaselibReflectionTest : public BaselibValueFixture {
protected:
  // Replaces the set of exported classes for this fixture. The span points into a constant of
  // static storage, so it stays valid for the whole run.
  std::span<const Quick::JsBindingEntry> Bindings() const override { return ReflectionTable; }
  void SetUp() override {
    // The base set-up goes first, because the script below already uses the exported classes.
    BaselibValueFixture::SetUp();
    // Undoes what an earlier test in the same process may have written; the invocation test
    // expects to read 0 before it stores 5.
    Gauge::made = 0;
    // g starts at level 4, which the invocation test counts on. M is looked up when MoodOf(0)
    // arrives as the number 0; otherwise it would be null and the enumeration cases would fail.
    // names joins the member names of a list, so one string checks both content and order.
    Run("var G = BaselibTest.Gauge.TypeOf(), g = new BaselibTest.Gauge(4), T = System.TimeSpan.TypeOf();"
        "var M = BaselibTest.Gauge.MoodOf(0) === 0 ? System.Type.ReflectionOnlyGetType('BaselibTest.Mood', true, false) : null;"
        "var O = System.Object.TypeOf(), C = BaselibTest.Counter.TypeOf();"
        "function names(list) { return list.map(function (m) { return m.Name; }).join(','); }");
  }
};

// Lookups find descriptions without calling anything. A name or signature that matches nothing
// gives null or an empty list, a null where a value is required throws, and arguments that fit no
// form are a mismatch.
TEST_F(BaselibReflectionTest, LookupsByNameFlagsAndParameterTypes) {
  // The numbers are .NET BindingFlags. 16 | 8 lists the statics, 16 | 4 | 2 the instance methods
  // declared on Gauge itself, and 16 alone finds nothing because it asks for neither kind. Adding
  // 1 ignores case, so 'TAG' finds tag. The second argument of GetProperty is chosen by its kind:
  // a number is flags, an array or plain object stands for parameter types, and a type object is
  // the property's type, so Int32 finds level and O does not. Five arguments fit no form, though
  // four and six do.
  const Case cases[] = {
      {"names(G.GetMethods())", "Scale,Scale,Scale,Mix,Mix,Half,MoodOf,Describe,Describe,Fail,Equals,GetType,ToString"},
      {"names(G.GetMethods(16 | 8))", "Scale,Scale,Scale,Mix,Mix,Half,MoodOf"},
      {"names(G.GetMethods(16 | 4 | 2))", "Describe,Describe,Fail"},
      // Statics of a base type only with FlattenHierarchy, and nothing at all without Public.
      {"names(System.Type.TypeOf().GetMethods(16 | 8)).indexOf('GetTypeCode') >= 0", "true"},
      {"names(System.Reflection.MemberInfo.TypeOf().GetMethods(16 | 8))", ""},
      {"G.GetMethods(32 | 4 | 8).length", "0"},
      {"G.GetMethods(16).length", "0"},
      {"G.GetMethods()[0] instanceof System.Reflection.MemberInfo", "true"},
      {"G.GetMethods()[0].MemberType + ' ' + G.GetMethods()[0].DeclaringType.Name", "8 Gauge"},
      {"G.GetMethods()[0] === G.GetMethods()[0]", "true"},
      {"G.GetMethods()[0].Invoke === undefined", "true"},
      {"G.GetConstructors().length + ' ' + G.GetConstructors()[0].MemberType", "2 1"},
      {"G.GetConstructor(System.Type.EmptyTypes).MemberType", "1"},
      {"G.GetConstructor(null)", "error: ArgumentNullException: Value cannot be null."},
      {"G.GetConstructor([System.Type.ReflectionOnlyGetType('System.Int32', true, false)]).Name", ".ctor"},
      {"G.GetConstructor([O])", "null"},
      {"G.GetConstructor(16 | 4, null, [], null).MemberType", "1"},
      {"G.GetConstructor(16 | 4, System.Type.DefaultBinder, 1, [], []).MemberType", "1"},
      {"G.GetConstructor(16 | 4, g, [], null)", "error: arguments not match."},
      {"G.GetField('tag').MemberType", "4"},
      {"G.GetField('TAG')", "null"},
      {"G.GetField('TAG', 16 | 4 | 1).Name", "tag"},
      {"G.GetField('tag', 16 | 8)", "null"},
      {"G.GetField('made', 16 | 8).Name", "made"},
      {"G.GetField(null)", "error: ArgumentNullException: Value cannot be null."},
      {"names(G.GetFields())", "made,tag"},
      {"names(G.GetProperties())", "level"},
      {"G.GetProperty('level').MemberType", "16"},
      {"G.GetProperty('level', 16 | 4).Name", "level"},
      {"G.GetProperty('level', 16 | 8)", "null"},
      {"G.GetProperty('level', null)", "error: ArgumentNullException: Value cannot be null."},
      {"G.GetProperty('level', []).Name", "level"},
      {"G.GetProperty('level', {}).Name", "level"},
      {"G.GetProperty('level', System.Type.ReflectionOnlyGetType('System.Int32', true, false)).Name", "level"},
      {"G.GetProperty('level', O)", "null"},
      {"G.GetProperty('level', 'x')", "error: arguments not match."},
      {"G.GetProperty('level', true)", "error: arguments not match."},
      {"G.GetProperty('level', g)", "error: arguments not match."},
      {"G.GetProperty('level', null, []).Name", "level"},
      {"G.GetProperty('level', null, [], null).Name", "level"},
      {"G.GetProperty('level', 16 | 4, null, null, [], null).Name", "level"},
      {"G.GetProperty('level', 1, 2, 3, 4)", "error: arguments not match."},
      {"names(G.GetMember('Scale'))", "Scale,Scale,Scale"},
      {"names(G.GetMember('describe', 16 | 4 | 1))", "Describe,Describe"},
      {"names(G.GetMember('Describe', 4, 16 | 4))", ""},
      {"names(G.GetMember('.ctor', 1, 16 | 4))", ".ctor,.ctor"},
      {"G.GetMembers().length === G.GetMembers(16 | 4 | 8).length", "true"},
      {"G.GetEvents().length + ' ' + G.GetEvent('x')", "0 null"},
      {"G.GetNestedTypes().length + ' ' + G.GetNestedType('x') + ' ' + G.GetNestedType('x', 16)", "0 null null"},
      {"G.GetDefaultMembers().length", "0"},
      {"G.GetInterfaces().length", "0"},
      {"G.GetInterface('IFormatProvider')", "null"},
      {"G.GetCustomAttributes(1, 2, 3)", "error: arguments not match."},
  };
  Check(cases);
}

// The rows depend on one another through g and Gauge::made. The level is 4 until a row sets 7, the
// rejected -1 leaves 7, and a late Describe therefore expects gauge 7. The tag goes from 3 to 9
// and made from 0 to 5.
TEST_F(BaselibReflectionTest, InvokeMemberOnStaticAndInstanceMembers) {
  // 280 is 256 | 16 | 8, a public static method call. With 256 alone the default lookup applies
  // and Describe is found, but 256 | 32 | 4 leaves out public members and finds nothing. Calls
  // take five, six or eight arguments; seven and nine are refused. Arguments are converted before
  // the member is looked up, so 'Nope' with a function reports the conversion error and not a
  // missing method. Exceptions thrown by the member come wrapped, while a missing member, a wrong
  // target or an unfit value is reported directly. Two seconds are 2 * 10,000,000 ticks.
  const Case cases[] = {
      // Methods by count, then the narrowest widening.
      {"G.InvokeMember('Scale', 256 | 16 | 8, null, null, [1])", "long"},
      {"G.InvokeMember('Scale', 256 | 16 | 8, null, null, [1.5])", "double"},
      {"G.InvokeMember('Scale', 256 | 16 | 8, null, null, ['x'])", "string"},
      {"G.InvokeMember('scale', 256 | 16 | 8 | 1, null, null, [1])", "long"},
      {"G.InvokeMember('Half', 280, null, null, [3])", "1.5"},
      {"G.InvokeMember('Mix', 280, null, null, [1, 1])", "error: AmbiguousMatchException: Ambiguous match found."},
      {"G.InvokeMember('Mix', 280, null, null, [1, 1.5])", "id"},
      {"G.InvokeMember('Scale', 280, null, null, [true])", "error: MissingMethodException: Method "
                                                           "'BaselibTest.Gauge.Scale' not found."},
      {"G.InvokeMember('Nope', 280, null, null, [])", "error: MissingMethodException: Method "
                                                      "'BaselibTest.Gauge.Nope' not found."},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, g, null)", "gauge 4"},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, g, [2])", "gauge 6"},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, g, [2], null)", "gauge 6"},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, g, [2], null, null, null)", "gauge 6"},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, g, [2], [], null, [])", "gauge 6"},
      {"G.InvokeMember('Describe', 256, null, g, [])", "gauge 4"},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, null, [])", "error: TargetException: Non-static method "
                                                                   "requires a target."},
      {"G.InvokeMember('Describe', 256 | 16 | 4, null, new BaselibTest.Counter(), [])",
       "error: TargetException: Object does not match target type."},
      {"G.InvokeMember('Describe', 256 | 32 | 4, null, g, [])", "error: MissingMethodException: Method "
                                                                "'BaselibTest.Gauge.Describe' not found."},
      {"G.InvokeMember('Fail', 256 | 16 | 4, null, g, [])", "error: TargetInvocationException: Exception has been "
                                                            "thrown by the target of an invocation."},
      // Fields and properties both ways.
      {"G.InvokeMember('tag', 1024 | 16 | 4, null, g, [])", "3"},
      {"(G.InvokeMember('tag', 2048 | 16 | 4, null, g, [9]), g.tag)", "9"},
      {"G.InvokeMember('made', 1024 | 16 | 8, null, null, null)", "0"},
      {"(G.InvokeMember('made', 2048 | 16 | 8, null, null, [5]), BaselibTest.Gauge.made)", "5"},
      {"G.InvokeMember('tag', 2048 | 16 | 4, null, g, ['x'])", "error: ArgumentException: Object of type "
                                                               "'System.String' cannot be converted to type "
                                                               "'System.Int32'."},
      {"G.InvokeMember('tag', 2048 | 16 | 4, null, g, [])", "error: ArgumentException: Only the field value can be "
                                                            "specified to set a field value."},
      {"G.InvokeMember('nope', 1024 | 16 | 4, null, g, [])", "error: MissingFieldException: Field "
                                                             "'BaselibTest.Gauge.nope' not found."},
      {"G.InvokeMember('level', 4096 | 16 | 4, null, g, [])", "4"},
      {"(G.InvokeMember('level', 8192 | 16 | 4, null, g, [7]), g.level)", "7"},
      {"G.InvokeMember('level', 8192 | 16 | 4, null, g, [-1])", "error: TargetInvocationException: Exception has "
                                                                "been thrown by the target of an invocation."},
      {"G.InvokeMember('nope', 4096 | 16 | 4, null, g, [])", "error: MissingMemberException: Member "
                                                             "'BaselibTest.Gauge.nope' not found."},
      {"G.InvokeMember('level', 4096 | 8192 | 16 | 4, null, g, [])", "error: ArgumentException: Cannot specify "
                                                                     "both Get and Set on a property."},
      // Construction.
      {"G.InvokeMember('', 512, null, null, [8]).level", "8"},
      {"G.InvokeMember(null, 512, null, null, [8])", "error: ArgumentNullException: Value cannot be null."},
      {"G.InvokeMember('', 512 | 16 | 4, null, null, null).level", "0"},
      {"G.InvokeMember('', 512, null, null, ['x'])", "error: MissingMethodException: Constructor on type "
                                                     "'BaselibTest.Gauge' not found."},
      {"G.InvokeMember('', 512, null, null, []) instanceof BaselibTest.Gauge", "true"},
      // Errors of the call itself.
      {"G.InvokeMember('Describe', 16 | 4, null, g, [])", "error: ArgumentException: Must specify binding flags "
                                                          "describing the invoke operation required "
                                                          "(BindingFlags.InvokeMethod CreateInstance GetField SetField "
                                                          "GetProperty SetProperty)."},
      {"G.InvokeMember('Describe', 256, null, g, [1], null, null, ['a', 'b'])",
       "error: ArgumentException: Named parameter array cannot be bigger than argument array."},
      {"G.InvokeMember('Describe', 256, null, g, [{}])", "error: Exception: [quick_class] Zero pointer exception. "
                                                         "(classId: 0)"},
      {"G.InvokeMember('Nope', 256, null, g, [function () {}])", "error: Exception: [quick_class] Zero pointer "
                                                                 "exception. (classId: 0)"},
      {"G.InvokeMember('Describe', 256, null, g, [], null, null)", "error: arguments not match."},
      {"G.InvokeMember('Describe', 256, null, g, [], {})", "error: Exception: [quick_class] Zero pointer exception. "
                                                           "(classId: 0)"},
      {"G.InvokeMember('Describe', 256, g, g, [])", "error: arguments not match."},
      {"G.InvokeMember('Describe', 256, null, g, [], 5, null, null)", "error: arguments not match."},
      {"G.InvokeMember('Describe', 256, null, g, [], null, null, 'a')", "error: arguments not match."},
      {"G.InvokeMember('Describe', 256, null, g, [], null, null, null, null)", "error: arguments not match."},
      {"G.InvokeMember('Describe', 256, System.Type.DefaultBinder, g, [])", "gauge 7"},
      {"T.InvokeMember('FromSeconds', 256 | 16 | 8, null, null, [2]).Ticks", "20000000"},
      {"T.InvokeMember('Ticks', 4096 | 16 | 4, null, System.TimeSpan.FromTicks(6), []) ", "6"},
      // Struct values among the arguments cross as their values.
      {"T.InvokeMember('Compare', 280, null, null, [System.TimeSpan.FromTicks(5), System.TimeSpan.FromTicks(3)])",
       "1"},
      {"T.InvokeMember('Add', 256 | 16 | 4, null, System.TimeSpan.FromTicks(6), [System.TimeSpan.FromTicks(4)])"
       ".Ticks", "10"},
  };
  Check(cases);
}

TEST_F(BaselibReflectionTest, DerivedTypesEnumerationsAndRelations) {
  // The underlying type of Mood, also used to show which script numbers count as a 32-bit integer.
  Run("var I = System.Type.ReflectionOnlyGetType('System.Int32', true, false);");
  const Case cases[] = {
      {"G.MakeArrayType() === G.MakeArrayType()", "true"},
      {"G.MakeArrayType().FullName + ' ' + G.MakeArrayType().GetArrayRank()", "BaselibTest.Gauge[] 1"},
      {"G.MakeArrayType().GetElementType() === G", "true"},
      {"G.MakeArrayType(2) === G.MakeArrayType(2)", "true"},
      {"G.MakeArrayType(2).FullName + ' ' + G.MakeArrayType(2).GetArrayRank()", "BaselibTest.Gauge[,] 2"},
      {"G.MakeArrayType(1).FullName + ' ' + (G.MakeArrayType(1) === G.MakeArrayType())", "BaselibTest.Gauge[*] false"},
      {"G.MakeArrayType(0)", "error: IndexOutOfRangeException: Index was outside the bounds of the array."},
      {"G.MakeArrayType('2')", "error: arguments not match."},
      {"G.GetArrayRank()", "error: ArgumentException: Must be an array type."},
      {"[G.MakePointerType() === G.MakePointerType(), G.MakePointerType().IsPointer, G.IsPointer].join()",
       "true,true,false"},
      {"G.MakePointerType().GetElementType() === G", "true"},
      {"[G.MakeByRefType().Name, G.MakeByRefType().IsByRef, G.MakeByRefType() === G.MakeByRefType()].join()",
       "Gauge&,true,true"},
      {"G.GetElementType()", "null"},
      {"G.GetGenericArguments().length", "0"},
      {"G.GetGenericTypeDefinition()", "error: InvalidOperationException: This operation is only valid on generic "
                                       "types."},
      {"G.MakeGenericType([I])", "error: InvalidOperationException: BaselibTest.Gauge is not a "
                                 "GenericTypeDefinition. MakeGenericType may only be called on a type for which "
                                 "Type.IsGenericTypeDefinition is true."},
      {"G.MakeGenericType(I)", "error: arguments not match."},
      {"G.GetGenericParameterConstraints()", "error: InvalidOperationException: Method may only be called on a Type "
                                             "for which Type.IsGenericParameter is true."},
      {"M.GetEnumNames().join()", "Calm,Busy,Angry"},
      {"M.GetEnumValues().join()", "0,2,5"},
      {"Array.isArray(M.GetEnumValues()) && typeof M.GetEnumValues()[1]", "number"},
      {"M.GetEnumUnderlyingType() === I", "true"},
      {"M.GetEnumName(5)", "Angry"},
      {"M.GetEnumName(3)", "null"},
      {"M.GetEnumName(BaselibTest.Gauge.MoodOf(2))", "Busy"},
      {"M.GetEnumName('x')", "error: ArgumentException: The value passed in must be an enum base or an underlying "
                             "type for an enum, such as an Int32."},
      {"M.GetEnumName(null)", "error: ArgumentNullException: Value cannot be null."},
      {"M.IsEnumDefined(2) + ' ' + M.IsEnumDefined(3) + ' ' + M.IsEnumDefined('Calm') + ' ' + M.IsEnumDefined('x')",
       "true false true false"},
      {"M.IsEnumDefined(2.5)", "error: ArgumentException: Enum underlying type and the object must be same type or "
                               "object must be a String. Type passed in was 'System.Double'; the enum underlying "
                               "type was 'System.Int32'."},
      {"G.GetEnumNames()", "error: ArgumentException: Type provided must be an Enum."},
      {"G.IsSubclassOf(O) + ' ' + O.IsSubclassOf(G) + ' ' + G.IsSubclassOf(G)", "true false false"},
      {"G.IsSubclassOf(null)", "error: ArgumentNullException: Value cannot be null."},
      {"O.IsAssignableFrom(G) + ' ' + G.IsAssignableFrom(O) + ' ' + G.IsAssignableFrom(null)", "true false false"},
      {"G.IsInstanceOfType(g) + ' ' + O.IsInstanceOfType(g) + ' ' + G.IsInstanceOfType(null)", "true true false"},
      {"I.IsInstanceOfType(5) + ' ' + I.IsInstanceOfType(5.5) + ' ' + I.IsInstanceOfType('5')", "true false false"},
      {"T.IsInstanceOfType(System.TimeSpan.Zero)", "true"},
      {"G.IsEquivalentTo(G) + ' ' + G.IsEquivalentTo(O)", "true false"},
      {"G.GetInterfaceMap(null)", "error: ArgumentNullException: Value cannot be null."},
      {"G.GetInterfaceMap(O)", "error: ArgumentException: Interface not found."},
  };
  Check(cases);
}

}  // namespace
}  // namespace BaselibTest
