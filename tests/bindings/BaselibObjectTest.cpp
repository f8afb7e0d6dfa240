// System.Object through a real runtime: prototype chains, construction, equality, GetType and ToString.
#include <gtest/gtest.h>

#include <string>

#include "binding/ExportDump.h"
#include "tests/bindings/BaselibFixture.h"

namespace BaselibTest {
namespace {

// Checks what scripts get from the root class: the prototype chains that lead to it, its
// construction, and its equality and type methods on bound objects, primitives and host values
// without a binding. The fixture's set-up is enough here, so each test makes its own script
// variables. A recurring distinction is between the prototype, which comes from the nearest bound
// class, and GetType, which reports the real host type.
class BaselibObjectTest : public BaselibFixture {
protected:
};

TEST_F(BaselibObjectTest, EveryPrototypeChainEndsAtObjects) {
  // Comparing the functions themselves shows whether a method is inherited or replaced: Counter
  // finds the very GetType of System.Object, while Delegate has its own Equals. Type reaches
  // Object through MemberInfo, and even a type object counts as a System.Object.
  const Case cases[] = {
      {"Object.getPrototypeOf(System.Delegate.prototype) === System.Object.prototype", "true"},
      {"Object.getPrototypeOf(System.Type.prototype) === System.Reflection.MemberInfo.prototype", "true"},
      {"Object.getPrototypeOf(System.Reflection.MemberInfo.prototype) === System.Object.prototype", "true"},
      {"Object.getPrototypeOf(BaselibTest.Counter.prototype) === System.Object.prototype", "true"},
      {"System.Object.prototype.isPrototypeOf(System.Type.TypeOf())", "true"},
      {"new BaselibTest.Counter().GetType === System.Object.prototype.GetType", "true"},
      {"System.Delegate.prototype.Equals === System.Object.prototype.Equals", "false"},
  };
  Check(cases);
  // An exact list, order included. The static Equals takes two values and the instance Equals one,
  // so both stand here under the same name.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "System.Object").members,
            (std::vector<std::string>{"static function TypeOf 0", "static function Equals 2",
                                      "static function ReferenceEquals 2", "function Equals 1", "function GetType 0",
                                      "function ToString 0"}));
}

TEST_F(BaselibObjectTest, ConstructionAndItsRefusals) {
  // System.Object has just the empty constructor, so one argument is a mismatch. The other three
  // classes refuse construction whatever is passed, with a message of their own instead of the
  // mismatch error.
  const Case cases[] = {
      {"new System.Object() instanceof System.Object", "true"},
      {"new System.Object().GetType() === System.Object.TypeOf()", "true"},
      {"new System.Object().GetType().FullName", "System.Object"},
      {"new System.Object().ToString()", "System.Object"},
      {"new System.Object(1)", "error: arguments not match."},
      {"new System.Delegate()", "error: Delegate cannot be instantiated."},
      {"new System.Delegate(1, 2)", "error: Delegate cannot be instantiated."},
      {"new System.Type()", "error: Type cannot be instantiated."},
      {"new System.Reflection.MemberInfo('x')", "error: MemberInfo cannot be instantiated."},
  };
  Check(cases);
}

TEST_F(BaselibObjectTest, EqualsAndReferenceEquals) {
  Run("var o = new System.Object(); var p = new System.Object(); var c = new BaselibTest.Counter();");
  // Primitives have no identity on the host side, so ReferenceEquals(1, 1) is false while
  // Equals(1, 1) compares values and is true. Null and undefined count as the same null. Leaving
  // an argument out is an error, unlike passing undefined.
  const Case cases[] = {
      {"System.Object.ReferenceEquals(1, 1)", "false"},
      {"System.Object.ReferenceEquals('a', 'a')", "false"},
      {"System.Object.ReferenceEquals(null, undefined)", "true"},
      {"System.Object.ReferenceEquals(o, o)", "true"},
      {"System.Object.ReferenceEquals(o, p)", "false"},
      {"System.Object.ReferenceEquals(o, null)", "false"},
      {"System.Object.Equals(1, 1)", "true"},
      {"System.Object.Equals(1, 1.5)", "false"},
      {"System.Object.Equals('a', 'a')", "true"},
      {"System.Object.Equals(null, 1)", "false"},
      {"System.Object.Equals(1, null)", "false"},
      {"System.Object.Equals(undefined, null)", "true"},
      {"System.Object.Equals(o, o)", "true"},
      {"System.Object.Equals(o, p)", "false"},
      {"o.Equals(o)", "true"},
      {"o.Equals(p)", "false"},
      {"o.Equals(null)", "false"},
      {"c.Equals(c)", "true"},
      {"System.Object.Equals(1)", "error: arguments not match."},
      {"o.Equals()", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(BaselibObjectTest, HostValuesOfUnboundTypesArriveAsObjects) {
  Run("var e = BaselibTest.Counter.MakeExtent(3, 4); var h = BaselibTest.Counter.MakeHidden();"
      "var b = BaselibTest.Counter.SmallByte();");
  // Structs and boxed values compare by value and have no identity, so ReferenceEquals(e, e) is
  // false even for one variable, while the class instance h keeps its identity. Extent's own
  // ToString gives 3x4; Hidden has none and shows its type name.
  const Case cases[] = {
      {"Object.getPrototypeOf(e) === System.Object.prototype", "true"},
      {"e.GetType().FullName", "BaselibTest.Extent"},
      {"e.GetType().IsValueType", "true"},
      {"e.ToString()", "3x4"},
      {"e.Equals(BaselibTest.Counter.MakeExtent(3, 4))", "true"},
      {"e.Equals(BaselibTest.Counter.MakeExtent(4, 3))", "false"},
      {"System.Object.Equals(e, BaselibTest.Counter.MakeExtent(3, 4))", "true"},
      {"System.Object.Equals(e, h)", "false"},
      {"System.Object.ReferenceEquals(e, e)", "false"},
      {"System.Object.ReferenceEquals(b, b)", "false"},
      {"System.Object.ReferenceEquals(h, h)", "true"},
      {"Object.getPrototypeOf(h) === System.Object.prototype", "true"},
      {"h.GetType().FullName", "BaselibTest.Hidden"},
      {"h.ToString()", "BaselibTest.Hidden"},
      {"h.GetType().BaseType === System.Object.TypeOf()", "true"},
      {"Object.getPrototypeOf(b) === System.Object.prototype", "true"},
      {"b.GetType().FullName", "System.Byte"},
      {"b.ToString()", "7"},
      // A boxed byte is no 32-bit integer.
      {"b.Equals(7)", "false"},
      {"new BaselibTest.Counter().GetType().FullName", "BaselibTest.Counter"},
  };
  Check(cases);
}

TEST_F(BaselibObjectTest, APlainThisHasNoHostValue) {
  // The method is borrowed for a plain script object, which has no host object behind it, so the
  // call fails with an error rather than reporting some default type.
  EXPECT_EQ(Value("System.Object.prototype.GetType.call({})"),
            "error: Exception: [quick_class] Zero pointer exception. (classId: 0)");
  // ToString fails in the same way and does not fall back to the script's own text for an object.
  EXPECT_EQ(Value("System.Object.prototype.ToString.call({})"),
            "error: Exception: [quick_class] Zero pointer exception. (classId: 0)");
}

}  // namespace
}  // namespace BaselibTest
