// The registries of bindings and class ids by host type, and namespace objects.
#include "marshal/JsBindingRegistry.h"

#include <gtest/gtest.h>

#include "MarshalFixture.h"

namespace MarshalTest {
namespace {

using Quick::JsBindingData;
using Quick::JsBindingRegistry;
using System::TypeOf;

// A binding that only registers, with a class id chosen by the test.
class FakeBinding : public JsBindingData {
public:
  FakeBinding(const System::Type* type, uint32_t id) : JsBindingData(type) { SetClassId(id); }
};

class BindingRegistryTest : public MarshalFixture {
protected:
  bool ExportBindings() const override { return false; }
};

TEST_F(BindingRegistryTest, ClassIdsComeFromTheNearestBoundType) {
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<Cat>()), 0u);
  FakeBinding root(TypeOf<System::Object>(), 40);
  FakeBinding animal(TypeOf<Animal>(), 41);
  JsBindingRegistry::Register(&root);
  JsBindingRegistry::Register(&animal);
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<Animal>()), 41u);
  EXPECT_EQ(JsBindingRegistry::GetClassId<Cat>(), 41u);
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<Stone>()), 40u);
  // Structs and primitives reach the root through System.ValueType.
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<Vector3>()), 40u);
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<uint32_t>()), 40u);
  // An interface has no base type.
  EXPECT_EQ(JsBindingRegistry::GetClassId(TypeOf<IPet>()), 0u);
  EXPECT_EQ(JsBindingRegistry::GetClassId(nullptr), 0u);
  // Only the exact type has binding data.
  EXPECT_EQ(JsBindingRegistry::GetJsBindingData<Animal>(), &animal);
  EXPECT_EQ(JsBindingRegistry::GetJsBindingData<Cat>(), nullptr);
  EXPECT_EQ(JsBindingRegistry::GetParentClassBinding(TypeOf<Cat>()), &animal);
  EXPECT_EQ(JsBindingRegistry::GetParentClassBinding(TypeOf<Animal>()), &root);
  EXPECT_EQ(JsBindingRegistry::GetParentClassBinding(TypeOf<System::Object>()), nullptr);
}

TEST_F(BindingRegistryTest, ALaterBindingReplacesAndTheFirstClassIdStays) {
  FakeBinding first(TypeOf<Animal>(), 0);
  FakeBinding second(TypeOf<Animal>(), 52);
  JsBindingRegistry::Register(&first);
  // A binding that has not defined its class yet answers 0, without looking further up.
  FakeBinding root(TypeOf<System::Object>(), 50);
  JsBindingRegistry::Register(&root);
  EXPECT_EQ(JsBindingRegistry::GetClassId<Cat>(), 0u);
  JsBindingRegistry::Register(&second);
  EXPECT_EQ(JsBindingRegistry::GetClassId<Cat>(), 52u);
  EXPECT_EQ(JsBindingRegistry::GetJsBindingData<Animal>(), &second);
  JsBindingRegistry::RecordClassId(TypeOf<Animal>(), 51);
  JsBindingRegistry::RecordClassId(TypeOf<Animal>(), 52);
  EXPECT_EQ(JsBindingRegistry::RecordedClassId(TypeOf<Animal>()), 51u);
  EXPECT_EQ(JsBindingRegistry::GetParentClassId(TypeOf<Cat>()), 51u);
  EXPECT_EQ(JsBindingRegistry::GetParentClassId(TypeOf<Animal>()), 0u);
  JsBindingRegistry::Reset();
  EXPECT_EQ(JsBindingRegistry::GetClassId<Cat>(), 0u);
  EXPECT_EQ(JsBindingRegistry::RecordedClassId(TypeOf<Animal>()), 0u);
}

TEST_F(BindingRegistryTest, NamespacesAreMadeOnDemand) {
  Owned ui(ctx, JsBindingRegistry::quick_namespace(ctx, "HalvaneEngine.UI"));
  EXPECT_TRUE(ui.get().IsObject());
  EXPECT_EQ(EvalText("typeof HalvaneEngine + typeof HalvaneEngine.UI"), "objectobject");
  Owned again(ctx, JsBindingRegistry::quick_namespace(ctx, std::string("HalvaneEngine.UI")));
  EXPECT_EQ(again.get().pointer(), ui.get().pointer());
  Owned global(ctx, JsBindingRegistry::quick_namespace(ctx, nullptr));
  Owned globalThis(ctx, Eval("globalThis"));
  EXPECT_EQ(global.get().pointer(), globalThis.get().pointer());
  // A value already there is walked into as it is; only undefined counts as missing.
  Run("var Existing = { inner: 5 };");
  Owned inner(ctx, JsBindingRegistry::quick_namespace(ctx, "Existing.inner"));
  EXPECT_EQ(inner.get().Tag(), Quick::JSTag::Int);
  Run("var Nulled = null;");
  Owned nulled(ctx, JsBindingRegistry::quick_namespace(ctx, "Nulled"));
  EXPECT_TRUE(nulled.get().IsNull());
  // A read that raises gives the exception marker with its error pending.
  Run("Object.defineProperty(globalThis, 'Broken', { get() { throw new Error('broken'); } });");
  JSValue broken = JsBindingRegistry::quick_namespace(ctx, "Broken.Part");
  EXPECT_TRUE(broken.IsException());
  Owned error(ctx, QuickJs::JS_GetException(ctx));
  EXPECT_TRUE(error.get().IsObject());
}

}  // namespace
}  // namespace MarshalTest
