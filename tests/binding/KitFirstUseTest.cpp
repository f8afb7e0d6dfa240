// Classes defined at their first use: what a script sees of a namespace before and after, and each road that
// defines a waiting class (a script's read, write or description, a host object handed over, reflection, a
// subclass), with errors of a failing definition reaching the script, and what hand-written exporters add to a
// waiting class arriving with its definition.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/JsBindingRegistry.h"
#include "platform/system/Exception.h"
#include "tests/binding/BindingFixture.h"

namespace KitTest {
namespace {

using Quick::JSValue;
using Quick::JsBindingRegistry;
using Quick::QuickJs;

bool Awaits(const System::Type* type) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData(type);
  return binding != nullptr && binding->awaiting();
}

class FirstUseTest : public BindingFixture {
protected:
  // Hands a new Leaf to the script as the global `held`, as a host call returning one would.
  void HandOverLeaf() {
    JSValue leaf = rt->NewJsValue(System::Ref<Node>(System::MakeRef<Leaf>()));
    JSValue global = QuickJs::JS_GetGlobalObject(ctx);
    QuickJs::JS_SetPropertyStr(ctx, global, "held", leaf);
    QuickJs::JS_FreeValue(ctx, global);
  }
};

// The namespaces hold every class from the start, in the export's order. Asking for their names defines none;
// the engine's Object.keys asks each property's description (and defines the classes), with the same answer.
TEST_F(FirstUseTest, NamespacesListWaitingClassesInExportOrder) {
  const ScriptCase names[] = {
      {"Object.getOwnPropertyNames(KitTest).join()", "Node,Leaf,Other,Shape,Sealed,Point"},
      {"Object.getOwnPropertyNames(Lumerel).join()", "Panel"},
      {"'Other' in KitTest", "true"},
      {"KitTest.hasOwnProperty('Sealed')", "true"},
  };
  Check(names);
  for (const System::Type* type : {System::TypeOf<Node>(), System::TypeOf<Leaf>(), System::TypeOf<Other>(),
                                   System::TypeOf<Shape>(), System::TypeOf<Panel>()}) {
    EXPECT_TRUE(Awaits(type)) << type->FullName();
  }
  const ScriptCase listed[] = {
      {"(function () { var n = []; for (var k in KitTest) n.push(k); return n.join(); })()",
       "Node,Leaf,Other,Shape,Sealed,Point"},
      {"Object.keys(KitTest).join()", "Node,Leaf,Other,Shape,Sealed,Point"},
      {"Object.keys(Lumerel).join()", "Panel"},
      {"Object.getOwnPropertyNames(KitTest).join()", "Node,Leaf,Other,Shape,Sealed,Point"},
  };
  Check(listed);
}

// Each script road to a class defines it with what an export gives it; its bases come first.
TEST_F(FirstUseTest, ScriptRoadsDefineTheClass) {
  const ScriptCase cases[] = {
      {"typeof KitTest.Leaf", "function"},
      {"Object.getPrototypeOf(KitTest.Leaf.prototype) === KitTest.Node.prototype", "true"},
      {"Object.getPrototypeOf(KitTest.Node.prototype) === System.Object.prototype", "true"},
      {"new KitTest.Leaf().Kind() + new KitTest.Leaf().Label()", "leaf<leaf>"},
      {"new KitTest.Leaf() instanceof KitTest.Node", "true"},
      {"KitTest.Node.Hello() + KitTest.Node.Twice(4) + KitTest.Node.counter", "hello80"},
      {"typeof KitTest.Leaf.TypeOf()", "object"},
      {"(function (d) { return [typeof d.value, d.writable, d.enumerable, d.configurable].join(); })"
       "(Object.getOwnPropertyDescriptor(KitTest, 'Other'))",
       "function,true,true,true"},
      {"(function () { class Mine extends KitTest.Point { constructor() { super(1, 2); } } return new Mine().x; })()",
       "1"},
      {"Object.values(Lumerel).map(function (c) { return c.name; }).join()", "Panel"},
  };
  Check(cases);
  EXPECT_FALSE(Awaits(System::TypeOf<Leaf>()));
  EXPECT_FALSE(Awaits(System::TypeOf<Node>()));
  EXPECT_FALSE(Awaits(System::TypeOf<Point>()));
  EXPECT_FALSE(Awaits(System::TypeOf<Panel>()));
  // Named by nothing so far.
  EXPECT_TRUE(Awaits(System::TypeOf<Sealed>()));
}

// A script that replaces or removes a waiting class before naming it keeps what it wrote; the host still gets
// the class when it needs it, and the class then stays off the namespace it was deleted from.
TEST_F(FirstUseTest, ScriptsReplaceAndDeleteWaitingClasses) {
  Run("KitTest.Other = 5; Object.defineProperty(KitTest, 'Point', { value: 'p', enumerable: false });"
      "delete KitTest.Leaf;");
  const ScriptCase cases[] = {
      {"KitTest.Other", "5"},
      {"KitTest.Point", "p"},
      {"'Leaf' in KitTest", "false"},
      {"Object.keys(KitTest).join()", "Node,Other,Shape,Sealed"},
  };
  Check(cases);
  // The replaced ones were defined on the way; the deleted one waits for the host.
  EXPECT_FALSE(Awaits(System::TypeOf<Other>()));
  EXPECT_TRUE(Awaits(System::TypeOf<Leaf>()));
  HandOverLeaf();
  const ScriptCase after[] = {
      {"held.Kind() + held.Label()", "leaf<leaf>"},
      {"held instanceof KitTest.Node", "true"},
      {"held.constructor.name", "Leaf"},
      {"'Leaf' in KitTest", "false"},
  };
  Check(after);
}

// A host object reaches a script that never named its class: the class and its bases are defined for it, and
// the namespace property the script reads later is that same class.
TEST_F(FirstUseTest, HostObjectsBeforeTheScriptNamesTheirClass) {
  EXPECT_TRUE(Awaits(System::TypeOf<Leaf>()));
  HandOverLeaf();
  EXPECT_FALSE(Awaits(System::TypeOf<Leaf>()));
  EXPECT_FALSE(Awaits(System::TypeOf<Node>()));
  // The registry's answer for a class id defines a class too.
  EXPECT_TRUE(Awaits(System::TypeOf<Other>()));
  EXPECT_NE(JsBindingRegistry::GetClassId(System::TypeOf<Other>()), 0u);
  EXPECT_FALSE(Awaits(System::TypeOf<Other>()));
  const ScriptCase cases[] = {
      {"held.Kind()", "leaf"},
      {"Object.getPrototypeOf(held) === KitTest.Leaf.prototype", "true"},
      {"held instanceof KitTest.Leaf && held instanceof KitTest.Node", "true"},
      {"Object.keys(KitTest).join()", "Node,Leaf,Other,Shape,Sealed,Point"},
  };
  Check(cases);
}

// Reflection asks for a waiting class's members: the class is defined first, and lookups by name find it.
TEST_F(FirstUseTest, ReflectionDefinesTheClass) {
  const System::Type* node = System::Type::Find("KitTest.Node");
  ASSERT_EQ(node, System::TypeOf<Node>());
  EXPECT_TRUE(Awaits(node));
  EXPECT_FALSE(node->FindMembers("Label").empty());
  EXPECT_FALSE(Awaits(node));
  EXPECT_TRUE(Awaits(System::TypeOf<Other>()));
  // The list of every type defines every waiting class, so the types their members name are there.
  (void)System::Type::Registered();
  EXPECT_FALSE(Awaits(System::TypeOf<Other>()));
  EXPECT_EQ(Value("typeof KitTest.Other.prototype.KindOf"), "function");
}

// The host's own accessors define a waiting class: hand-written exporters add members to its prototype.
TEST_F(FirstUseTest, HostAccessorsDefineTheClass) {
  QuickJsBinding* point = QuickJsBinding::GetJsBindingData<Point>();
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->awaiting());
  ASSERT_TRUE(point->prototype().IsObject());
  EXPECT_FALSE(point->awaiting());
  EXPECT_EQ(Value("KitTest.Point.prototype === Object.getPrototypeOf(new KitTest.Point(1, 2))"), "true");
  EXPECT_EQ(Value("KitTest.Point.zero.x + KitTest.Point.Add(new KitTest.Point(1, 2), new KitTest.Point(3, 4)).y"),
            "6");
}

std::vector<std::string>& Additions() {
  static std::vector<std::string> runs;
  return runs;
}

JSValue Returns42(JSContext*, JSValue, int32_t, JSValue*) { return JSValue::JS_MKVAL(Quick::JSTag::Int, 42); }
JSValue Returns43(JSContext*, JSValue, int32_t, JSValue*) { return JSValue::JS_MKVAL(Quick::JSTag::Int, 43); }

// Two hand-written exporters adding to the same waiting class, the second replacing what the first and the
// generated members gave it, and one adding to a subclass.
void AddToNode(JSContext* ctx) {
  QuickJsBinding::GetJsBindingData<Node>()->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue proto) {
    Additions().push_back("Node first");
    QuickJs::quick_set_prop_function(c, proto, "Label", &Returns42, 1);
    QuickJs::quick_set_prop_function(c, proto, "Kind", &Returns42, 0);
    QuickJs::quick_set_prop_function(c, ctor, "Extra", &Returns42, 0);
  });
}
void AddToNodeAndLeaf(JSContext* ctx) {
  QuickJsBinding::GetJsBindingData<Leaf>()->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    Additions().push_back("Leaf");
    QuickJs::quick_set_prop_function(c, proto, "Shout", &Returns43, 0);
  });
  QuickJsBinding::GetJsBindingData<Node>()->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    Additions().push_back("Node second");
    QuickJs::quick_set_prop_function(c, proto, "Label", &Returns43, 1);
  });
}

const Quick::JsBindingManualEntry AdditionsTable[] = {
    {"JsBindingManualAddToNode", &AddToNode},
    {"JsBindingManualAddToNodeAndLeaf", &AddToNodeAndLeaf},
};

class FirstUseAdditionsTest : public FirstUseTest {
protected:
  void SetUp() override {
    Additions().clear();
    FirstUseTest::SetUp();
  }
  std::span<const Quick::JsBindingManualEntry> Manual() override { return AdditionsTable; }

  // What every road to the classes must find at once: the hand-written members over the generated ones.
  void ExpectAdditions() {
    const ScriptCase cases[] = {
        {"new KitTest.Node('a').Label() + ',' + new KitTest.Node('a').Kind() + ',' + KitTest.Node.Extra()",
         "43,42,42"},
        {"new KitTest.Leaf().Label() + ',' + new KitTest.Leaf().Shout()", "43,43"},
    };
    Check(cases);
  }
};

// Hand-written additions leave their classes waiting at start-up; the first use defines each class with them,
// the additions of one class in the exporters' order and after its generated members.
TEST_F(FirstUseAdditionsTest, AdditionsWaitWithTheirClass) {
  EXPECT_TRUE(Additions().empty());
  EXPECT_TRUE(Awaits(System::TypeOf<Node>()));
  EXPECT_TRUE(Awaits(System::TypeOf<Leaf>()));
  EXPECT_EQ(Value("typeof KitTest.Node.Extra"), "function");
  EXPECT_EQ(Additions(), (std::vector<std::string>{"Node first", "Node second"}));
  EXPECT_TRUE(Awaits(System::TypeOf<Leaf>()));
  ExpectAdditions();
  EXPECT_EQ(Additions(), (std::vector<std::string>{"Node first", "Node second", "Leaf"}));
}

// Every road that defines a waiting class runs its additions before the class can be seen, once.
TEST_F(FirstUseAdditionsTest, EveryRoadFindsTheAdditions) {
  struct Road {
    const char* name;
    std::function<void()> use;
  };
  const Road roads[] = {
      {"host object handed over", [this] { HandOverLeaf(); }},
      {"reflection", [] { (void)System::TypeOf<Leaf>()->FindMembers("Label"); }},
      {"lookup by name", [] { (void)System::Type::Find("KitTest.Nowhere"); }},
      {"class id", [] { (void)JsBindingRegistry::GetClassId(System::TypeOf<Leaf>()); }},
      {"prototype", [] { (void)QuickJsBinding::GetJsBindingData<Leaf>()->prototype(); }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Each road in a fresh runtime of its own.
    TearDown();
    SetUp();
    ASSERT_TRUE(Awaits(System::TypeOf<Leaf>()));
    road.use();
    EXPECT_FALSE(Awaits(System::TypeOf<Leaf>()));
    EXPECT_EQ(Additions(), (std::vector<std::string>{"Node first", "Node second", "Leaf"}));
    ExpectAdditions();
    EXPECT_EQ(Additions().size(), 3u);
  }
}

// An exporter that adds to a class already defined adds at once; an export again in the same runtime gives the
// new classes the additions too.
TEST_F(FirstUseAdditionsTest, DefinedClassesAndASecondExport) {
  ExpectAdditions();
  Additions().clear();
  AddToNode(ctx);
  EXPECT_EQ(Additions(), (std::vector<std::string>{"Node first"}));
  EXPECT_EQ(Value("new KitTest.Node('a').Label()"), "42");
  Additions().clear();
  Run("var first = KitTest.Node;");
  Quick::BindingExporter::Export(ctx, TestTable, AdditionsTable);
  EXPECT_EQ(Value("KitTest.Node === first"), "false");
  ExpectAdditions();
}

// A binding whose definition fails.
class Brittle : public System::Object {
  DRUNE_CLASS("KitTest", Brittle, System::Object);
};

int& BrittleFailures() {
  static int failures = 0;
  return failures;
}

class BrittleJsBinding : public QuickJsBinding {
public:
  explicit BrittleJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Brittle>()) {}
  void Export() override {
    if (BrittleFailures() > 0) {
      --BrittleFailures();
      throw System::InvalidOperationException("not today");
    }
    ClassBuilder<Brittle> c(*this, "KitTest");
    c.constructors<Ctor<>>();
  }
};

const Quick::JsBindingEntry BrittleTable[] = {
    {"System", "Object", &Quick::MakeBinding<TestObjectJsBinding>},
    {"KitTest", "Brittle", &Quick::MakeBinding<BrittleJsBinding>},
};

void AddToBrittle(JSContext* ctx) {
  QuickJsBinding::GetJsBindingData<Brittle>()->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    Additions().push_back("Brittle");
    QuickJs::quick_set_prop_function(c, proto, "Shout", &Returns43, 0);
  });
}

const Quick::JsBindingManualEntry BrittleAdditions[] = {{"JsBindingManualAddToBrittle", &AddToBrittle}};

class FirstUseErrorTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    BrittleFailures() = 2;
    Additions().clear();
    Quick::BindingExporter::Export(ctx, BrittleTable, BrittleAdditions);
  }
};

// The error of a failing definition reaches the script that named the class, and the class waits for the next
// use, which defines it once the definition succeeds.
TEST_F(FirstUseErrorTest, AFailingDefinitionIsAScriptError) {
  const ScriptCase cases[] = {
      {"KitTest.Brittle", "error: InvalidOperationException: not today*"},
      {"typeof KitTest.Brittle", "error: InvalidOperationException: not today*"},
      {"Object.keys(KitTest).join()", "Brittle"},
      {"typeof KitTest.Brittle", "function"},
      {"new KitTest.Brittle() instanceof System.Object", "true"},
      {"new KitTest.Brittle().Shout()", "43"},
  };
  Check(cases);
  // The failed definitions ran no addition; the one that succeeded ran it once.
  EXPECT_EQ(Additions(), (std::vector<std::string>{"Brittle"}));
}

// Exporting the table again in the same runtime replaces the classes, as it did when each was defined at once.
TEST_F(FirstUseTest, ASecondExportReplacesWaitingClasses) {
  Run("var first = KitTest.Node;");
  Quick::BindingExporter::Export(ctx, TestTable, {});
  const ScriptCase cases[] = {
      {"KitTest.Node === first", "false"},
      {"new KitTest.Leaf() instanceof KitTest.Node", "true"},
      {"new KitTest.Leaf().Label()", "<leaf>"},
      {"Object.keys(KitTest).join()", "Node,Leaf,Other,Shape,Sealed,Point"},
  };
  Check(cases);
}

}  // namespace
}  // namespace KitTest
