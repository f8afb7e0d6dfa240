// The identity of host objects across script crossings: the script slot of the first runtime, the table of others,
// and how finalization, removal and teardown empty the slot.
#include <gtest/gtest.h>

#include <memory>

#include "MarshalFixture.h"
#include "host/runtime/JsEngine.h"
#include "marshal/HostObjects.h"
#include "marshal/QuickJsHostObjects.h"

namespace MarshalTest {
namespace {

using System::MakeRef;

class ScriptSlotTest : public MarshalFixture {};

TEST_F(ScriptSlotTest, AHostObjectHasOneScriptObjectWhileThatLives) {
  ASSERT_TRUE(Cache().UsesSlots());
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  SetGlobal("b", rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("a === b"), "true");
  EXPECT_EQ(Cache().Count(), 1u);
  // The runtime's own identity-keyed objects never reach the table.
  EXPECT_EQ(Cache().TableBytes(), 0u);
  EXPECT_NE(rex->ScriptSlot(), nullptr);
  JSValue found;
  EXPECT_TRUE(Cache().TryGetJSValue(rex.get(), found));

  // Once collected, the slot is empty and the next crossing makes a new script object.
  Run("a.mark = 1; a = undefined; b = undefined;");
  Collect();
  EXPECT_EQ(rex->ScriptSlot(), nullptr);
  EXPECT_EQ(Cache().Count(), 0u);
  EXPECT_FALSE(Cache().TryGetJSValue(rex.get(), found));
  SetGlobal("c", rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("c.mark"), "undefined");
  EXPECT_EQ(EvalText("c.name"), "rex");
  Owned c(ctx, Eval("c"));
  EXPECT_EQ(QuickJs::quick_class<Animal>(ctx, c), rex.get());
}

TEST_F(ScriptSlotTest, ARemovedEntryIsNotEmptiedAgainByTheOldObjectsFinalizer) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  EXPECT_TRUE(Cache().RemoveJSValue(rex.get()));
  EXPECT_FALSE(Cache().RemoveJSValue(rex.get()));
  EXPECT_EQ(Cache().Count(), 0u);
  // A new script object takes the slot; the first one's end leaves it in place.
  SetGlobal("b", rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("a === b"), "false");
  Run("a = undefined;");
  Collect();
  SetGlobal("c", rt->NewJsValue(rex));
  EXPECT_EQ(EvalText("b === c"), "true");
  EXPECT_EQ(Cache().Count(), 1u);
}

TEST_F(ScriptSlotTest, ObjectsWithAnEqualityOfTheirOwnAndValuesStayInTheTable) {
  SetGlobal("v", rt->NewJsValue(Vector3(1, 2, 3)));
  SetGlobal("w", rt->NewJsValue(Vector3(1, 2, 3)));
  EXPECT_EQ(EvalText("v === w"), "true");
  EXPECT_EQ(Cache().Count(), 1u);
  EXPECT_GT(Cache().TableBytes(), 0u);
}

// A second runtime (as the background runtime is) finds its own script objects through its table; the two never
// see each other's, and collecting in one leaves the other's alone.
TEST_F(ScriptSlotTest, ASecondRuntimeKeepsItsOwnScriptObjects) {
  auto rex = MakeRef<Animal>("rex");
  SetGlobal("a", rt->NewJsValue(rex));
  Ref<Quick::ScriptRuntime> other = Quick::JsEngine::CreateRuntime(7, nullptr, nullptr);
  JSContext* octx = other->nativeContext();
  EXPECT_FALSE(other->GetCache().UsesSlots());
  // The class of the host type, by its one process-wide id, in the other runtime too.
  uint32_t id = B().animal.classId();
  QuickJs::JS_FreeValue(octx, QuickJs::quick_new_class(octx, "Animal", id, JSValue::Null, &Quick::HostObjects::Finalizer));
  Quick::HostObjects::RegisterClass(octx, id);
  {
    Owned x(octx, other->NewJsValue(rex));
    Owned y(octx, other->NewJsValue(rex));
    EXPECT_EQ(x.get().pointer(), y.get().pointer());
    EXPECT_NE(x.get().pointer(), rex->ScriptSlot());
    EXPECT_EQ(QuickJs::quick_class<Animal>(octx, x), rex.get());
    EXPECT_EQ(other->GetCache().Count(), 1u);
    Owned a(ctx, Eval("a"));
    Owned again(ctx, rt->NewJsValue(rex));
    EXPECT_EQ(a.get().pointer(), again.get().pointer());
    EXPECT_EQ(a.get().pointer(), rex->ScriptSlot());
  }
  QuickJs::JS_RunGC(other->nativeRuntime());
  EXPECT_EQ(other->GetCache().Count(), 0u);
  EXPECT_NE(rex->ScriptSlot(), nullptr);
  EXPECT_EQ(EvalText("a === a.GetThis()"), "true");
  {
    Owned fresh(octx, other->NewJsValue(rex));
    EXPECT_EQ(other->GetCache().Count(), 1u);
  }
  other = nullptr;
  Quick::JsEngine::DestroyRuntime(7);
  EXPECT_EQ(EvalText("a.name"), "rex");
  EXPECT_EQ(Cache().Count(), 1u);
}

// A host object that outlives its runtime is left pointing at nothing, whichever goes first at teardown: the
// runtime's host side (its finalizers then run without it) or the engine runtime.
TEST(ScriptSlotTeardownTest, TeardownEmptiesTheSlotsOfHostObjectsThatLiveOn) {
  for (bool hostSideFirst : {false, true}) {
    JSRuntime* nrt = QuickJs::JS_NewRuntime();
    JSContext* nctx = QuickJs::JS_NewContext(nrt);
    auto objects = std::make_unique<Quick::HostObjects>(nctx, nullptr);
    ASSERT_TRUE(objects->cache().UsesSlots());
    uint32_t id = 0;
    QuickJs::JS_NewClassID(&id);
    QuickJs::JS_FreeValue(nctx, QuickJs::quick_new_class(nctx, "Probe", id, JSValue::Null, &Quick::HostObjects::Finalizer));
    objects->RegisterClass(id);
    auto rex = MakeRef<Animal>("rex");
    JSValue obj = objects->NewObject(id, Quick::HostObjects::RecordFor(rex.get()));
    objects->cache().AddRecord(*Quick::HostObjects::RecordOf(obj), obj);
    EXPECT_EQ(rex->ScriptSlot(), obj.pointer());
    QuickJs::quick_set_global_prop_str(nctx, "kept", obj);
    if (hostSideFirst) objects.reset();
    else objects->DetachContext();
    QuickJs::JS_FreeContext(nctx);
    QuickJs::JS_FreeRuntime(nrt);
    EXPECT_EQ(rex->ScriptSlot(), nullptr) << hostSideFirst;
    if (objects) {
      objects->RuntimeFreed();
      objects.reset();
    } else {
      // Without its host side the finalizer leaves the record's reference alive (the process is ending): the
      // test drops it.
      EXPECT_EQ(rex->RefCount(), 2);
      rex->Release();
    }
    EXPECT_EQ(rex->RefCount(), 1) << hostSideFirst;
  }
}

}  // namespace
}  // namespace MarshalTest
