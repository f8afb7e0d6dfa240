// Script tests of the engine value types through their bindings: tables of expressions and the text they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding/ExportDump.h"
#include "bindings/JsBindingExport.h"
#include "platform/engine/LayerMask.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/host/HostFixture.h"

namespace {

using namespace Quick;

// Checks the engine's value types as scripts see them, through tables that pair an expression with
// the text it must give. Only the classes listed here are exported into the script context, along
// with System.Object, which they have as their base. SetUp does the export and defines V as a
// short name for the engine namespace, and Check then evaluates the rows one by one. Besides the
// arithmetic, the tables fix three behaviours scripts depend on: which argument lists are refused,
// how null is read, and that equal values are one and the same object.
const JsBindingEntry kTable[] = {
    RegistrationTable::Row("System.Object"),
    RegistrationTable::Row("HalvaneEngine.LayerMask"),
    RegistrationTable::Row("HalvaneEngine.Color"),
    RegistrationTable::Row("HalvaneEngine.Color32"),
    RegistrationTable::Row("HalvaneEngine.Vector2"),
    RegistrationTable::Row("HalvaneEngine.Vector3"),
    RegistrationTable::Row("HalvaneEngine.Vector4"),
    RegistrationTable::Row("HalvaneEngine.Quaternion"),
    RegistrationTable::Row("HalvaneEngine.Rect"),
    RegistrationTable::Row("HalvaneEngine.RectOffset"),
};
const JsBindingManualEntry kManual[] = {RegistrationTable::Exporter("JsBindingManualFixAuto")};

// One check: a script expression and the exact text its result, or its error, must turn into.
struct Row {
  const char* expression;
  const char* text;
};

// The text expected when no form of a function fits the number and types of the arguments. It is
// the first line of the error, which is why the fixture cuts errors to that line.
const char* const kNoMatch = "error: arguments not match.";

// Exports a small table of its own where the other binding tests export everything, so a failure
// here points at the value types. Derived tests get a fresh context from the base SetUp and share
// only static engine state.
class ValueBindings : public HostTest::HostFixture {
protected:
  // Errors are compared by their first line.
  ValueBindings() { firstErrorLine = true; }

  void SetUp() override {
    HostFixture::SetUp();
    // Layer names are static engine state, so they return to their defaults before each test; the
    // LayerMask rows expect those defaults.
    HalvaneEngine::LayerMask::ResetLayerNames();
    // Must follow the base SetUp, which provides ctx, and come before the script line that reads
    // HalvaneEngine.
    JsBindingExport::Export(ctx, kTable, kManual);
    Run("var V = HalvaneEngine;");
  }

  // Uses EXPECT, so one wrong row does not hide the rows after it, and prints the expression
  // because the loop gives every failure the same source position.
  void Check(const std::vector<Row>& rows) {
    for (const Row& row : rows) EXPECT_EQ(Value(row.expression), row.text) << row.expression;
  }
};

// Static and instance functions of the same name differ in arguments and result: the static Scale
// takes two vectors and returns (1, 2, 3) * (2, 2, 2) = (2, 4, 6), while the instance form takes
// one and returns undefined. Passing the wrong count to either is refused and never falls through
// to the other.
TEST_F(ValueBindings, Vector3) {
  // Null or undefined reads as the zero vector, so Distance(null, (3, 4, 0)) is 5. A plain object
  // with x, y and z is not converted and raises an error, and a number matches no form.
  // Normalizing needs a length above 0.00001: exactly that gives 0, but 0.000011 gives 1. For
  // SignedAngle, right cross forward is (0, -1, 0), which points against up, so the angle is -90;
  // a null axis gives no sign and leaves 90.
  Check({
      {"new V.Vector3(1, 2).z", "0"},
      {"new V.Vector3(1, 2, 3).ToString()", "(1.0, 2.0, 3.0)"},
      {"new V.Vector3()", kNoMatch},
      {"new V.Vector3(1)", kNoMatch},
      {"new V.Vector3(1, 2, 3, 4)", kNoMatch},
      {"new V.Vector3(1, '2', 3)", kNoMatch},
      {"V.Vector3.kEpsilon === 9.999999747378752e-06", "true"},
      {"V.Vector3.kEpsilonNormalSqrt === 1.0000000036274937e-15", "true"},
      {"[V.Vector3.positiveInfinity.x, V.Vector3.positiveInfinity.y, V.Vector3.positiveInfinity.z].join()",
       "Infinity,Infinity,Infinity"},
      {"V.Vector3.negativeInfinity.z", "-Infinity"},
      {"V.Vector3.forward.ToString() + V.Vector3.back.ToString() + V.Vector3.left.ToString()",
       "(0.0, 0.0, 1.0)(0.0, 0.0, -1.0)(-1.0, 0.0, 0.0)"},
      {"V.Vector3.Lerp(V.Vector3.zero, V.Vector3.one)", kNoMatch},
      {"V.Vector3.Lerp(V.Vector3.zero, new V.Vector3(2, 4, 6), 0.5).ToString()", "(1.0, 2.0, 3.0)"},
      {"V.Vector3.RotateTowards(V.Vector3.right, V.Vector3.forward, 1)", kNoMatch},
      {"V.Vector3.one.ToString(5)", kNoMatch},
      {"V.Vector3.one.ToString('F2')", "(1.00, 1.00, 1.00)"},
      {"new V.Vector3(0.5, 1.25, 3).ToString('0.0#')", "(0.5, 1.25, 3.0)"},
      {"V.Vector3.one.Equals()", kNoMatch},
      {"V.Vector3.one.Equals(V.Vector3.one)", "true"},
      {"V.Vector3.one.Equals(new V.Vector3(1, 1, 1))", "true"},
      {"V.Vector3.one.Equals(V.Vector2.one)", "false"},
      {"V.Vector3.one.Equals(null)", "false"},
      {"V.Vector3.one.Equals(1)", "false"},
      {"V.Vector3.one.Equals('(1.0, 1.0, 1.0)')", "false"},
      {"V.Vector3.Scale(V.Vector3.one)", kNoMatch},
      {"V.Vector3.one.Scale(V.Vector3.one, V.Vector3.one)", kNoMatch},
      {"V.Vector3.one.Scale(V.Vector3.one)", "undefined"},
      {"V.Vector3.Scale(new V.Vector3(1, 2, 3), new V.Vector3(2, 2, 2)).ToString()", "(2.0, 4.0, 6.0)"},
      {"V.Vector3.Normalize()", kNoMatch},
      {"V.Vector3.one.Normalize(V.Vector3.one)", kNoMatch},
      {"V.Vector3.Normalize(new V.Vector3(0.00001, 0, 0)).x", "0"},
      {"new V.Vector3(0.000011, 0, 0).normalized.x", "1"},
      {"V.Vector3.ClampMagnitude(V.Vector3.one, 'x')", kNoMatch},
      {"Math.round(V.Vector3.SignedAngle(V.Vector3.right, V.Vector3.forward, null))", "90"},
      {"Math.round(V.Vector3.SignedAngle(V.Vector3.right, V.Vector3.forward, V.Vector3.up))", "-90"},
      {"V.Vector3.Distance(null, new V.Vector3(3, 4, 0))", "5"},
      {"V.Vector3.Distance(undefined, new V.Vector3(3, 4, 0)) === new V.Vector3(3, 4, 0).magnitude", "true"},
      {"V.Vector3.Dot({x: 1, y: 2, z: 3}, V.Vector3.one)",
       "error: Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)"},
      {"V.Vector3.Dot(1, V.Vector3.one)", kNoMatch},
      {"V.Vector3.Cross(V.Vector3.right, V.Vector3.up) === V.Vector3.forward", "true"},
      {"new V.Vector3(2, 3, 6).magnitude + ',' + new V.Vector3(2, 3, 6).sqrMagnitude", "7,49"},
      {"V.Vector3.Magnitude(new V.Vector3(2, 3, 6)) + V.Vector3.SqrMagnitude(new V.Vector3(1, 1, 1))", "10"},
      {"V.Vector3.Lerp.length + ',' + V.Vector3.prototype.Equals.length + ',' + V.Vector3.prototype.ToString.length",
       "3,1,0"},
      {"V.Vector3.Scale.length + ',' + V.Vector3.prototype.Scale.length", "2,1"},
      {"V.Vector3.prototype.x", "error: Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)"},
      {"V.Vector3.Create(1, 2, 3).ToString()", "(1.0, 2.0, 3.0)"},
      {"V.Vector3.Create.length", "3"},
  });
}

// Equal values of one class are the same script object, so === compares contents. This also holds
// for computed results: Lerp from a by 0 gives (1, 2, 3) again and therefore returns a itself.
// Scripts may rely on that identity, but must assign a result to a variable to keep a change.
TEST_F(ValueBindings, ValuesAreSharedFrozenCopies) {
  // A setter given a wrong kind of value reacts by the field's type. Text given to a number field
  // such as v.x is ignored and the old 1 stays. A number given to Rect.position raises
  // NotImplementedException, and a vector given to a Color32 channel raises
  // NullReferenceException. Changing how setters read their argument would move a case from one
  // group to another.
  Check({
      {"V.Vector3.zero === V.Vector3.zero", "true"},
      {"new V.Vector3(1, 2, 3) === new V.Vector3(1, 2, 3)", "true"},
      {"new V.Vector3(1, 2, 3) === new V.Vector3(1, 2, 4)", "false"},
      {"(function () { var a = new V.Vector3(1, 2, 3); return V.Vector3.Lerp(a, new V.Vector3(5, 5, 5), 0) === a; })()",
       "true"},
      // Writing a field or calling a mutating member changes only the receiver's copy.
      {"(function () { var v = new V.Vector3(1, 2, 3); v.x = 9; v.Set(7, 7, 7); v.Normalize();"
       " v.Scale(V.Vector3.zero); return v.ToString(); })()",
       "(1.0, 2.0, 3.0)"},
      {"(function () { var q = V.Quaternion.identity; q.x = 1; q.eulerAngles = new V.Vector3(0, 90, 0);"
       " q.SetLookRotation(V.Vector3.right); q.SetFromToRotation(V.Vector3.up, V.Vector3.down); q.Normalize();"
       " return q.ToString(); })()",
       "(0.0, 0.0, 0.0, 1.0)"},
      {"(function () { var r = new V.Rect(1, 2, 3, 4); r.x = 5; r.xMax = 50; r.center = V.Vector2.zero; r.Set(0, 0, 0, 0);"
       " return r.ToString(); })()",
       "(x:1.00, y:2.00, width:3.00, height:4.00)"},
      {"(function () { var c = V.Color.red; c.g = 1; return V.Color.red.g; })()", "0"},
      {"(function () { var c = new V.Color32(1, 2, 3, 4); c.r = 200; return c.r; })()", "1"},
      // A property a script adds is seen through every equal result while the object lives.
      {"(function () { var v = new V.Vector3(4, 5, 6); v.tag = 'hi'; return V.Vector3.Create(4, 5, 6).tag; })()", "hi"},
      {"V.Vector2.zero === V.Vector2.Create()", "true"},
      {"V.Quaternion.identity === new V.Quaternion(0, 0, 0, 1)", "true"},
      // A receiver or argument of another value class is never read as this one.
      {"V.Vector3.prototype.ToString.call(V.Vector2.one)",
       "error: InvalidCastException: Unable to cast object of type 'HalvaneEngine.Vector2' to type 'HalvaneEngine.Vector3'."},
      {"new V.Rect(0, 0, 10, 10).Contains(new V.Vector3(5, 5, 0))",
       "error: InvalidCastException: Unable to cast object of type 'HalvaneEngine.Vector3' to type 'HalvaneEngine.Vector2'."},
      {"(function () { var c = new V.Color32(1, 2, 3, 4); c.r = V.Vector3.one; return c.r; })()",
       "error: NullReferenceException: Object reference not set to an instance of an object."},
      {"(function () { var r = new V.Rect(1, 2, 3, 4); r.position = 5; return r.x; })()",
       "error: NotImplementedException: The method or operation is not implemented."},
      {"(function () { var v = V.Vector3.one; v.x = 'a'; return v.x; })()", "1"},
  });
}

// A number given to a value-type setter, which runs no type test, is logged and refused.
TEST_F(ValueBindings, SetterWithANumberForAValueLogsAndRaises) {
  // The function returns nothing, so a setter that accepted the number would give "undefined" and
  // fail here.
  EXPECT_EQ(Value("(function () { var r = new V.Rect(1, 2, 3, 4); r.size = 5; })()"),
            "error: NotImplementedException: The method or operation is not implemented.");
  auto lines = LinesWith("Get failed:");
  // Stops the test when nothing was logged, since back() on an empty list is undefined behaviour.
  ASSERT_FALSE(lines.empty());
  // The message has to name the type that was wanted, and Rect.size wants a Vector2, not the Rect
  // that was written to.
  EXPECT_NE(lines.back().text.find("Vector2"), std::string::npos) << lines.back().text;
}

TEST_F(ValueBindings, CollectedValuesLeaveTheCache) {
  // The tag marks this one object. Nothing refers to it once the function returns, unlike the tag
  // row in the test above, where v is still alive while the equal value is created.
  Run("(function () { var v = new V.Vector3(8, 8, 8); v.tag = 'old'; })();");
  // QuickJS frees most objects by reference count; the explicit run also collects those held only
  // by cycles, so nothing keeps the old object alive by chance.
  QuickJs::JS_RunGC(rt->nativeRuntime());
  // An equal value now gets a new object without the tag. Reading 'old' would mean that the cache
  // itself keeps values alive, and it would then grow with each distinct value a script makes.
  EXPECT_EQ(Value("new V.Vector3(8, 8, 8).tag"), "undefined");
}

// The constructor and Create differ in strictness: the constructor wants exactly two numbers,
// while Create fills what is left out with 0, so Create(3) is (3, 0). Null, undefined, true and
// '1' do not pass as numbers, although null does pass for a whole vector, as in Dot.
TEST_F(ValueBindings, Vector2) {
  // ClampMagnitude scales (30, 40), of length 50, by 5 / 50 and gives (3, 4). ToString() prints
  // one decimal, but an explicit null or undefined selects the form with a format and prints plain
  // numbers, so 1 shows as "1" and not "1.0". Equals compares the class as well, so (1, 2) is not
  // equal to the Vector3 (1, 2, 0). SqrMagnitude exists as static, instance function and property,
  // and all three give 9 + 16 = 25.
  Check({
      {"new V.Vector2(1, 2).x + ',' + new V.Vector2(1, 2).y", "1,2"},
      {"new V.Vector2()", kNoMatch},
      {"new V.Vector2(1)", kNoMatch},
      {"new V.Vector2(1, 2, 3)", kNoMatch},
      {"new V.Vector2('1', 2)", kNoMatch},
      {"new V.Vector2(1, true)", kNoMatch},
      {"new V.Vector2(null, 2)", kNoMatch},
      {"new V.Vector2(1, undefined)", kNoMatch},
      {"V.Vector2.kEpsilon === 9.999999747378752e-06", "true"},
      {"V.Vector2.kEpsilonNormalSqrt === 1.0000000036274937e-15", "true"},
      {"V.Vector2.up.ToString()", "(0.0, 1.0)"},
      {"V.Vector2.negativeInfinity.x + ',' + V.Vector2.negativeInfinity.y", "-Infinity,-Infinity"},
      {"V.Vector2.Dot(null, new V.Vector2(3, 4))", "0"},
      {"V.Vector2.Dot(V.Vector2.one)", kNoMatch},
      {"V.Vector2.Dot(V.Vector2.one, V.Vector2.one, V.Vector2.one)", kNoMatch},
      {"V.Vector2.ClampMagnitude(V.Vector2.one, '1')", kNoMatch},
      {"V.Vector2.ClampMagnitude(new V.Vector2(30, 40), 5).ToString()", "(3.0, 4.0)"},
      {"V.Vector2.Scale(new V.Vector2(2, 3), new V.Vector2(4, 5)).ToString()", "(8.0, 15.0)"},
      {"V.Vector2.one.Scale(V.Vector2.one)", "undefined"},
      {"V.Vector2.one.Scale(V.Vector2.one, V.Vector2.one)", kNoMatch},
      {"(function () { var v = new V.Vector2(3, 4); return [V.Vector2.SqrMagnitude(v), v.SqrMagnitude(), v.sqrMagnitude].join(); })()",
       "25,25,25"},
      {"V.Vector2.one.SqrMagnitude(V.Vector2.one)", kNoMatch},
      {"V.Vector2.one.Normalize(1)", kNoMatch},
      {"V.Vector2.one.Set(1)", kNoMatch},
      {"V.Vector2.one.Set(1, 2)", "undefined"},
      {"V.Vector2.one.ToString(1)", kNoMatch},
      {"new V.Vector2(1, 2.5).ToString(null)", "(1, 2.5)"},
      {"new V.Vector2(1, 2.5).ToString(undefined)", "(1, 2.5)"},
      {"new V.Vector2(1, 2.5).ToString('F3')", "(1.000, 2.500)"},
      {"new V.Vector2(1, 2).Equals(new V.Vector2(1, 2))", "true"},
      {"new V.Vector2(1, 2).Equals(1)", "false"},
      {"new V.Vector2(1, 2).Equals(null)", "false"},
      {"new V.Vector2(1, 2).Equals(new V.Vector3(1, 2, 0))", "false"},
      {"new V.Vector2(1, 2).Equals()", kNoMatch},
      {"V.Vector2.Perpendicular(new V.Vector2(1, 2)).ToString()", "(-2.0, 1.0)"},
      {"Math.round(V.Vector2.SignedAngle(V.Vector2.up, V.Vector2.right))", "-90"},
      {"V.Vector2.Create().ToString()", "(0.0, 0.0)"},
      {"V.Vector2.Create(3).ToString()", "(3.0, 0.0)"},
      {"V.Vector2.Create.length", "2"},
  });
}

// The constructor takes two to four numbers and sets the missing ones to 0, but Set wants all
// four, so Set(1, 2, 3) is refused. A null in a number's place is refused too and not read as 0.
TEST_F(ValueBindings, Vector4) {
  // SqrMagnitude gives 1 + 4 + 9 + 16 = 30 in its three forms. Normalize divides (0, 0, 0, 5) by
  // its length 5, so w counts like the other components. kEpsilonNormalSqrt is undefined on this
  // class, though Vector2 and Vector3 have it. Vector4(1, 1) is not equal to Vector2.one, because
  // no class is widened to another for a comparison.
  Check({
      {"new V.Vector4(1, 2).ToString()", "(1.0, 2.0, 0.0, 0.0)"},
      {"new V.Vector4(1, 2, 3).ToString()", "(1.0, 2.0, 3.0, 0.0)"},
      {"new V.Vector4(1, 2, 3, 4).ToString()", "(1.0, 2.0, 3.0, 4.0)"},
      {"new V.Vector4()", kNoMatch},
      {"new V.Vector4(1)", kNoMatch},
      {"new V.Vector4(1, 2, 3, 4, 5)", kNoMatch},
      {"new V.Vector4(1, 2, null, 4)", kNoMatch},
      {"V.Vector4.kEpsilon === 9.999999747378752e-06", "true"},
      {"V.Vector4.kEpsilonNormalSqrt", "undefined"},
      {"V.Vector4.one.ToString()", "(1.0, 1.0, 1.0, 1.0)"},
      {"V.Vector4.positiveInfinity.w", "Infinity"},
      {"V.Vector4.Dot(null, V.Vector4.one)", "0"},
      {"V.Vector4.Dot(V.Vector4.one)", kNoMatch},
      {"V.Vector4.Lerp(V.Vector4.zero, V.Vector4.one, '0.5')", kNoMatch},
      {"V.Vector4.Normalize(new V.Vector4(0, 0, 0, 5)).ToString()", "(0.0, 0.0, 0.0, 1.0)"},
      {"V.Vector4.one.Normalize()", "undefined"},
      {"V.Vector4.one.Normalize(V.Vector4.one)", kNoMatch},
      {"V.Vector4.Normalize()", kNoMatch},
      {"V.Vector4.Scale(V.Vector4.one, new V.Vector4(1, 2, 3, 4)).ToString()", "(1.0, 2.0, 3.0, 4.0)"},
      {"V.Vector4.one.Scale(V.Vector4.one)", "undefined"},
      {"V.Vector4.one.Scale(V.Vector4.one, V.Vector4.one)", kNoMatch},
      {"(function () { var v = new V.Vector4(1, 2, 3, 4); return [V.Vector4.SqrMagnitude(v), v.SqrMagnitude(), v.sqrMagnitude].join(); })()",
       "30,30,30"},
      {"V.Vector4.Magnitude(new V.Vector4(1, 1, 1, 1)) === new V.Vector4(1, 1, 1, 1).magnitude", "true"},
      {"V.Vector4.one.Set(1, 2, 3, 4)", "undefined"},
      {"V.Vector4.one.Set(1, 2)", kNoMatch},
      {"V.Vector4.one.Set(1, 2, 3)", kNoMatch},
      {"V.Vector4.one.ToString(1)", kNoMatch},
      {"V.Vector4.one.ToString(null)", "(1, 1, 1, 1)"},
      {"V.Vector4.one.Equals(new V.Vector4(1, 1, 1, 1))", "true"},
      {"V.Vector4.one.Equals(1)", "false"},
      {"V.Vector4.one.Equals(null)", "false"},
      {"new V.Vector4(1, 1).Equals(V.Vector2.one)", "false"},
      {"V.Vector4.one.Equals()", kNoMatch},
      {"V.Vector4.Create(1, 2, 3, 4).ToString()", "(1.0, 2.0, 3.0, 4.0)"},
  });
}

// Angles from Angle are rounded before the comparison, as they come out of single precision
// arithmetic and may miss a whole degree by a little. Rows with === instead need a result that is
// equal down to each component.
TEST_F(ValueBindings, Quaternion) {
  // Euler takes one vector or three numbers and both forms give the same object. eulerAngles are
  // reported from 0 up to 360, so -30 comes back as 330, and turning up towards right, which is
  // -90 about z, comes back as 270. A null axis is the zero vector, which defines no turn, so
  // AngleAxis(90, null) is the identity. Slerp by 0.5 over 90 degrees gives 45, while
  // RotateTowards stops after its limit of 30. LookRotation and Euler, which accept several
  // argument lists, report a length of 0.
  Check({
      {"new V.Quaternion(0, 0, 0, 1).Equals(V.Quaternion.identity)", "true"},
      {"new V.Quaternion()", kNoMatch},
      {"new V.Quaternion(0, 0, 0)", kNoMatch},
      {"V.Quaternion.kEpsilon === 9.999999974752427e-07", "true"},
      {"V.Quaternion.Euler(new V.Vector3(10, 20, 30)) === V.Quaternion.Euler(10, 20, 30)", "true"},
      {"V.Quaternion.Euler(10, 20)", kNoMatch},
      {"V.Quaternion.LookRotation(V.Vector3.up, V.Vector3.up, V.Vector3.up)", kNoMatch},
      {"V.Quaternion.Slerp(V.Quaternion.identity, V.Quaternion.identity, '1')", kNoMatch},
      {"V.Quaternion.Dot(V.Quaternion.identity, V.Quaternion.identity, V.Quaternion.identity)", kNoMatch},
      {"V.Quaternion.AngleAxis(90, null) === V.Quaternion.identity", "true"},
      {"V.Quaternion.identity.ToString(1)", kNoMatch},
      {"V.Quaternion.identity.ToString('F2')", "(0.00, 0.00, 0.00, 1.00)"},
      {"V.Quaternion.identity.ToString()", "(0.0, 0.0, 0.0, 1.0)"},
      {"V.Quaternion.identity.Equals()", kNoMatch},
      {"V.Quaternion.identity.Equals(1)", "false"},
      {"V.Quaternion.identity.Equals(null)", "false"},
      {"V.Quaternion.identity.Equals(undefined)", "false"},
      {"V.Quaternion.Euler(10, 20, 30).eulerAngles.ToString('F2')", "(10.00, 20.00, 30.00)"},
      {"V.Quaternion.Euler(-30, 0, 0).eulerAngles.ToString()", "(330.0, 0.0, 0.0)"},
      {"V.Quaternion.LookRotation(new V.Vector3(1, 0, 0)).eulerAngles.ToString()", "(0.0, 90.0, 0.0)"},
      {"V.Quaternion.LookRotation(new V.Vector3(0, 0, 5), V.Vector3.right).eulerAngles.ToString()",
       "(0.0, 0.0, 270.0)"},
      {"Math.round(V.Quaternion.Angle(V.Quaternion.identity, V.Quaternion.Slerp(V.Quaternion.identity,"
       " V.Quaternion.Euler(0, 90, 0), 0.5)))",
       "45"},
      {"Math.round(V.Quaternion.Angle(V.Quaternion.identity, V.Quaternion.RotateTowards(V.Quaternion.identity,"
       " V.Quaternion.Euler(0, 90, 0), 30)))",
       "30"},
      {"V.Quaternion.FromToRotation(V.Vector3.up, V.Vector3.right).eulerAngles.ToString()", "(0.0, 0.0, 270.0)"},
      {"V.Quaternion.Normalize(new V.Quaternion(0, 0, 0, 3)) === V.Quaternion.identity", "true"},
      {"V.Quaternion.Normalize()", kNoMatch},
      {"V.Quaternion.identity.Normalize(V.Quaternion.identity)", kNoMatch},
      {"V.Quaternion.Inverse(V.Quaternion.identity).Equals(V.Quaternion.identity)", "true"},
      {"V.Quaternion.identity.normalized === V.Quaternion.identity", "true"},
      {"V.Quaternion.LookRotation.length + ',' + V.Quaternion.Euler.length + ',' + V.Quaternion.AngleAxis.length",
       "0,0,2"},
  });
}

// Two classes with different number rules: Color holds fractions that may go above 1, Color32
// holds bytes from 0 to 255. The constructor of Color defaults alpha to 1, but Color.Create leaves
// it at 0 when only three numbers are given, so the two are not interchangeable.
TEST_F(ValueBindings, Colours) {
  // HSVToRGB(0, 0.5, 2) has 2 as its highest channel and 2 * (1 - 0.5) = 1 as its lowest, and
  // keeps the 2; a null fourth argument reads as false and clamps it to 1. maxColorComponent
  // leaves alpha out, so 0.3 wins over an alpha of 0.9. For Color32, halfway from 0 to 255 is
  // 127.5, cut to 127, and an unclamped factor of 2 gives 510, which wraps to 510 - 256 = 254.
  // Constructor and Create do not wrap: 256 and -1 raise OverflowException.
  Check({
      {"new V.Color(0.5, 0.25, 1).a", "1"},
      {"new V.Color()", kNoMatch},
      {"new V.Color(1, 1)", kNoMatch},
      {"new V.Color(1, 1, 1, 1, 1)", kNoMatch},
      {"[V.Color.yellow.r, V.Color.yellow.g, V.Color.yellow.b, V.Color.yellow.a].join()",
       "1,0.9215686321258545,0.01568627543747425,1"},
      {"V.Color.clear.a + ',' + V.Color.black.a", "0,1"},
      {"V.Color.gray.Equals(V.Color.grey)", "true"},
      {"V.Color.gray === V.Color.grey", "true"},
      {"new V.Color(0.1, 0.2, 0.3, 0.9).maxColorComponent === Math.fround(0.3)", "true"},
      {"V.Color.HSVToRGB(0, 1, 1, 1)", kNoMatch},
      {"V.Color.HSVToRGB(0, 0.5, 2, null).ToString()", "RGBA(1.000, 1.000, 1.000, 1.000)"},
      {"V.Color.HSVToRGB(0, 0.5, 2).ToString()", "RGBA(2.000, 1.000, 1.000, 1.000)"},
      {"V.Color.HSVToRGB(2 / 3, 1, 1).ToString()", "RGBA(0.000, 0.000, 1.000, 1.000)"},
      // A hue out of range is clamped, never turned into an out-of-range sector number.
      {"V.Color.HSVToRGB(1e30, 1, 1).ToString()", "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {"V.Color.HSVToRGB(-1e30, 1, 1).ToString()", "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {"V.Color.HSVToRGB(NaN, 1, 1).ToString()", "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {"V.Color.HSVToRGB(Infinity, 1, 1, true).ToString()", "RGBA(1.000, 0.000, 0.000, 1.000)"},
      {"V.Color.HSVToRGB(0, 1)", kNoMatch},
      {"V.Color.HSVToRGB.length", "0"},
      {"Math.round(new V.Color(0.5, 0.5, 0.5).linear.r * 1e4)", "2140"},
      {"Math.round(new V.Color(0.214041, 0, 0).gamma.r * 1e4)", "5000"},
      {"Math.round(new V.Color(1, 1, 1).grayscale * 1e4)", "10000"},
      {"V.Color.Lerp(V.Color.black, V.Color.white, 2) === V.Color.white", "true"},
      {"V.Color.LerpUnclamped(V.Color.black, V.Color.white, 2).ToString('F0')", "RGBA(2, 2, 2, 1)"},
      {"V.Color.red.ToString(1)", kNoMatch},
      {"V.Color.red.Equals(1)", "false"},
      {"V.Color.red.Equals(null)", "false"},
      {"V.Color.red.Equals(undefined)", "false"},
      {"V.Color.red.Equals(new V.Color(1, 0, 0, 1))", "true"},
      {"V.Color.red.Equals(new V.Vector4(1, 0, 0, 1))", "false"},
      {"V.Color.Create(1, 0, 0, 1) === V.Color.red", "true"},
      {"V.Color.Create(1, 0, 0).a", "0"},

      {"new V.Color32(1, 2, 3, 4).ToString()", "RGBA(1, 2, 3, 4)"},
      {"new V.Color32(1, 2, 3, 4).ToString('X2')", "RGBA(01, 02, 03, 04)"},
      {"new V.Color32(1, 2, 3, 4).ToString(1)", kNoMatch},
      {"[new V.Color32(1, 2, 3, 4).r, new V.Color32(1, 2, 3, 4).a].join()", "1,4"},
      {"new V.Color32(1, 2, 3)", kNoMatch},
      {"new V.Color32(1, 2, 3, 256).r", "error: OverflowException: Value was either too large or too small for an unsigned byte."},
      {"V.Color32.Lerp(new V.Color32(0, 0, 0, 0), new V.Color32(255, 255, 255, 255), 0.5) instanceof V.Color32",
       "true"},
      {"V.Color32.Lerp(new V.Color32(0, 0, 0, 0), new V.Color32(255, 255, 255, 255), 0.5).ToString()",
       "RGBA(127, 127, 127, 127)"},
      {"V.Color32.LerpUnclamped(new V.Color32(0, 0, 0, 0), new V.Color32(255, 255, 255, 255), 2).ToString()",
       "RGBA(254, 254, 254, 254)"},
      {"V.Color32.Lerp(new V.Color32(0, 0, 0, 0), new V.Color32(255, 255, 255, 255), '1')", kNoMatch},
      {"V.Color32.Create(0, 128, 255, 255).ToString()", "RGBA(0, 128, 255, 255)"},
      {"V.Color32.Create(0, 128, 255, 256)", "error: OverflowException: Value was either too large or too small for an unsigned byte."},
      {"V.Color32.Create(-1, 0, 0, 0)", "error: OverflowException: Value was either too large or too small for an unsigned byte."},
      {"V.Color32.Create(0, 0, 0, 0) === new V.Color32(0, 0, 0, 0)", "true"},
      {"V.Color32.Create.length", "4"},
      {"new V.Color32(1, 2, 3, 4).Equals(new V.Color32(1, 2, 3, 4))", "true"},
      {"new V.Color32(1, 2, 3, 4).Equals(new V.Color32(1, 2, 3, 5))", "false"},
  });
}

// A rectangle is built from four numbers, a position and a size, or another rectangle, where null
// or undefined counts as the zero rectangle. The constructor reports a bad argument list with the
// common text, while Rect.Create raises an ArgumentException for it.
TEST_F(ValueBindings, Rects) {
  // A rectangle of negative size, such as (10, 20, -10, -20), covers x 0 to 10 and y 0 to 20
  // backwards; it contains or overlaps something only when the boolean argument is true.
  // Normalized coordinates are clamped: 2 becomes 1 and gives y = 20, and a y of -1 becomes 0.
  // Equals treats NaN as equal to NaN. Under 'F1', 2.25 prints as 2.3, so an exact half rounds
  // away from zero, where C's printf would normally give 2.2.
  Check({
      {"new V.Rect()", kNoMatch},
      {"V.Rect.zero.ToString()", "(x:0.00, y:0.00, width:0.00, height:0.00)"},
      {"new V.Rect(null) === V.Rect.zero", "true"},
      {"new V.Rect(undefined) === V.Rect.zero", "true"},
      {"new V.Rect(new V.Rect(1, 2, 3, 4)) === new V.Rect(1, 2, 3, 4)", "true"},
      {"new V.Rect(1, 2)", kNoMatch},
      {"new V.Rect(1, 2, 3)", kNoMatch},
      {"new V.Rect(1, 2, 'a', 4)", kNoMatch},
      {"new V.Rect(new V.Vector2(1, 2), new V.Vector2(3, 4)).ToString()",
       "(x:1.00, y:2.00, width:3.00, height:4.00)"},
      {"new V.Rect(new V.Vector2(1, 2), 3)", kNoMatch},
      {"V.Rect.MinMaxRect(1, 2, 4, 6).ToString()", "(x:1.00, y:2.00, width:3.00, height:4.00)"},
      {"(function () { var r = new V.Rect(1, 2, 3, 4); return [r.xMin, r.yMin, r.xMax, r.yMax].join(); })()",
       "1,2,4,6"},
      {"new V.Rect(1, 2, 3, 4).center.ToString()", "(2.5, 4.0)"},
      {"new V.Rect(1, 2, 3, 4).max === new V.Vector2(4, 6)", "true"},
      {"new V.Rect(0, 0, 10, 20).Contains(new V.Vector2(5, 5))", "true"},
      {"new V.Rect(0, 0, 10, 20).Contains(new V.Vector3(5, 5, 5), true)", "true"},
      {"new V.Rect(10, 20, -10, -20).Contains(new V.Vector3(5, 5, 5), true)", "true"},
      {"new V.Rect(10, 20, -10, -20).Contains(new V.Vector3(5, 5, 5), false)", "false"},
      {"new V.Rect(0, 0, 10, 20).Contains(new V.Vector3(5, 5, 5), 1)", kNoMatch},
      {"new V.Rect(0, 0, 1, 1).Overlaps(new V.Rect(2, 2, -2, -2), true)", "true"},
      {"new V.Rect(0, 0, 1, 1).Overlaps(new V.Rect(2, 2, -2, -2))", "false"},
      {"new V.Rect(0, 0, 1, 1).Overlaps()", kNoMatch},
      {"V.Rect.NormalizedToPoint(new V.Rect(0, 0, 10, 20), new V.Vector2(0.5, 2)).ToString()", "(5.0, 20.0)"},
      {"V.Rect.PointToNormalized(new V.Rect(0, 0, 10, 20), new V.Vector2(5, -1)).ToString()", "(0.5, 0.0)"},
      {"new V.Rect(1, 2, 3, 4).Equals(new V.Rect(1, 2, 3, 4))", "true"},
      {"new V.Rect(NaN, 2, 3, 4).Equals(new V.Rect(NaN, 2, 3, 4))", "true"},
      {"new V.Rect(1, 2, 3, 4).Equals(V.Vector2.one)", "false"},
      {"new V.Rect(1, 2, 3, 4).Equals(1)", "false"},
      {"new V.Rect(1, 2, 3, 4).Equals(null)", "false"},
      {"new V.Rect(1, 2, 3, 4).Equals()", kNoMatch},
      {"new V.Rect(1, 2.25, 3, 4).ToString('F1')", "(x:1.0, y:2.3, width:3.0, height:4.0)"},
      {"V.Rect.zero.ToString(1)", kNoMatch},
      {"V.Rect.zero.ToString('F1', 'x')", kNoMatch},
      {"V.Rect.Create(new V.Vector2(1, 2), new V.Vector2(3, 4)) === new V.Rect(1, 2, 3, 4)", "true"},
      {"V.Rect.Create(1, 2, 3, 4) === new V.Rect(1, 2, 3, 4)", "true"},
      {"V.Rect.Create(1, 2, 3)", "error: ArgumentException: arguments not match."},
      {"V.Rect.Create.length", "4"},
  });
}

// RectOffset is a true reference object, unlike the other value classes exported here: two with
// the same numbers are different objects, and a write to one is seen through its aliases.
TEST_F(ValueBindings, RectOffsets) {
  // The order is left, right, top, bottom. Writing left = 9 through o makes alias.horizontal 9 + 2
  // = 11. Add moves the corner out by left and top and grows the size by both sides, so the zero
  // rectangle that null stands for becomes x -1, y -3, width 1 + 2 = 3, height 3 + 4 = 7. Remove
  // does the reverse on 10 by 10: width 10 - 3 = 7 and height 10 - 7 = 3.
  Check({
      {"(function () { var o = new V.RectOffset(1, 2, 3, 4); return [o.left, o.right, o.top, o.bottom].join(); })()",
       "1,2,3,4"},
      {"new V.RectOffset(1, 2)", kNoMatch},
      {"new V.RectOffset(1, 2, 3, '4')", kNoMatch},
      {"new V.RectOffset().ToString()", "RectOffset (l:0 r:0 t:0 b:0)"},
      {"(function () { var o = new V.RectOffset(1, 2, 3, 4); var alias = o; o.left = 9; return alias.horizontal + ' ' +"
       " alias.ToString(); })()",
       "11 RectOffset (l:9 r:2 t:3 b:4)"},
      {"new V.RectOffset(1, 2, 3, 4).Add(null).ToString()", "(x:-1.00, y:-3.00, width:3.00, height:7.00)"},
      {"new V.RectOffset(1, 2, 3, 4).Remove(new V.Rect(0, 0, 10, 10)).ToString()",
       "(x:1.00, y:3.00, width:7.00, height:3.00)"},
      {"new V.RectOffset(1, 2, 3, 4).Add(1)", kNoMatch},
      {"new V.RectOffset(1, 2, 3, 4) === new V.RectOffset(1, 2, 3, 4)", "false"},
  });
}

TEST_F(ValueBindings, LayerMasks) {
  // GetMask takes one array of names, and a bare string is refused. Default is layer 0 and UI
  // layer 5, so the mask is 1 + 32 = 33; an unknown name adds no bit. NameToLayer gives -1 for an
  // unknown name, so a script has to test for that before it shifts by the result.
  Check({
      {"new V.LayerMask()", "error: LayerMask no constructor available."},
      {"new V.LayerMask(1)", "error: LayerMask no constructor available."},
      {"V.LayerMask.GetMask('UI')", kNoMatch},
      {"V.LayerMask.GetMask(['UI', 'Default', 'nothing'])", "33"},
      {"V.LayerMask.LayerToName('x')", kNoMatch},
      {"V.LayerMask.NameToLayer(1)", kNoMatch},
      {"V.LayerMask.LayerToName(4)", "Water"},
      {"V.LayerMask.NameToLayer('Ignore Raycast')", "2"},
      {"V.LayerMask.NameToLayer('nothing')", "-1"},
  });
}

// The members reach scripts in the fixed group order, each group in its definition order.
TEST_F(ValueBindings, MemberOrder) {
  // The dump lists members as text in the order scripts receive them, which an ordinary property
  // lookup would not show.
  std::vector<std::string> members = ExportDump::Find(ctx, "HalvaneEngine.Vector2").members;
  // Guards the fixed indexes and back() below, which need a filled list.
  ASSERT_GE(members.size(), 5u);
  // An entry gives the kind, the name and, for functions, the length property. Static members lead
  // the list, with TypeOf as the first.
  EXPECT_EQ(members[0], "static function TypeOf 0");
  EXPECT_EQ(members[1], "static get zero");
  // Instance functions close the list. This is the SqrMagnitude that takes no argument, not the
  // static one of the same name.
  EXPECT_EQ(members.back(), "function SqrMagnitude 0");
  EXPECT_EQ(ExportDump::Find(ctx, "HalvaneEngine.Rect").base, "System.Object");
}

}  // namespace
