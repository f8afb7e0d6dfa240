// Classes defined at their first use: what a script sees of a namespace before and after, and each road that
// defines a waiting class (a script's read, write or description, a host object handed over, reflection, a
// subclass), with errors of a failing definition reaching the script.
#include <gtest/gtest.h>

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

class FirstUseErrorTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    BrittleFailures() = 2;
    Quick::BindingExporter::Export(ctx, BrittleTable, {});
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
  };
  Check(cases);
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
