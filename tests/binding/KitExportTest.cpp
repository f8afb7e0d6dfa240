// The start-up exporter: construction before export, bases first, the fixed member order, hand-written members
// after every binding class, and the full teardown that lets a later runtime start afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/runtime/JsEngine.h"
#include "host/runtime/ScriptRuntime.h"
#include "host/quickjs/QuickJs.h"
#include "tests/binding/BindingFixture.h"

namespace KitTest {
namespace {

using Quick::ExportDump;
using Quick::JSValue;
using Quick::JsBindingManualEntry;
using Quick::QuickJs;

std::vector<std::string>& ManualRuns() {
  static std::vector<std::string> runs;
  return runs;
}

JSValue HandWrittenLabel(JSContext*, JSValue, int32_t, JSValue*) { return JSValue::JS_MKVAL(Quick::JSTag::Int, 42); }

// A hand-written exporter replacing a bound member, and one whose type has no binding.
void ReplaceLabel(JSContext* ctx) {
  ManualRuns().push_back("replace");
  if (QuickJsBinding* node = QuickJsBinding::GetJsBindingData<Node>()) {
    QuickJs::quick_set_prop_function(ctx, node->prototype(), "Label", &HandWrittenLabel, 1);
  }
}
void SkipMissing(JSContext*) {
  ManualRuns().push_back(QuickJsBinding::GetJsBindingData<Shape>() ? "shape" : "none");
  // Bound only through its base: no binding of its own.
  ManualRuns().push_back(QuickJsBinding::GetJsBindingData<Quick::RuntimeType>() ? "bound" : "skipped");
}

const JsBindingManualEntry ManualTable[] = {
    {"JsBindingManualReplace", &ReplaceLabel},
    {"JsBindingManualAbsent", nullptr},
    {"JsBindingManualSkip", &SkipMissing},
};

class ExportTest : public BindingFixture {
protected:
  void SetUp() override {
    ManualRuns().clear();
    BindingFixture::SetUp();
  }
  std::span<const JsBindingManualEntry> Manual() override { return ManualTable; }
};

TEST_F(ExportTest, EachClassAfterItsNearestBoundBase) {
  std::vector<std::string> order;
  for (const ExportDump::Class& c : ExportDump::Classes(ctx)) order.push_back(c.fullName + " : " + c.base);
  EXPECT_EQ(order, (std::vector<std::string>{"System.Object : ", "KitTest.Node : System.Object",
                                            "KitTest.Leaf : KitTest.Node", "KitTest.Other : System.Object",
                                            "KitTest.Shape : System.Object", "KitTest.Sealed : System.Object",
                                            "KitTest.Point : System.Object", "Lumerel.Panel : System.Object"}));
  EXPECT_EQ(Value("new KitTest.Leaf().ToString()"), "KitTest.Leaf");
  EXPECT_EQ(Value("Object.getPrototypeOf(System.Object.prototype) === Object.prototype"), "true");
  EXPECT_EQ(Value("Object.getPrototypeOf(KitTest.Leaf.prototype) === KitTest.Node.prototype"), "true");
}

// The fixed order of the groups whatever the list's order, each group in list order; the hand-written Label
// replaced the bound one in place.
TEST_F(ExportTest, MembersInTheFixedOrder) {
  EXPECT_EQ(ExportDump::Find(ctx, "KitTest.Node").members,
            (std::vector<std::string>{"static function TypeOf 0", "static getset counter", "static get Limit",
                                      "static function Hello 0", "static function Twice 1", "getset name",
                                      "getset count", "get fixed", "getset label", "get boom", "function Label 1",
                                      "function Kind 0", "function Take 0", "function Pair 2", "function Fail 0",
                                      "function Twice 1"}));
  EXPECT_EQ(ExportDump::Find(ctx, "Lumerel.Panel").members,
            (std::vector<std::string>{"static function TypeOf 0", "static function getCount 0", "getset px",
                                      "function setXY 2"}));
}

TEST_F(ExportTest, HandWrittenExportersRunLastInTheirOrder) {
  EXPECT_EQ(ManualRuns(), (std::vector<std::string>{"replace", "shape", "skipped"}));
  EXPECT_EQ(Value("new KitTest.Node('a').Label()"), "42");
  EXPECT_EQ(Value("new KitTest.Leaf().Label()"), "42");
}

TEST_F(ExportTest, TheTableKeepsConstructedBindings) {
  std::vector<std::string> names;
  for (QuickJsBinding* b : Quick::BindingExporter::Constructed()) names.push_back(b->className());
  EXPECT_EQ(names, (std::vector<std::string>{"Leaf", "Node", "Object", "Other", "Shape", "Sealed", "Point", "Panel"}));
  EXPECT_EQ(QuickJsBinding::runtime(), rt.get());
}

// A runtime made after start-up has none of the classes.
TEST_F(ExportTest, OtherRuntimesGetNoBindings) {
  System::Ref<Quick::ScriptRuntime> other = Quick::JsEngine::CreateRuntime(7, nullptr, nullptr);
  JSValue v = other->EvalString("typeof KitTest");
  EXPECT_EQ(v.ToString(other->nativeContext()).value_or(""), "undefined");
  QuickJs::JS_FreeValue(other->nativeContext(), v);
}

// Registries: the binding of exactly a type, class ids through the nearest bound base, namespaces on demand.
TEST_F(ExportTest, Registries) {
  QuickJsBinding* node = QuickJsBinding::GetJsBindingData<Node>();
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node->classId(), 0u);
  EXPECT_EQ(QuickJsBinding::GetClassId<Node>(), node->classId());
  EXPECT_EQ(QuickJsBinding::GetClassId<Quick::RuntimeType>(), QuickJsBinding::GetClassId<System::Object>());
  EXPECT_EQ(QuickJsBinding::GetJsBindingData<Quick::RuntimeType>(), nullptr);
  EXPECT_EQ(QuickJsBinding::quick_get_parent_class_binding(System::TypeOf<Leaf>()), node);
  JSValue ns = QuickJsBinding::quick_namespace(ctx, "HalvaneEngine.UI");
  JSValue again = QuickJsBinding::quick_namespace(ctx, "HalvaneEngine.UI");
  EXPECT_EQ(ns.pointer(), again.pointer());
  QuickJs::JS_FreeValue(ctx, ns);
  QuickJs::JS_FreeValue(ctx, again);
  EXPECT_EQ(Value("typeof HalvaneEngine.UI"), "object");
}

// A second binding of a type replaces the first in the registry and on the namespace; the class-id record keeps
// the first class. Objects of the first class are still released (their own class finds their records).
TEST_F(ExportTest, ASecondBindingOfATypeReplacesTheFirst) {
  uint32_t first = QuickJsBinding::GetClassId<Other>();
  Run("var old = new KitTest.Other();");
  OtherJsBinding& second = QuickJsBinding::Create<OtherJsBinding>(ctx);
  second.Export();
  EXPECT_EQ(QuickJsBinding::GetJsBindingData<Other>(), &second);
  EXPECT_NE(QuickJsBinding::GetClassId<Other>(), first);
  EXPECT_EQ(Quick::JsBindingRegistry::RecordedClassId(System::TypeOf<Other>()), first);
  EXPECT_EQ(Value("Object.getPrototypeOf(old) === KitTest.Other.prototype"), "false");
  EXPECT_EQ(Value("Object.getPrototypeOf(new KitTest.Other()) === KitTest.Other.prototype"), "true");
  Run("old = null;");
}

}  // namespace

// The system's quit keeps the bindings; the full teardown lets them go, so the next runtime starts afresh.
TEST(BindingTeardownTest, QuitKeepsFullTeardownResets) {
  for (int round = 0; round < 2; ++round) {
    Quick::JsEngine::Initialize(nullptr, nullptr);
    JSContext* ctx = Quick::JsEngine::defaultNativeContext();
    Quick::BindingExporter::Export(ctx, TestTable, {});
    EXPECT_NE(QuickJsBinding::GetJsBindingData<Node>(), nullptr);
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Quit);
    EXPECT_NE(QuickJsBinding::GetJsBindingData<Node>(), nullptr) << round;
    EXPECT_NE(QuickJsBinding::runtime(), nullptr);
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
    EXPECT_EQ(QuickJsBinding::GetJsBindingData<Node>(), nullptr) << round;
    EXPECT_EQ(QuickJsBinding::runtime(), nullptr);
    EXPECT_TRUE(Quick::BindingExporter::Constructed().empty());
  }
}

// Class ids are the engine's for the whole process: a process that starts many runtimes reuses each type's id
// instead of taking new ones until the engine runs out.
TEST(BindingTeardownTest, ManyRuntimesReuseTheClassIds) {
  uint32_t firstNode = 0;
  uint32_t firstLeaf = 0;
  uint32_t probeBefore = 0;
  for (int round = 0; round < 200; ++round) {
    Quick::JsEngine::Initialize(nullptr, nullptr);
    JSContext* ctx = Quick::JsEngine::defaultNativeContext();
    Quick::BindingExporter::Export(ctx, TestTable, {});
    uint32_t node = QuickJsBinding::GetClassId<Node>();
    uint32_t leaf = QuickJsBinding::GetClassId<Leaf>();
    if (round == 0) {
      firstNode = node;
      firstLeaf = leaf;
      QuickJs::JS_NewClassID(&probeBefore);
    }
    ASSERT_NE(node, 0u);
    ASSERT_EQ(node, firstNode) << round;
    ASSERT_EQ(leaf, firstLeaf) << round;
    JSValue v = Quick::JsEngine::defaultRuntime()->EvalString("new KitTest.Leaf().ToString()");
    ASSERT_EQ(v.ToString(ctx).value_or("<exception>"), "KitTest.Leaf") << round;
    QuickJs::JS_FreeValue(ctx, v);
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
  }
  // The engine handed out no id for any of the later rounds.
  uint32_t probeAfter = 0;
  QuickJs::JS_NewClassID(&probeAfter);
  EXPECT_EQ(probeAfter, probeBefore + 1);
}

}  // namespace KitTest
