// System.Delegate through a real runtime: creation in its forms, invocation, combination, identity, callbacks.
#include <gtest/gtest.h>

#include <string>

#include "binding/ExportDump.h"
#include "tests/bindings/BaselibFixture.h"

namespace BaselibTest {
namespace {

// Drives System.Delegate from scripts through the real binding: each case pairs an expression with
// the text its result or error should give. SetUp leaves D, C, c and add as script globals that
// the tests build on. The cases of one test share a runtime and run in the order written, so a
// call that changes c.total affects later rows, and moving or inserting one alters the expected
// numbers.
class BaselibDelegateTest : public BaselibFixture {
protected:
  void SetUp() override {
    // Must come first: it exports the bindings and defines D, which the script below passes to
    // CreateDelegate.
    BaselibFixture::SetUp();
    // add is bound to this new c, whose total starts at 0; the totals expected in the tests count
    // from there.
    Run("var C = BaselibTest.Counter.TypeOf(); var c = new BaselibTest.Counter();"
        "var add = System.Delegate.CreateDelegate(D, c, 'Add');");
  }
};

TEST_F(BaselibDelegateTest, TheClassAndItsMembers) {
  // The lists must match in order as well as in content. GetType and ToString are absent because
  // Delegate inherits them, while Equals is listed because Delegate has its own.
  EXPECT_EQ(Quick::ExportDump::Find(ctx, "System.Delegate").members,
            (std::vector<std::string>{"static function TypeOf 0", "static function CreateDelegate 0",
                                      "static function Combine 1", "get Method", "get Target",
                                      "function DynamicInvoke 1", "function Clone 0", "function Equals 1",
                                      "function GetObjectData 2", "function GetInvocationList 0"}));
  // Neither System.HostCallback nor its base System.MulticastDelegate has a row in the fixture's
  // table, so add gets its prototype from the bound ancestor System.Delegate while GetType still
  // reports D.
  const Case cases[] = {
      {"System.Delegate.TypeOf().FullName", "System.Delegate"},
      {"D.FullName", "System.HostCallback"},
      {"D.BaseType.FullName", "System.MulticastDelegate"},
      {"add instanceof System.Delegate", "true"},
      {"add.GetType() === D", "true"},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, BindsByNameOnTheTargetAndStaticallyOnAType) {
  // The total of c runs through these rows: 5 gives 5, then 2 gives 7 and 7 + 7 reads 14, 'ADD'
  // with 1 gives 8, and the last Add gives 9. A true fourth argument ignores case; a false fifth
  // one turns a failed binding into null.
  const Case cases[] = {
      {"add.DynamicInvoke([5])", "5"},
      {"add.DynamicInvoke([2]) + c.total", "14"},
      {"add.Target === c", "true"},
      {"add.Method instanceof System.Reflection.MemberInfo", "true"},
      {"add.Method.Name", "Add"},
      {"add.Method.MemberType", "8"},
      {"add.Method.DeclaringType === C", "true"},
      {"typeof add.Method.Invoke", "undefined"},
      {"System.Delegate.CreateDelegate(D, c, 'ADD', true).DynamicInvoke([1])", "8"},
      // A type object as a three-argument target is an object: its own instance methods, not the type's statics.
      {"System.Delegate.CreateDelegate(D, C, 'Twice')", "error: ArgumentException: Error binding to target method."},
      {"System.Delegate.CreateDelegate(D, C, 'ToString').DynamicInvoke(null)", "BaselibTest.Counter"},
      // With a fourth argument the Type form comes first and binds the static method.
      {"System.Delegate.CreateDelegate(D, C, 'Twice', false).DynamicInvoke([21])", "42"},
      {"System.Delegate.CreateDelegate(D, C, 'twice', true, true).DynamicInvoke([4])", "8"},
      {"System.Delegate.CreateDelegate(D, C, 'Nope', false, false)", "null"},
      {"System.Delegate.CreateDelegate(D, C, 'Twice', false).Target", "null"},
      // Any other host object fails the Type test and takes the instance form.
      {"System.Delegate.CreateDelegate(D, c, 'Add', false).DynamicInvoke([1])", "9"},
      {"System.Delegate.CreateDelegate(D, c, 'Nope', false, false)", "null"},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, BindsMethodDescriptions) {
  Run("var m = add.Method; var d2 = new BaselibTest.Counter();");
  // The total of d2 runs 3, then 3 + 4 = 7, then 7 + 1 = 8. With a false last argument a target
  // that does not fit yields null, where the shorter form throws. A null type gets past the
  // argument matching and is refused by the host.
  const Case cases[] = {
      // Open over its target: the first argument is the counter.
      {"System.Delegate.CreateDelegate(D, m).DynamicInvoke([d2, 3])", "3"},
      {"System.Delegate.CreateDelegate(D, m, true).DynamicInvoke([d2, 4])", "7"},
      {"System.Delegate.CreateDelegate(D, d2, m).DynamicInvoke([1])", "8"},
      {"System.Delegate.CreateDelegate(D, d2, m, true).Target === d2", "true"},
      {"System.Delegate.CreateDelegate(D, 'text', m, false)", "null"},
      {"System.Delegate.CreateDelegate(D, 'text', m).Target", "error: ArgumentException: Cannot bind to the target "
                                                               "method because its signature or security "
                                                               "transparency is not compatible with that of the "
                                                               "delegate type."},
      {"System.Delegate.CreateDelegate(System.Object.TypeOf(), m)",
       "error: ArgumentException: Type must derive from Delegate."},
      {"System.Delegate.CreateDelegate(null, m)", "error: ArgumentNullException: Value cannot be null."},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, ArgumentCountsAndPatternsOutsideTheFormsAreRefused) {
  // These fail while the arguments are matched to a form, so the message names no exception type.
  // Too few, too many (six) and a wrong kind in one place, such as 5 where the method name
  // belongs, all end alike.
  const Case cases[] = {
      {"System.Delegate.CreateDelegate(D)", "error: arguments not match."},
      {"System.Delegate.CreateDelegate()", "error: arguments not match."},
      {"System.Delegate.CreateDelegate(D, c, 'Add', false, false, false)", "error: arguments not match."},
      {"System.Delegate.CreateDelegate(D, c, 5)", "error: arguments not match."},
      {"System.Delegate.CreateDelegate(1, add.Method)", "error: arguments not match."},
      {"System.Delegate.Combine()", "error: arguments not match."},
      {"add.DynamicInvoke()", "error: arguments not match."},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, InvocationAndItsErrors) {
  Run("var cb = BaselibTest.Counter.MakeCallback(); var fail = System.Delegate.CreateDelegate(D, c, 'Fail');");
  // cb shows what reached the host: the count 5, then a colon before each text, with nothing after
  // the last colon for null. A plain object or a function has no host value and cannot be passed.
  // Count and type errors of Add arrive as they are, whereas the exception thrown inside Fail
  // comes wrapped.
  const Case cases[] = {
      {"cb.DynamicInvoke(null)", "0"},
      {"cb.DynamicInvoke(undefined)", "0"},
      {"cb.DynamicInvoke([])", "0"},
      {"cb.DynamicInvoke([1, 2.5, 'x', true, null])", "5:1:2.5:x:True:"},
      {"cb.DynamicInvoke([{}])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"cb.DynamicInvoke([function () {}])", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"add.DynamicInvoke([1, 2])", "error: TargetParameterCountException: Parameter count mismatch."},
      {"add.DynamicInvoke(['x'])",
       "error: ArgumentException: Object of type 'System.String' cannot be converted to type 'System.Int32'."},
      {"fail.DynamicInvoke(null)",
       "error: TargetInvocationException: Exception has been thrown by the target of an invocation."},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, EqualDelegatesShareOneScriptObject) {
  // Target and method decide equality: the same pair gives the very same script object even when
  // bound anew, and another counter makes the delegates differ. Comparing with something that is
  // no delegate gives false, not an error.
  const Case cases[] = {
      {"add.Clone() === add", "true"},
      {"add.Equals(add.Clone())", "true"},
      {"System.Delegate.CreateDelegate(D, c, 'Add') === add", "true"},
      {"add.Equals(System.Delegate.CreateDelegate(D, new BaselibTest.Counter(), 'Add'))", "false"},
      {"add.Equals(c)", "false"},
      {"add.Equals(null)", "false"},
      {"add.Equals(1)", "false"},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, CombineAndInvocationLists) {
  // twice needs the fourth argument: with three, C would be taken as an instance and its static
  // method not found. The null in the middle is dropped, which leaves two entries.
  Run("var twice = System.Delegate.CreateDelegate(D, C, 'Twice', false);"
      "var both = System.Delegate.Combine([add, null, twice]);");
  // With 5, add raises the total from 0 to 5 and twice returns 10, hence 10:5; the call finishes
  // before c.total is read. Method also comes from the last entry.
  const Case cases[] = {
      {"System.Delegate.Combine([])", "null"},
      {"System.Delegate.Combine([null, null])", "null"},
      {"System.Delegate.Combine(null)", "null"},
      {"System.Delegate.Combine([add]) === add", "true"},
      {"both instanceof System.Delegate", "true"},
      {"both.GetInvocationList().length", "2"},
      {"both.GetInvocationList()[0] === add && both.GetInvocationList()[1] === twice", "true"},
      {"add.GetInvocationList()[0] === add", "true"},
      // Each entry is called in order; the last result is returned.
      {"both.DynamicInvoke([5]) + ':' + c.total", "10:5"},
      {"both.Method.Name", "Twice"},
      {"both.Clone() === both", "true"},
      {"System.Delegate.Combine([add, twice]) === both", "true"},
      {"System.Delegate.Combine([add, c])",
       "error: InvalidCastException: Object cannot be stored in an array of this type."},
  };
  Check(cases);
}

TEST_F(BaselibDelegateTest, HostCallbacksAndForeignReceivers) {
  Run("var cb = BaselibTest.Counter.MakeCallback();");
  // cb wraps a function without an object, so its Target is null. The borrowed methods tell two
  // receivers apart: a System.Object has a host value that is no delegate, while a plain object
  // has no host value at all.
  const Case cases[] = {
      {"cb instanceof System.Delegate", "true"},
      {"cb.GetType().FullName", "System.HostCallback"},
      {"cb.Method.Name", "OnCallback"},
      {"cb.Target", "null"},
      {"cb.DynamicInvoke([7])", "1:7"},
      // A receiver that is not a delegate: no delegate behind it.
      {"System.Delegate.prototype.Clone.call(new System.Object())",
       "error: NullReferenceException: Object reference not set to an instance of an object."},
      {"System.Delegate.prototype.GetInvocationList.call({})",
       "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      // Null passes both parameter tests; the hook refuses a null record.
      {"cb.GetObjectData(null, null)", "error: ArgumentNullException: Value cannot be null."},
      {"cb.GetObjectData(1, null)", "error: arguments not match."},
  };
  Check(cases);
}

}  // namespace
}  // namespace BaselibTest
