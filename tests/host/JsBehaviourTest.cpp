// The script component: hooks read at Init, the engine's callbacks forwarded with the instance as `this`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/services/JsBehaviour.h"
#include "host/handles/JsObject.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"
#include "tests/host/HostFixture.h"

namespace {

using HalvaneEngine::PlayerLoop;
using HalvaneEngine::SceneObject;
using HostTest::Owned;
using Quick::JsBehaviour;
using Quick::JsObject;
using System::MakeRef;
using System::Ref;

// Hook calls are journalled by the scripts as "<hook>:<this is the instance>".
class JsBehaviourTest : public HostTest::HostFixture {
protected:
  // The base fixture is set up first, because Run evaluates its script in the context that the
  // fixture provides.
  void SetUp() override {
    HostFixture::SetUp();
    PlayerLoop::Reset();
    // The hooks are plain functions, so `this` is whatever the caller passes. Arrow functions
    // would take it from the surrounding scope, and the comparison with `o` would no longer tell
    // how the hook was called.
    Run("globalThis.journal = [];"
        "globalThis.hooked = function (names) {"
        "  const o = {};"
        "  for (const n of names) o[n] = function () { journal.push(n + ':' + (this === o)); };"
        "  return o;"
        "};");
  }
  void TearDown() override {
    // Scene objects go first, so that their components' last hooks still find the runtime.
    PlayerLoop::Reset();
    HostFixture::TearDown();
  }
  // The evaluated value stays owned by `v` until the handle has been built from it. A source that
  // yields no object fails the expectation, but the handle is still made.
  Ref<JsObject> Instance(const std::string& source) {
    Owned v(ctx, Eval(source));
    EXPECT_TRUE(v.get().IsObject()) << source;
    return MakeRef<JsObject>(ctx, v.get());
  }
  // Reading empties the journal, so each check sees just the calls since the last one. Hooks look
  // `journal` up by name when they run and therefore push to the new array. The "<error>" text
  // keeps a failed read from passing as an empty journal.
  std::string Journal() {
    std::optional<std::string> text = EvalText("(() => { const j = journal.join(' '); journal = []; return j; })()");
    return text.value_or("<error>");
  }
  // The component is added before it is bound, so the awake and onEnable seen after this call come
  // from Init and not from AddComponent.
  Ref<JsBehaviour> Attach(SceneObject& object, const std::string& instanceSource, const std::string& name = "Comp") {
    Ref<JsBehaviour> c = object.AddComponent<JsBehaviour>();
    c->Init(name, Instance(instanceSource));
    return c;
  }
};

TEST_F(JsBehaviourTest, EveryHookInTheEnginesOrder) {
  auto object = MakeRef<SceneObject>("Hero");
  const char* all =
      "hooked(['awake','start','onEnable','onDisable','onDestroy','fixedUpdate','lateUpdate','update'])";
  Ref<JsBehaviour> c = Attach(*object, all, "Hero");
  EXPECT_EQ(c->jsComponentName.value_or(""), "Hero");
  EXPECT_EQ(Journal(), "awake:true onEnable:true");
  // Frame 1 at 1/30 s holds one fixed step; "update" is never called.
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "start:true fixedUpdate:true lateUpdate:true");
  // The second frame runs two fixed steps where the first ran one: time left over from a frame
  // counts towards the next. start is not repeated.
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "fixedUpdate:true fixedUpdate:true lateUpdate:true");

  // Switching the object and switching the component take different routes to the same pair of
  // hooks, and neither route runs awake or start again.
  object->SetActive(false);
  object->SetActive(true);
  c->set_enabled(false);
  c->set_enabled(true);
  EXPECT_EQ(Journal(), "onDisable:true onEnable:true onDisable:true onEnable:true");

  // An enabled component gets onDisable before onDestroy. `c` still holds a reference, so the
  // destroyed component can be asked below whether it dropped its instance.
  HalvaneEngine::EngineObject::DestroyImmediate(c.get());
  EXPECT_EQ(Journal(), "onDisable:true onDestroy:true");
  EXPECT_TRUE(c->jsValue().IsUndefined());
  EXPECT_FALSE(c->jsObject());
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "");
}

TEST_F(JsBehaviourTest, OnlyTheHooksThatExist) {
  auto object = MakeRef<SceneObject>("O");
  Attach(*object, "hooked(['awake','lateUpdate'])");
  EXPECT_EQ(Journal(), "awake:true");
  PlayerLoop::Tick();
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "lateUpdate:true lateUpdate:true");
  // The instance has neither onDisable nor onDestroy, so deactivation and destruction must pass
  // without a call.
  object->SetActive(false);
  HalvaneEngine::EngineObject::DestroyImmediate(object.get());
  EXPECT_EQ(Journal(), "");
}

TEST_F(JsBehaviourTest, EnableBeforeInitDoesNothing) {
  auto object = MakeRef<SceneObject>("O");
  // The engine enables the component as it is added, before anything is bound.
  Ref<JsBehaviour> c = object->AddComponent<JsBehaviour>();
  EXPECT_TRUE(c->jsValue().IsUndefined());
  PlayerLoop::Tick();
  c->set_enabled(false);
  c->set_enabled(true);
  HalvaneEngine::EngineObject::DestroyImmediate(c.get());
  // Callbacks on an unbound component must not log either: an empty log shows that none of them
  // tried a missing hook.
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(JsBehaviourTest, ThrowingHookIsLoggedEachTimeAndOthersGoOn) {
  auto object = MakeRef<SceneObject>("O");
  Attach(*object,
         "({ fixedUpdate() { throw new Error('fixed broke'); },"
         "   lateUpdate() { journal.push('late'); } })");
  PlayerLoop::Tick();
  PlayerLoop::Tick();
  // lateUpdate runs in both frames although fixedUpdate threw earlier in each, so a throwing hook
  // neither stops the frame nor gets unhooked.
  EXPECT_EQ(Journal(), "late late");
  auto lines = LinesWith("fixed broke");
  ASSERT_EQ(lines.size(), 3u);  // one fixed step in frame 1, two in frame 2
  for (auto& line : lines) EXPECT_NE(line.text.find("[Call] JsException: "), std::string::npos) << line.text;
}

TEST_F(JsBehaviourTest, HookThatIsNoFunctionFailsInitBeforeAwake) {
  auto object = MakeRef<SceneObject>("O");
  Ref<JsBehaviour> c = object->AddComponent<JsBehaviour>();
  // awake is a valid function here and only start is wrong. The empty journal thus shows that the
  // hooks are checked before the first one is called, and the later Tick that a failed Init leaves
  // nothing hooked.
  EXPECT_ANY_THROW(c->Init("C", Instance("({ awake() { journal.push('awake'); }, start: 5 })")));
  EXPECT_EQ(Journal(), "");
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "");
}

TEST_F(JsBehaviourTest, NullAndMissingHooksAreNone) {
  auto object = MakeRef<SceneObject>("O");
  // null and undefined count as no hook, unlike the number in the test above, which makes Init
  // throw.
  Attach(*object, "({ start: null, onEnable: undefined, awake() { journal.push('awake'); } })");
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "awake");
}

TEST_F(JsBehaviourTest, HooksAreReadOnceAtInit) {
  auto object = MakeRef<SceneObject>("O");
  // The assignment's value is the object itself, so the component and the global `inst` share one
  // instance that scripts can change after Init.
  Ref<JsBehaviour> c = Attach(*object, "globalThis.inst = hooked(['lateUpdate'])");
  Run("inst.lateUpdate = function () { journal.push('replaced'); }; inst.fixedUpdate = () => journal.push('new');");
  PlayerLoop::Tick();
  EXPECT_EQ(Journal(), "lateUpdate:true");
  // A second Init takes the object's hooks as they are now, and runs awake and onEnable again.
  Run("inst.awake = () => journal.push('awake2'); inst.onEnable = () => journal.push('enable2');");
  c->Init("Again", Instance("inst"));
  EXPECT_EQ(c->jsComponentName.value_or(""), "Again");
  EXPECT_EQ(Journal(), "awake2 enable2");
  PlayerLoop::Tick();
  // This is the second frame, with two fixed steps, so the newly bound fixedUpdate runs twice
  // before the replaced lateUpdate.
  EXPECT_EQ(Journal(), "new new replaced");
}

TEST_F(JsBehaviourTest, JsValueIsTheBoundInstance) {
  auto object = MakeRef<SceneObject>("O");
  Ref<JsObject> instance = Instance("globalThis.inst = { tag: 'me' }");
  Ref<JsBehaviour> c = object->AddComponent<JsBehaviour>();
  c->Init("Named", instance);
  // Both the handle and the engine value behind it must be the ones given to Init, not a wrapper
  // or a copy of the object.
  EXPECT_EQ(c->jsObject().get(), instance.get());
  Owned inst(ctx, Eval("inst"));
  EXPECT_EQ(c->jsValue().pointer(), inst.get().pointer());
}

TEST_F(JsBehaviourTest, DestructionAfterTheRuntimeIsGoneCallsNothing) {
  auto object = MakeRef<SceneObject>("O");
  Ref<JsBehaviour> c = Attach(*object, "hooked(['onDisable','onDestroy'])");
  // The references held by the test and the fixture are dropped before the engine is destroyed.
  // The component lives on through its scene object, whose destruction then sends it onDisable and
  // onDestroy with no runtime left.
  c = nullptr;
  rt = nullptr;
  log.Clear();
  Quick::JsEngine::Destroy();
  HalvaneEngine::EngineObject::DestroyImmediate(object.get());
  // Neither hook ran and no handle complained about its runtime.
  EXPECT_TRUE(LinesWith("nothing was done").empty());
}

}  // namespace
