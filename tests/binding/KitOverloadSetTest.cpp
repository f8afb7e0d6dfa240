// Names and constructors of several overloads: the function made for a set given at once chooses as the dispatcher
// does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/handles/JsFunction.h"
#include "tests/binding/BindingFixture.h"

namespace KitTest {

class Chooser : public System::Object {
  DRUNE_CLASS("KitTest", Chooser, System::Object);

public:
  std::string Pick(bool) const { return "bool"; }
  std::string Pick(double) const { return "number"; }
  std::string Pick(const std::string& s) const { return "string:" + s; }
  std::string Pick(Node* n) const { return n ? "node:" + n->Kind() : "node:none"; }
  std::string Pick(const Point&) const { return "point"; }
  std::string Pick(double, const std::string& s) const { return "two:" + s; }
  std::string Pick(const System::Any&, const System::Any&, const System::Any&) const { return "three"; }

  // A struct declared before a class takes host objects of that class too.
  std::string Capture(const Point&) const { return "point"; }
  std::string Capture(Node*) const { return "node"; }

  // Text declared before bool takes null and undefined.
  std::string Order(const std::string&) const { return "string"; }
  std::string Order(bool) const { return "bool"; }

  std::string Call(const System::Ref<Quick::JsFunction>& f) const { return f ? "function" : "function:none"; }
  std::string Call(double) const { return "number"; }

  static std::string Static(int32_t v) { return "int:" + std::to_string(v); }
  static std::string Static(const std::string& s) { return "text:" + s; }
  static std::string Static(int32_t, int32_t) { return "pair"; }
};

class ChooserJsBinding : public QuickJsBinding {
public:
  explicit ChooserJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Chooser>()) {}
  void Export() override {
    ClassBuilder<Chooser> c(*this, "KitTest");
    c.constructors<Ctor<>>();
    using C = Chooser;
    auto pickBool = overload<std::string (C::*)(bool) const>(&C::Pick);
    auto pickNumber = overload<std::string (C::*)(double) const>(&C::Pick);
    auto pickText = overload<std::string (C::*)(const std::string&) const>(&C::Pick);
    auto pickNode = overload<std::string (C::*)(Node*) const>(&C::Pick);
    auto pickPoint = overload<std::string (C::*)(const Point&) const>(&C::Pick);
    auto pickTwo = overload<std::string (C::*)(double, const std::string&) const>(&C::Pick);
    auto pickThree =
        overload<std::string (C::*)(const System::Any&, const System::Any&, const System::Any&) const>(&C::Pick);
    // The same list twice: given at once, and one overload at a time (the dispatcher's road).
    c.method("Pick", pickBool, pickNumber, pickText, pickNode, pickPoint, pickTwo, pickThree);
    c.method("PickApart", pickBool);
    c.method("PickApart", pickNumber);
    c.method("PickApart", pickText);
    c.method("PickApart", pickNode);
    c.method("PickApart", pickPoint);
    c.method("PickApart", pickTwo);
    c.method("PickApart", pickThree);
    // Given at once, then one more: the set is no longer the one its function was made for.
    c.method("PickLater", pickBool, pickNumber, pickText);
    c.method("PickLater", pickTwo);
    c.method("Capture", overload<std::string (C::*)(const Point&) const>(&C::Capture),
             overload<std::string (C::*)(Node*) const>(&C::Capture));
    c.method("Order", overload<std::string (C::*)(const std::string&) const>(&C::Order),
             overload<std::string (C::*)(bool) const>(&C::Order));
    c.method("Call", overload<std::string (C::*)(const System::Ref<Quick::JsFunction>&) const>(&C::Call),
             overload<std::string (C::*)(double) const>(&C::Call));
    c.static_method("Static", overload<std::string (*)(int32_t)>(&C::Static),
                    overload<std::string (*)(const std::string&)>(&C::Static),
                    overload<std::string (*)(int32_t, int32_t)>(&C::Static));
  }
};

// Constructors of every argument kind, given at once (Maker) and one at a time as factories (MakerApart).
class Maker : public System::Object {
  DRUNE_CLASS("KitTest", Maker, System::Object);

public:
  explicit Maker(bool) : made("bool") {}
  explicit Maker(double) : made("number") {}
  explicit Maker(const std::string& s) : made("string:" + s) {}
  explicit Maker(Node* n) : made(n ? "node:" + n->Kind() : "node:none") {}
  explicit Maker(const Point&) : made("point") {}
  Maker(double, const std::string& s) : made("two:" + s) {}
  Maker(const System::Any&, const System::Any&, const System::Any&) : made("three") {}

  std::string made;
};

class MakerApart : public Maker {
  DRUNE_CLASS("KitTest", MakerApart, Maker);

public:
  using Maker::Maker;
};

// One constructor of a host object, its record read once by the test; and constructors that are refused
// whatever the list gave.
class Holder : public System::Object {
  DRUNE_CLASS("KitTest", Holder, System::Object);

public:
  explicit Holder(System::Ref<Node> n) : held(std::move(n)) {}
  System::Ref<Node> held;
};

class Refused : public System::Object {
  DRUNE_CLASS("KitTest", Refused, System::Object);
};

class MakerJsBinding : public QuickJsBinding {
public:
  explicit MakerJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Maker>()) {}
  void Export() override {
    ClassBuilder<Maker> c(*this, "KitTest");
    c.constructors<Ctor<bool>, Ctor<double>, Ctor<const std::string&>, Ctor<Node*>, Ctor<const Point&>,
                   Ctor<double, const std::string&>,
                   Ctor<const System::Any&, const System::Any&, const System::Any&>>();
    c.property("made", &Maker::made);
  }
};

template <class... A>
System::Ref<MakerApart> MakeApart(A... a) {
  return System::Ref<MakerApart>(new MakerApart(a...));
}

class MakerApartJsBinding : public QuickJsBinding {
public:
  explicit MakerApartJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<MakerApart>()) {}
  void Export() override {
    ClassBuilder<MakerApart> c(*this, "KitTest");
    c.constructors(&MakeApart<bool>);
    c.constructors(&MakeApart<double>);
    c.constructors(&MakeApart<const std::string&>);
    c.constructors(&MakeApart<Node*>);
    c.constructors(&MakeApart<const Point&>);
    c.constructors(&MakeApart<double, const std::string&>);
    c.constructors(&MakeApart<const System::Any&, const System::Any&, const System::Any&>);
  }
};

class HolderJsBinding : public QuickJsBinding {
public:
  explicit HolderJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Holder>()) {}
  void Export() override {
    ClassBuilder<Holder> c(*this, "KitTest");
    c.constructors<Ctor<System::Ref<Node>>>();
    c.property("held", [](const Holder& h) { return h.held ? h.held->Label() : std::string("none"); });
  }
};

class RefusedJsBinding : public QuickJsBinding {
public:
  explicit RefusedJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Refused>()) {}
  void Export() override {
    ClassBuilder<Refused> c(*this, "KitTest");
    c.constructors<Ctor<>>();
    c.not_instantiable();
  }
};

namespace {

const Quick::JsBindingEntry ChooserTable[] = {
    {"System", "Object", &Quick::MakeBinding<TestObjectJsBinding>},
    {"KitTest", "Node", &Quick::MakeBinding<NodeJsBinding>},
    {"KitTest", "Leaf", &Quick::MakeBinding<LeafJsBinding>},
    {"KitTest", "Point", &Quick::MakeBinding<PointJsBinding>},
    {"KitTest", "Chooser", &Quick::MakeBinding<ChooserJsBinding>},
    {"KitTest", "Maker", &Quick::MakeBinding<MakerJsBinding>},
    {"KitTest", "MakerApart", &Quick::MakeBinding<MakerApartJsBinding>},
    {"KitTest", "Holder", &Quick::MakeBinding<HolderJsBinding>},
    {"KitTest", "Refused", &Quick::MakeBinding<RefusedJsBinding>},
};

class OverloadSetTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    // Errors compare by their first line: the stacks of two roads differ.
    firstErrorLine = true;
    Quick::BindingExporter::Export(ctx, ChooserTable, {});
    Run("var c = new KitTest.Chooser(); var n = new KitTest.Node('a', 2); var leaf = new KitTest.Leaf();"
        "var p = new KitTest.Point(1, 2);");
  }
};

// Count first, then declaration order, the tests by argument kind; each case is the arguments and what the call
// answers.
const HostTest::ScriptCase kChoiceCases[] = {
      {"1", "number"},
      {"-0.5", "number"},
      {"NaN", "number"},
      {"true", "bool"},
      {"false", "bool"},
      {"null", "bool"},
      {"undefined", "bool"},
      {"'abc'", "string:abc"},
      {"''", "string:"},
      {"n", "node:node"},
      {"leaf", "node:leaf"},
      // A copy of a struct is no host object: the class test refuses it, the struct test takes it.
      {"p", "point"},
      // A plain object or a function passes the text test and fails its conversion.
      {"{}", "error: Exception: [quick_class] Zero pointer exception.*"},
      {"function () {}", "error: InvalidCastException: *"},
      {"Symbol()", "error: arguments not match."},
      {"", "error: arguments not match."},
      {"1, 'x'", "two:x"},
      {"1, 2", "error: arguments not match."},
      {"'x', 'y'", "error: arguments not match."},
      {"null, 'x'", "error: arguments not match."},
      {"1, 2, 3", "three"},
      {"Symbol(), null, n", "three"},
      {"1, 2, 3, 4", "error: arguments not match."},
};

// The compiled choice (together) and the dispatcher's (apart) answer every case alike, as the table says.
template <class Call>
void ExpectTheSameChoice(Call together, Call apart) {
  for (const HostTest::ScriptCase& k : kChoiceCases) {
    std::string args = k.expression;
    std::string one = together(args);
    EXPECT_EQ(one, apart(args)) << args;
    std::string expected = k.expected;
    if (expected.back() == '*')
      EXPECT_EQ(one.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << args;
    else
      EXPECT_EQ(one, expected) << args;
  }
}

// A method name's own function against the same overloads given one at a time.
TEST_F(OverloadSetTest, ChoosesAsTheDispatcherDoes) {
  using Call = std::function<std::string(const std::string&)>;
  ExpectTheSameChoice<Call>([&](const std::string& args) { return Value("c.Pick(" + args + ")"); },
                            [&](const std::string& args) { return Value("c.PickApart(" + args + ")"); });
}

// The constructors' own function against factories given one at a time.
TEST_F(OverloadSetTest, ConstructorsChooseAsTheDispatcherDoes) {
  using Call = std::function<std::string(const std::string&)>;
  ExpectTheSameChoice<Call>([&](const std::string& args) { return Value("new KitTest.Maker(" + args + ").made"); },
                            [&](const std::string& args) { return Value("new KitTest.MakerApart(" + args + ").made"); });
}

TEST_F(OverloadSetTest, OneConstructorAndRefusedConstructors) {
  const HostTest::ScriptCase cases[] = {
      {"new KitTest.Holder(n).held", "<a>"},
      {"new KitTest.Holder(leaf).held", "<leaf>"},
      {"new KitTest.Holder(null).held", "none"},
      {"new KitTest.Holder(p)", "error: arguments not match."},
      {"new KitTest.Holder()", "error: arguments not match."},
      {"new KitTest.Holder(n, n)", "error: arguments not match."},
      {"new KitTest.Holder(c)", "error: arguments not match."},
      {"KitTest.Holder(n)", "error: must be called with new"},
      {"new KitTest.Maker(1) instanceof KitTest.Maker", "true"},
      {"new KitTest.MakerApart(1) instanceof KitTest.Maker", "true"},
      // A list that refuses construction refuses it before any choice, the constructors it gave or not.
      {"new KitTest.Refused()", "error: Refused cannot be instantiated."},
      {"new KitTest.Refused(1)", "error: Refused cannot be instantiated."},
  };
  Check(cases);
}

TEST_F(OverloadSetTest, DeclarationOrderWinsOverCloserMatches) {
  const HostTest::ScriptCase cases[] = {
      {"c.Capture(p)", "point"},
      // The struct overload takes the node first and refuses to read it as a point.
      {"c.Capture(n)", "error: InvalidCastException: *"},
      {"c.Capture(null)", "point"},
      {"c.Capture(1)", "error: arguments not match."},
      {"c.Order(null)", "string"},
      {"c.Order(undefined)", "string"},
      {"c.Order(true)", "bool"},
      {"c.Order('t')", "string"},
      {"c.Order(1)", "error: arguments not match."},
      {"c.Call(function () {})", "function"},
      {"c.Call(null)", "function:none"},
      {"c.Call(2)", "number"},
      {"c.Call('2')", "error: arguments not match."},
      {"KitTest.Chooser.Static(3)", "int:3"},
      {"KitTest.Chooser.Static('s')", "text:s"},
      {"KitTest.Chooser.Static(1, 2)", "pair"},
      {"KitTest.Chooser.Static(true)", "error: arguments not match."},
      {"KitTest.Chooser.Static()", "error: arguments not match."},
      {"KitTest.Chooser.Static.length", "0"},
      {"c.Pick.length", "0"},
      {"c.Capture.length", "1"},
  };
  Check(cases);
}

// Overloads added to a set after it was given keep every overload reachable.
TEST_F(OverloadSetTest, ASetGivenAgainKeepsEveryOverload) {
  const HostTest::ScriptCase cases[] = {
      {"c.PickLater(true)", "bool"},
      {"c.PickLater(2)", "number"},
      {"c.PickLater('s')", "string:s"},
      {"c.PickLater(1, 'x')", "two:x"},
      {"c.PickLater(n)", "error: arguments not match."},
      {"c.PickLater()", "error: arguments not match."},
  };
  Check(cases);
}

// A receiver of another class is refused by every overload's call, as by a single one.
TEST_F(OverloadSetTest, ReceiverOfAnotherClass) {
  const HostTest::ScriptCase cases[] = {
      {"KitTest.Chooser.prototype.Pick.call(n, 1)", "error: NullReferenceException: *"},
      {"KitTest.Chooser.prototype.Pick.call({}, 1)", "error: *"},
  };
  Check(cases);
  EXPECT_EQ(Value("KitTest.Chooser.prototype.Pick.call(n, 1)"), Value("KitTest.Chooser.prototype.PickApart.call(n, 1)"));
  EXPECT_EQ(Value("KitTest.Chooser.prototype.Pick.call({}, 1)"),
            Value("KitTest.Chooser.prototype.PickApart.call({}, 1)"));
}

}  // namespace
}  // namespace KitTest
