// The binding pattern through scripts: overload choice, errors, lengths, receivers and struct values.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/binding/BindingFixture.h"

namespace KitTest {
namespace {

using DispatchTest = BindingFixture;

using Case = HostTest::ScriptCase;

// Exact argument count first, then the first overload in declaration order whose every argument passes the test.
TEST_F(DispatchTest, OverloadsByCountThenDeclarationOrder) {
  Run("var n = new KitTest.Node('a', 2);");
  const Case cases[] = {
      {"n.Take(1)", "int"},
      {"n.Take(1.5)", "int"},
      {"n.Take(true)", "bool"},
      {"n.Take(null)", "bool"},
      {"n.Take(undefined)", "bool"},
      {"n.Take('s')", "string"},
      {"n.Take(new KitTest.Leaf())", "node"},
      {"n.Take(new KitTest.Point(1, 2))", "point"},
      {"n.Take(1, 2)", "two"},
      {"n.Take()", "error: arguments not match."},
      {"n.Take(1, 2, 3)", "error: arguments not match."},
      {"n.Take(1, undefined)", "error: arguments not match."},
      {"n.Take('1', 2)", "error: arguments not match."},
      {"n.Pair(1, 'b')", "1b"},
      {"n.Pair('a', 2)", "a2"},
      {"n.Pair(1, 2)", "error: arguments not match."},
      {"n.Twice(3)", "6"},
      {"KitTest.Node.Twice(3)", "6"},
      {"KitTest.Node.Hello()", "hello"},
      {"KitTest.Node.Hello(1)", "error: arguments not match."},
      {"new KitTest.Leaf().Kind()", "leaf"},
      {"KitTest.Node.prototype.Kind.call(new KitTest.Leaf())", "leaf"},
      {"new KitTest.Leaf().Label()", "<leaf>"},
  };
  Check(cases);
}

// A plain object passes a class or struct parameter's test and then fails its conversion; an object of an
// unrelated class passes a struct parameter's test and is never read as that struct.
TEST_F(DispatchTest, ConversionsAfterTheTestRaiseHostErrors) {
  Run("var n = new KitTest.Node('a', 2);");
  EXPECT_EQ(Value("n.Take({})").rfind("error: Exception: [quick_class] Zero pointer exception. (classId: 0)", 0), 0u)
      << Value("n.Take({})");
  // A script that writes the hidden class-id property gets an error, never a host object read from its bits.
  std::string forged = Value("n.Take({'\\u00ffclassId': " + std::to_string(QuickJsBinding::GetClassId<Node>()) + "})");
  EXPECT_EQ(forged.rfind("error: Exception: [quick_class] Zero pointer exception.", 0), 0u) << forged;
  std::string other = Value("n.Take(new KitTest.Other())");
  EXPECT_EQ(other.rfind("error: InvalidCastException: ", 0), 0u) << other;
}

// A name with one overload has an engine function of its own: it must test its arguments, take the receiver and
// convert exactly as the dispatcher does for a list of several.
TEST_F(DispatchTest, OneOverloadTestsItsArgumentsAsTheDispatcherDoes) {
  Run("var n = new KitTest.Node('a', 4); var p = new KitTest.Point(1, 2);");
  const Case cases[] = {
      {"KitTest.Node.Twice(2.5)", "4"},
      {"KitTest.Node.Twice('3')", "error: arguments not match."},
      {"KitTest.Node.Twice(true)", "error: arguments not match."},
      {"KitTest.Node.Twice(null)", "error: arguments not match."},
      {"KitTest.Node.Twice(undefined)", "error: arguments not match."},
      {"KitTest.Node.Twice({})", "error: arguments not match."},
      {"KitTest.Node.Twice(3, 4)", "error: arguments not match."},
      {"n.Twice(2)", "8"},
      {"n.Twice(p)", "error: arguments not match."},
      {"(p.Scale(2), p.x + ',' + p.y)", "1,2"},
      {"p.Scale('2')", "error: arguments not match."},
      {"(n.count = 7, n.count)", "7"},
      {"(n.label = 'z', n.label)", "<z!>"},
  };
  Check(cases);
}

// A host-object argument of a name with one overload is read once, by its test, and converted from that read:
// every kind of argument must still be taken or refused as the dispatcher does.
TEST_F(DispatchTest, OneOverloadTakesHostObjectsAsTheDispatcherDoes) {
  Run("var o = new KitTest.Other(); var n = new KitTest.Node('a', 4); var l = new KitTest.Leaf();"
      "var p = new KitTest.Point(1, 2); var fake = {}; fake[Object.getOwnPropertyNames(n)[0]] = 1;");
  const Case cases[] = {
      {"o.KindOf(n) + o.KindOf(l) + o.KindOf(null) + o.KindOf(undefined)", "nodeleafnonenone"},
      {"o.Held(n) + o.Held(null)", "<a>none"},
      {"KitTest.Other.Count(n) + ',' + KitTest.Other.Count(null)", "4,-1"},
      {"o.Both(1, l, n) + o.Both(2, null, l)", "1leafnode2noneleaf"},
      {"o.After('s', l) + o.After(null, n)", "sleafnode"},
      {"o.KindOf(o)", "error: arguments not match."},
      {"o.KindOf(p)", "error: arguments not match."},
      {"o.KindOf(3)", "error: arguments not match."},
      {"o.KindOf('n')", "error: arguments not match."},
      {"o.Both(1, n, o)", "error: arguments not match."},
      {"o.KindOf(n, n)", "error: arguments not match."},
      {"o.KindOf({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)*"},
      {"o.Held({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)*"},
      {"o.KindOf(function () {})", "error: InvalidCastException: *"},
      {"o.KindOf(fake)", "error: Exception: [quick_class] Zero pointer exception. (classId: 1)*"},
  };
  Check(cases);
}

TEST_F(DispatchTest, ErrorTexts) {
  const Case cases[] = {
      {"new KitTest.Shape()", "error: Shape cannot be instantiated."},
      {"new KitTest.Shape(1, 2)", "error: Shape cannot be instantiated."},
      {"new KitTest.Sealed()", "error: Sealed no constructor available."},
      {"new KitTest.Sealed(1)", "error: Sealed no constructor available."},
      {"new KitTest.Node(1)", "error: arguments not match."},
      {"new KitTest.Point()", "error: arguments not match."},
      {"KitTest.Node()", "error: must be called with new"},
  };
  Check(cases);
}

// A host exception anywhere in a wrapper, getters and setters included, becomes the script error
// "<type>: <message>\n<stack>" and the system goes on.
TEST_F(DispatchTest, HostExceptionsBecomeScriptErrors) {
  Run("var n = new KitTest.Node('a', 2);");
  const Case cases[] = {
      {"n.Fail()", "error: ArgumentException: bad node\n"},
      {"n.boom", "error: InvalidOperationException: no boom\n"},
      {"KitTest.Node.prototype.Label.call(new KitTest.Other())", "error: NullReferenceException: "},
      {"KitTest.Node.prototype.Label.call({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"KitTest.Node.prototype.name", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"(function () { KitTest.Node.prototype.count = 5; })()", "error: Exception: [quick_class] Zero pointer"},
      {"(function () { n.count = {}; })()", "error: Exception: [quick_class] Zero pointer"},
      {"KitTest.Point.prototype.Sum", "undefined"},
      {"KitTest.Point.prototype.sum", "error: Exception: [quick_struct] Zero pointer exception. (Type: KitTest.Point)"},
  };
  for (const Case& c : cases) {
    std::string v = Value(c.expression);
    EXPECT_EQ(v.rfind(c.expected, 0), 0u) << c.expression << " gave " << v;
  }
  EXPECT_EQ(Value("n.Label()"), "<a>");
}

TEST_F(DispatchTest, Lengths) {
  const Case cases[] = {
      {"KitTest.Node.length", "0"},
      {"KitTest.Node.TypeOf.length", "0"},
      {"KitTest.Node.Twice.length", "1"},
      {"KitTest.Node.prototype.Take.length", "0"},
      {"KitTest.Node.prototype.Pair.length", "2"},
      {"KitTest.Node.prototype.Label.length", "0"},
      {"KitTest.Node.prototype.Twice.length", "1"},
      {"KitTest.Point.prototype.Equals.length", "1"},
      {"Lumerel.Panel.prototype.setXY.length", "2"},
      {"KitTest.Node.name", "Node"},
      {"KitTest.Node.prototype.Take.name", "Take"},
  };
  Check(cases);
}

TEST_F(DispatchTest, PropertiesFieldsAndConstants) {
  Run("var n = new KitTest.Node('a', 2);");
  const Case cases[] = {
      {"n.name", "a"},
      {"(n.name = 'b', n.name)", "b"},
      {"(n.count = '7', n.count)", "7"},
      {"(n.fixed = 9, n.fixed)", "7"},
      {"(n.label = 'c', n.name)", "c!"},
      {"n.label", "<c!>"},
      {"(KitTest.Node.counter = 4, KitTest.Node.counter)", "4"},
      {"KitTest.Node.Limit", "0.000009999999747378752"},
      {"(KitTest.Node.Limit = 3, KitTest.Node.Limit)", "0.000009999999747378752"},
      {"Object.keys(n).length", "1"},
  };
  Check(cases);
  EXPECT_EQ(Node::counter, 4);
  Node::counter = 0;
}

// Struct receivers are copies: setters and mutating methods change only the copy.
TEST_F(DispatchTest, StructValuesNeverChange) {
  Run("var p = new KitTest.Point(1, 2);");
  const Case cases[] = {
      {"(p.x = 5, p.x)", "1"},
      {"(p.Scale(3), p.x)", "1"},
      {"p.Scale(3)", "undefined"},
      {"p.sum", "3"},
      {"new KitTest.Point(4).y", "4"},
      {"KitTest.Point.Add(p, p).sum", "6"},
      {"KitTest.Point.zero === KitTest.Point.zero", "true"},
      {"new KitTest.Point(1, 2) === p", "true"},
      {"p.Equals(p)", "false"},
      {"p instanceof KitTest.Point", "true"},
      {"p.ToString()", "KitTest.Point"},
  };
  Check(cases);
}

TEST_F(DispatchTest, ToolkitMethodsBeginLowerCase) {
  Run("var panel = new Lumerel.Panel();");
  const Case cases[] = {
      {"typeof panel.SetXY", "undefined"},
      {"(panel.setXY(1, 2), panel.px)", "3"},
      {"Lumerel.Panel.getCount()", "3"},
      {"typeof Lumerel.Panel.TypeOf", "function"},
  };
  Check(cases);
}

TEST_F(DispatchTest, TypeOfGivesOneObjectPerType) {
  const Case cases[] = {
      {"KitTest.Node.TypeOf() === KitTest.Node.TypeOf(1, 2)", "true"},
      {"KitTest.Node.TypeOf() === KitTest.Leaf.TypeOf()", "false"},
      {"KitTest.Node.TypeOf().ToString()", "KitTest.Node"},
      {"KitTest.Node.TypeOf() instanceof System.Object", "true"},
  };
  Check(cases);
}

// One host object has one script object while it lives; a script subclass still gets the bound class's objects.
TEST_F(DispatchTest, IdentityAndNewTarget) {
  Run("var n = new KitTest.Node('a', 2);");
  Run("class Sub extends KitTest.Node {}");
  EXPECT_EQ(Value("Object.getPrototypeOf(new Sub()) === KitTest.Node.prototype"), "true");
  EXPECT_EQ(Value("n.Take(n)"), "node");
}

// A host type without a binding of its own: its objects reach scripts as objects of the nearest bound base's
// class, holding a host object whose type is not that class's own.
class Twig : public Leaf {
  DRUNE_CLASS("KitTest", Twig, Leaf);

public:
  std::string Kind() const override { return "twig"; }
};

// Receivers and host-object or struct arguments of exactly their bound type are read in place; every other object
// takes the full read. Both roads must answer alike, before and after the first call has kept what the in-place
// read compares with, so every case runs twice.
TEST_F(DispatchTest, ReadsInPlaceAndTheFullReadAgree) {
  Run("var n = new KitTest.Node('a', 4); var l = new KitTest.Leaf(); var o = new KitTest.Other();"
      "var p = new KitTest.Point(1, 2); var q = new KitTest.Point(3, 4);");
  JSValue twig = rt->NewJsValue(System::Ref<Node>(System::MakeRef<Twig>()));
  JSValue global = QuickJs::JS_GetGlobalObject(ctx);
  QuickJs::JS_SetPropertyStr(ctx, global, "t", twig);
  QuickJs::JS_FreeValue(ctx, global);
  Run("t.count = 3; l.count = 5;");
  const Case cases[] = {
      // Receivers: exactly the class, a bound derived class, an unbound derived type, none.
      {"n.Label() + l.Label() + t.Label()", "<a><leaf><leaf>"},
      {"n.Kind() + l.Kind() + t.Kind()", "nodeleaftwig"},
      {"n.Twice(2) + ',' + l.Twice(2) + ',' + t.Twice(2)", "8,10,6"},
      {"n.name + l.name + t.name", "aleafleaf"},
      {"t.count + l.count", "8"},
      {"t instanceof KitTest.Leaf", "true"},
      {"KitTest.Node.prototype.Label.call(o)", "error: NullReferenceException: *"},
      {"KitTest.Node.prototype.Label.call(p)", "error: NullReferenceException: *"},
      {"KitTest.Node.prototype.Label.call({})", "error: Exception: [quick_class] Zero pointer exception.*"},
      {"Object.getOwnPropertyDescriptor(KitTest.Node.prototype, 'name').get.call(o)",
       "error: NullReferenceException: *"},
      // Host-object arguments, borrowed and held.
      {"o.KindOf(n) + o.KindOf(l) + o.KindOf(t) + o.KindOf(null)", "nodeleaftwignone"},
      {"o.Held(n) + o.Held(l) + o.Held(t)", "<a><leaf><leaf>"},
      {"o.KindOf(o)", "error: arguments not match."},
      {"o.KindOf(p)", "error: arguments not match."},
      // Struct arguments: exactly the struct, nil, a struct object made by a script, other objects.
      {"KitTest.Point.Add(p, q).sum", "10"},
      {"KitTest.Point.Add(null, q).sum", "7"},
      {"KitTest.Point.Add(undefined, KitTest.Point.zero).sum", "0"},
      {"KitTest.Point.Add(n, q)", "error: InvalidCastException: *"},
      {"KitTest.Point.Add({}, q)", "error: Exception: [quick_struct] Zero pointer exception. (Type: KitTest.Point)*"},
  };
  Check(cases);
  Check(cases);
}

// The engine numbers a script function's record in 16 bits: past them the tables refuse a record instead of letting
// a call reach another one's. Filled in a child process, so this process keeps its own tables.
TEST(DispatchLimitTest, RecordsPastTheEnginesNumbersAreRefused) {
  EXPECT_EXIT(
      {
        using Quick::BindingKit::Dispatch;
        for (;;) {
          int32_t magic = -1;
          try {
            magic = Dispatch::AddMethod();
          } catch (const System::InvalidOperationException&) {
            std::exit(magic == -1 && Dispatch::FindMethod(INT16_MAX) != nullptr ? 3 : 4);
          }
          if (magic > INT16_MAX) std::exit(5);
        }
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace KitTest
