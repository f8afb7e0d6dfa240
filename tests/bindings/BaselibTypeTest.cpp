// System.Type and System.Reflection.MemberInfo through a real runtime: identity, properties, statics, failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "binding/ExportDump.h"
#include "tests/bindings/BaselibFixture.h"

namespace BaselibTest {
namespace {

class BaselibTypeTest : public BaselibFixture {
protected:
  void SetUp() override {
    BaselibFixture::SetUp();
    Run("var C = BaselibTest.Counter.TypeOf(); var c = new BaselibTest.Counter();"
        "var S = BaselibTest.Counter.MakeExtent(1, 2).GetType();"
        "var E = System.Type.ReflectionOnlyGetType('System.TypeCode', true, false);"
        "var A = System.Type.ReflectionOnlyGetType('System.Int32[]', true, false);"
        "var I = System.Type.ReflectionOnlyGetType('System.Int32', true, false);");
  }
};

// A type must map to one script object whichever way it is reached, by TypeOf, GetType or a round
// trip through its handle, because scripts compare types with ===. Type objects have a type of
// their own, RuntimeType, whose base is System.Type. Equals answers false for numbers, strings and
// null instead of rejecting the argument.
TEST_F(BaselibTypeTest, OneScriptObjectPerType) {
  const Case cases[] = {
      {"C === BaselibTest.Counter.TypeOf()", "true"},
      {"c.GetType() === C", "true"},
      {"C instanceof System.Type", "true"},
      {"C instanceof System.Reflection.MemberInfo", "true"},
      {"System.Type.TypeOf().FullName", "System.Type"},
      {"System.Reflection.MemberInfo.TypeOf().FullName", "System.Reflection.MemberInfo"},
      // The concrete class of type objects, not Type itself.
      {"C.GetType().FullName", "System.RuntimeType"},
      {"C.GetType() === System.Type.TypeOf()", "false"},
      {"C.GetType().BaseType === System.Type.TypeOf()", "true"},
      {"System.Type.GetTypeFromHandle(C.TypeHandle) === C", "true"},
      {"C.Equals(C)", "true"},
      {"C.Equals(S)", "false"},
      {"C.Equals(1)", "false"},
      {"C.Equals('BaselibTest.Counter')", "false"},
      {"C.Equals(null)", "false"},
      {"C.ToString()", "BaselibTest.Counter"},
  };
  Check(cases);
}

TEST_F(BaselibTypeTest, PropertiesOfAClassAStructAnEnumAndAnArray) {
  // The first field names a script variable made in SetUp, the second holds the property values
  // joined with bars in the order of props.
  struct Row {
    const char* type;
    const char* values;
  };
  // Name, FullName, Namespace, BaseType, IsClass, IsValueType, IsEnum, IsArray, IsPrimitive, IsSealed,
  // IsLayoutSequential, HasElementType, MemberType.
  const char* props =
      "[t.Name, t.FullName, t.Namespace, t.BaseType && t.BaseType.FullName, t.IsClass, t.IsValueType, t.IsEnum, "
      "t.IsArray, t.IsPrimitive, t.IsSealed, t.IsLayoutSequential, t.HasElementType, t.MemberType].join('|')";
  // The rows differ where the kinds do: an enum is a value type but neither primitive nor
  // sequential, and an array counts as a sealed class that has an element type.
  const Row rows[] = {
      {"C", "Counter|BaselibTest.Counter|BaselibTest|System.Object|true|false|false|false|false|false|false|false|32"},
      {"S", "Extent|BaselibTest.Extent|BaselibTest|System.ValueType|false|true|false|false|false|true|true|false|32"},
      {"E", "TypeCode|System.TypeCode|System|System.Enum|false|true|true|false|false|true|false|false|32"},
      {"A", "Int32[]|System.Int32[]|System|System.Array|true|false|false|true|false|true|false|true|32"},
      {"I", "Int32|System.Int32|System|System.ValueType|false|true|false|false|true|true|true|false|32"},
  };
  for (const Row& r : rows) {
    // props is an expression over t, so it is wrapped in a function and called with the row's
    // variable. The type name is streamed out because otherwise a failure would not say directly
    // which row it came from.
    EXPECT_EQ(Value(std::string("(function (t) { return ") + props + "; })(" + r.type + ")"), r.values) << r.type;
  }
  // MetadataToken keeps the kind of member in its top byte, so >>> 24 isolates it: 2 for a type
  // here, 6 for the method in MemberDescriptions. The lower bits depend on the build and are left
  // out. Likewise only the start of AssemblyQualifiedName is checked, and a GUID only by its
  // length, 32 digits plus 4 hyphens.
  const Case cases[] = {
      {"System.Object.TypeOf().BaseType", "null"},
      {"C.DeclaringType", "null"},
      {"C.ReflectedType", "null"},
      {"C.UnderlyingSystemType === C", "true"},
      {"C.IsPublic && C.IsVisible && !C.IsNested && !C.IsGenericType && !C.IsInterface", "true"},
      {"C.Attributes & 1", "1"},
      {"C.GenericTypeArguments.length", "0"},
      {"C.TypeInitializer", "null"},
      {"C.IsSecurityCritical", "true"},
      {"C.AssemblyQualifiedName.indexOf('BaselibTest.Counter, ')", "0"},
      {"Object.getPrototypeOf(C.GUID) === System.Object.prototype", "true"},
      {"C.GUID.ToString().length", "36"},
      {"C.StructLayoutAttribute.GetType().FullName", "System.Runtime.InteropServices.StructLayoutAttribute"},
      {"A.StructLayoutAttribute", "null"},
      {"C.Module.GetType().FullName", "System.Reflection.Module"},
      {"C.Assembly instanceof System.Object && !(C.Assembly instanceof System.Type)", "true"},
      {"C.Name", "Counter"},
      {"C.MetadataToken >>> 24", "2"},
  };
  Check(cases);
}

TEST_F(BaselibTypeTest, StaticMembers) {
  // Script numbers pick their type by value: 5 is Int32 and 2.5 is Double. EmptyTypes gives a new
  // array on each read, so it is not === to itself, while DefaultBinder is one object.
  // GetTypeArray returns null for a null array but throws for a null element. The isArray row
  // prints 0 because && yields its right operand, the length.
  const Case cases[] = {
      {"System.Type.Delimiter", "."},
      {"Array.isArray(System.Type.EmptyTypes) && System.Type.EmptyTypes.length", "0"},
      {"System.Type.EmptyTypes === System.Type.EmptyTypes", "false"},
      {"System.Type.DefaultBinder === System.Type.DefaultBinder", "true"},
      {"Object.getPrototypeOf(System.Type.DefaultBinder) === System.Object.prototype", "true"},
      {"System.Type.Missing.GetType().FullName", "System.Reflection.Missing"},
      {"System.Type.GetTypeCode(I)", "9"},
      {"System.Type.GetTypeCode(C)", "1"},
      {"System.Type.GetTypeCode(null)", "0"},
      {"System.Type.GetTypeCode(System.Type.ReflectionOnlyGetType('System.String', true, false))", "18"},
      {"System.Type.GetTypeHandle(c).GetType().FullName", "System.RuntimeTypeHandle"},
      {"System.Type.GetTypeFromHandle(System.Type.GetTypeHandle(c)) === C", "true"},
      {"System.Type.GetTypeFromHandle(System.Type.GetTypeHandle(5)) === I", "true"},
      {"System.Type.GetTypeFromHandle(System.Type.GetTypeHandle(BaselibTest.Counter.MakeExtent(1, 2))) === S", "true"},
      {"System.Type.GetTypeHandle(null)", "error: ArgumentNullException: Value cannot be null."},
      {"System.Type.GetTypeArray([1, 2.5, 'x', c]).map(function (t) { return t.Name; }).join()",
       "Int32,Double,String,Counter"},
      {"System.Type.GetTypeArray([c])[0] === C", "true"},
      {"System.Type.GetTypeArray([null])", "error: ArgumentNullException: Value cannot be null."},
      {"System.Type.GetTypeArray(null)", "null"},
      {"System.Type.GetTypeArray(undefined)", "null"},
      {"JSON.stringify(System.Type.GetTypeArray([]))", "[]"},
      {"System.Type.ReflectionOnlyGetType('baselibtest.counter', false, true) === C", "true"},
      {"System.Type.ReflectionOnlyGetType('No.Such', false, false)", "null"},
      {"System.Type.ReflectionOnlyGetType('No.Such', true, false)", "error: TypeLoadException: Could not load type "
                                                                     "'No.Such' from assembly 'Drune, "
                                                                     "Version=0.0.0.0, Culture=neutral, "
                                                                     "PublicKeyToken=null'."},
      {"System.Type.GetTypeCode()", "error: arguments not match."},
      {"System.Type.GetTypeCode(1)", "error: arguments not match."},
  };
  Check(cases);
  // The member list is read from the registered exports, so it also catches changes in name, kind
  // or order that no script row would notice.
  std::vector<std::string> members = Quick::ExportDump::Find(ctx, "System.Type").members;
  // This has to be an ASSERT: on a shorter list, begin() + 16 below would run past the end, so the
  // test must stop here.
  ASSERT_GE(members.size(), 16u);
  // Only the head of the list is spelled out: the twelve statics, then the first four instance
  // getters. The number after a function is not its least argument count, as GetTypeFromProgID is
  // listed with 0 yet rejects a call without arguments.
  EXPECT_EQ(std::vector<std::string>(members.begin(), members.begin() + 16),
            (std::vector<std::string>{"static function TypeOf 0", "static get DefaultBinder", "static get Missing",
                                      "static get Delimiter", "static get EmptyTypes",
                                      "static function GetTypeFromProgID 0", "static function GetTypeFromCLSID 0",
                                      "static function GetTypeCode 1", "static function GetTypeHandle 1",
                                      "static function GetTypeArray 1", "static function ReflectionOnlyGetType 3",
                                      "static function GetTypeFromHandle 1", "get MemberType", "get DeclaringType",
                                      "get DeclaringMethod", "get ReflectedType"}));
  // rfind with position 0 tests for a prefix, so "static get" entries are not counted. Adding or
  // removing an instance getter on System.Type means changing this total.
  EXPECT_EQ(std::count_if(members.begin(), members.end(), [](const std::string& m) { return m.rfind("get ", 0) == 0; }),
            60);
  // The last entry is pinned as well, so a member appended after Equals fails here even when it is
  // not a getter.
  EXPECT_EQ(members.back(), "function Equals 1");
}

// Arguments are matched before the fixed exception is thrown, so a wrong type or count still gives
// "arguments not match.": GetTypeFromProgID('x', 1) is refused, while ('x', null) matches and
// reaches NotImplementedException. The generic parameter getters throw because C is an ordinary
// class, not a type parameter.
TEST_F(BaselibTypeTest, TheFixedFailures) {
  const Case cases[] = {
      {"System.Type.GetTypeFromProgID('x')", "error: NotImplementedException: Unmanaged activation is not supported"},
      {"System.Type.GetTypeFromProgID('x', null)",
       "error: NotImplementedException: Unmanaged activation is not supported"},
      {"System.Type.GetTypeFromProgID('x', 's', true)",
       "error: NotImplementedException: Unmanaged activation is not supported"},
      {"System.Type.GetTypeFromProgID('x', 1)", "error: arguments not match."},
      {"System.Type.GetTypeFromProgID()", "error: arguments not match."},
      {"System.Type.GetTypeFromCLSID(C.GUID)", "error: NotImplementedException: Unmanaged activation removed"},
      {"System.Type.GetTypeFromCLSID(C.GUID, 'server')", "error: NotImplementedException: Unmanaged activation removed"},
      {"System.Type.GetTypeFromCLSID(1)", "error: arguments not match."},
      {"C.GenericParameterPosition",
       "error: InvalidOperationException: Method may only be called on a Type for which Type.IsGenericParameter is "
       "true."},
      {"C.GenericParameterAttributes",
       "error: InvalidOperationException: Method may only be called on a Type for which Type.IsGenericParameter is "
       "true."},
      {"C.DeclaringMethod",
       "error: InvalidOperationException: Method may only be called on a Type for which Type.IsGenericParameter is "
       "true."},
  };
  Check(cases);
}

TEST_F(BaselibTypeTest, MemberDescriptions) {
  // A delegate bound to c by method name is the way to a MemberInfo that is not a Type. D is not
  // set in this class, so it has to exist once the base SetUp has run.
  Run("var m = System.Delegate.CreateDelegate(D, c, 'Add').Method;");
  // GetCustomAttributes takes either a flag alone or a type and a flag. A null type passes
  // matching and then throws ArgumentNullException, whereas a third argument fails matching.
  // m.DeclaringType and m.Module must be the same objects that C leads to, so identity holds
  // across both classes.
  const Case cases[] = {
      {"m.Name", "Add"},
      {"m.MemberType", "8"},
      {"m.DeclaringType === C", "true"},
      {"m.ReflectedType === C", "true"},
      {"m.MetadataToken >>> 24", "6"},
      {"m.Module === C.Module", "true"},
      {"m.GetType().FullName", "System.Reflection.MethodInfo"},
      {"m.ToString()", "Int32 Add(Int32)"},
      {"m.Equals(m) && !m.Equals(C) && !m.Equals(null)", "true"},
      {"m.GetCustomAttributes(true).length", "0"},
      {"m.GetCustomAttributes(System.Object.TypeOf(), false).length", "0"},
      {"m.IsDefined(System.Object.TypeOf(), true)", "false"},
      {"m.GetCustomAttributes(null, true)", "error: ArgumentNullException: Value cannot be null."},
      {"m.GetCustomAttributes(System.Object.TypeOf(), true, 1)", "error: arguments not match."},
      {"m.GetCustomAttributesData()",
       "error: InvalidCastException: Unable to cast object of type "
       "'System.Collections.ObjectModel.ReadOnlyCollection`1[System.Reflection.CustomAttributeData]' to type "
       "'System.Collections.Generic.IList`1[System.Object]'."},
      // A type object answers MemberInfo's members too.
      {"C.GetCustomAttributes(false).length", "0"},
  };
  Check(cases);
  // Here the whole list is compared, unlike System.Type above, so any member added, dropped or
  // moved needs an edit here.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "System.Reflection.MemberInfo").members,
            (std::vector<std::string>{"static function TypeOf 0", "get MemberType", "get Name", "get DeclaringType",
                                      "get ReflectedType", "get MetadataToken", "get Module",
                                      "function GetCustomAttributes 0", "function IsDefined 2",
                                      "function GetCustomAttributesData 0", "function Equals 1"}));
  // The base link is what puts MemberInfo's members within reach of type objects, as the
  // GetCustomAttributes call on C in the last row relies on.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "System.Type").base, "System.Reflection.MemberInfo");
}

}  // namespace
}  // namespace BaselibTest
