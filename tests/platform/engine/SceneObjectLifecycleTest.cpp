// Scene objects and components: callback order across objects and frames, activation, destruction inside
// callbacks, lookups, AddComponent by type and cloning.
#include <gtest/gtest.h>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/World.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using EngineTest::AddRecorder;
using EngineTest::EngineFixture;
using EngineTest::Recorder;
using EngineTest::Scripted;
using Journal = std::vector<std::string>;
using System::MakeRef;
using System::Ref;

// Gives each test one journal, which it hands to the recorders it adds. The expected lists then
// show the order of callbacks across objects as well as within one.
class Lifecycle : public EngineFixture {
protected:
  // Shared ownership lets the recorders and the hooks write to the same list that the test reads.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  // Returns the entries so far and empties the journal, so each comparison covers only what came
  // after the previous one.
  Journal Take() {
    Journal out = *journal;
    journal->clear();
    return out;
  }
};

TEST_F(Lifecycle, CallbackOrderAcrossObjectsAndFrames) {
  auto a = MakeRef<SceneObject>("A");
  AddRecorder(*a, journal);
  auto b = MakeRef<SceneObject>("B");
  AddRecorder(*b, journal);
  EXPECT_EQ(Take(), (Journal{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));

  // Frame 1 at 1/30 s holds one fixed step of 0.02 s; frame 2 at 2/30 s holds two.
  Ticks(1);
  // Each phase runs over all objects before the next phase begins: B starts before A gets its
  // first FixedUpdate.
  EXPECT_EQ(Take(), (Journal{"A:Start", "B:Start", "A:FixedUpdate", "B:FixedUpdate", "A:Update", "B:Update",
                             "A:LateUpdate", "B:LateUpdate"}));
  Ticks(1);
  // By 2/30 s, about 0.067 s, three fixed steps have fallen due; one of them ran in frame 1, so
  // two are left for this frame. Start is not sent again.
  EXPECT_EQ(Take(), (Journal{"A:FixedUpdate", "B:FixedUpdate", "A:FixedUpdate", "B:FixedUpdate", "A:Update",
                             "B:Update", "A:LateUpdate", "B:LateUpdate"}));
}

TEST_F(Lifecycle, ActivationSendsAwakeOnceAndEnableEachTime) {
  auto parent = MakeRef<SceneObject>("P");
  auto child = MakeRef<SceneObject>("C");
  child->transform()->SetParent(parent->transform());
  // The parent is switched off before the recorder is added, so Awake is held back as well and not
  // just OnEnable.
  parent->SetActive(false);
  AddRecorder(*child, journal);
  Ticks(1);
  EXPECT_TRUE(Take().empty());
  // The child's own flag is untouched; it is inactive only because its parent is.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"C:Awake", "C:OnEnable"}));
  Ticks(1);
  // Reads the whole frame but checks only its first entry; the rest is dropped so that the last
  // comparison starts empty.
  EXPECT_EQ(Take().front(), "C:Start");

  parent->SetActive(false);
  Ticks(1);
  parent->SetActive(true);
  Ticks(1);  // frame 4, at 4/30 s: one fixed step
  // Neither Awake nor Start comes a second time. Fixed steps missed while inactive are not made
  // up: 0.1 s holds five steps and 0.133 s holds six, so only the sixth reaches C.
  EXPECT_EQ(Take(), (Journal{"C:OnDisable", "C:OnEnable", "C:FixedUpdate", "C:Update", "C:LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourStartsWhenFirstEnabled) {
  auto o = MakeRef<SceneObject>("O");
  auto recorder = AddRecorder(*o, journal);
  // The recorder woke and was enabled as soon as it was added, so switching it off here can only
  // hold back Start and the frame callbacks.
  recorder->set_enabled(false);
  Ticks(2);
  EXPECT_EQ(Take(), (Journal{"O:Awake", "O:OnEnable", "O:OnDisable"}));
  EXPECT_FALSE(recorder->isActiveAndEnabled());
  recorder->set_enabled(true);
  Ticks(1);
  Journal frame = Take();
  // The entries are read by index below, so a shorter journal has to stop the test here.
  ASSERT_GE(frame.size(), 2u);
  EXPECT_EQ(frame[0], "O:OnEnable");
  EXPECT_EQ(frame[1], "O:Start");
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsBeforeLateUpdate) {
  auto spawner = MakeRef<SceneObject>("S");
  Ref<SceneObject> spawned;
  // The hook runs in each frame, so the check for an existing object makes sure that only the
  // first one creates N.
  spawner->AddComponent<Scripted>()->update = [&](Scripted&) {
    if (spawned) return;
    spawned = MakeRef<SceneObject>("N");
    AddRecorder(*spawned, journal);
  };
  Ticks(1);
  // N is made while the Update pass is running. It gets neither FixedUpdate, which is already
  // over, nor Update, but its Start still comes before the LateUpdate of the same frame.
  EXPECT_EQ(Take(), (Journal{"N:Awake", "N:OnEnable", "N:Start", "N:LateUpdate"}));
  Ticks(1);
  EXPECT_EQ(Take(), (Journal{"N:FixedUpdate", "N:FixedUpdate", "N:Update", "N:LateUpdate"}));
}

TEST_F(Lifecycle, DestroyInsideUpdateWaitsForTheEndOfTheFrame) {
  auto a = MakeRef<SceneObject>("A");
  auto b = MakeRef<SceneObject>("B");
  bool aliveRightAfter = false;
  // A was made first, so its Update runs before B's. B's later callbacks in that frame show that
  // Destroy only marks the object.
  a->AddComponent<Scripted>()->update = [&](Scripted&) {
    EngineObject::Destroy(b.get());
    aliveRightAfter = IsAlive(b);
  };
  AddRecorder(*b, journal);
  Take();
  Ticks(1);
  EXPECT_TRUE(aliveRightAfter);
  EXPECT_EQ(Take(), (Journal{"B:Start", "B:FixedUpdate", "B:Update", "B:LateUpdate", "B:OnDisable", "B:OnDestroy"}));
  EXPECT_FALSE(IsAlive(b));
  // The test's reference still holds the memory of B. A destroyed object converts to false, prints
  // as "null" and finds no components, though it can still be called.
  EXPECT_FALSE(static_cast<bool>(*b));
  EXPECT_EQ(b->ToString(), "null");
  EXPECT_EQ(a->ToString(), "A (HalvaneEngine.SceneObject)");
  EXPECT_FALSE(SceneObject::Find("B"));
  EXPECT_FALSE(b->GetComponent<Recorder>());
  // A's hook asks for B's destruction once more in this frame; for an object already destroyed
  // that sends no further callbacks.
  Ticks(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, DestroyImmediateInsideCallbacksIsSafe) {
  auto a = MakeRef<SceneObject>("A");
  auto b = MakeRef<SceneObject>("B");
  auto c = MakeRef<SceneObject>("C");
  // A removes B (later in the update order) and then itself in the middle of the Update pass.
  SceneObject* later = b.get();
  a->AddComponent<Scripted>()->update = [later](Scripted& self) {
    EngineObject::DestroyImmediate(later);
    // This must be the last statement of the hook: the call destroys the component the hook
    // belongs to, so "self" must not be used after it.
    EngineObject::DestroyImmediate(self.sceneObject());
  };
  AddRecorder(*b, journal);
  AddRecorder(*c, journal);
  // Only the engine holds them now, so destruction frees them in the middle of the pass.
  a = nullptr;
  b = nullptr;
  Take();
  Ticks(1);
  // B started and had its fixed step, but A's Update removed it before its own turn, so there is
  // no "B:Update". C still gets its turn, which shows that the running pass goes on after both
  // removals.
  EXPECT_EQ(Take(), (Journal{"B:Start", "C:Start", "B:FixedUpdate", "C:FixedUpdate", "B:OnDisable", "B:OnDestroy",
                             "C:Update", "C:LateUpdate"}));
  EXPECT_FALSE(SceneObject::Find("A"));
  EXPECT_FALSE(SceneObject::Find("B"));
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildrenDisableFirst) {
  auto parent = MakeRef<SceneObject>("P");
  auto child = MakeRef<SceneObject>("C");
  child->transform()->SetParent(parent->transform());
  AddRecorder(*parent, journal);
  AddRecorder(*child, journal);
  Take();
  EngineObject::DestroyImmediate(parent.get());
  // The whole hierarchy is disabled first and only then destroyed, parent before child in both
  // passes. While one OnDestroy runs, all the others are therefore already disabled.
  EXPECT_EQ(Take(), (Journal{"P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
  EXPECT_FALSE(IsAlive(child));
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(Lifecycle, QuittingDestroysRootsInOrderAndSearchesPassOverTheGone) {
  // Roots in the order they were made, a child under the first; the second's OnDestroy looks at the world.
  auto first = MakeRef<SceneObject>("R0");
  auto child = MakeRef<SceneObject>("R0c");
  child->transform()->SetParent(first->transform());
  auto second = MakeRef<SceneObject>("R1");
  auto third = MakeRef<SceneObject>("R2");
  auto fourth = MakeRef<SceneObject>("R3");
  for (SceneObject* o : {first.get(), child.get(), second.get(), third.get(), fourth.get()}) AddRecorder(*o, journal);
  // Taken as a plain pointer, because the hook must not keep the object in memory once the
  // references are dropped below.
  SceneObject* gone = fourth.get();
  // Added after the recorder on the same object, so "R1:OnDestroy" is written before the line this
  // hook adds.
  second->AddComponent<Scripted>()->destroy = [this, gone](Scripted&) {
    std::string roots;
    for (auto& r : SceneManager::GetActiveScene().GetRootSceneObjects()) roots += r->name() + " ";
    journal->push_back("R1 sees roots " + roots + "and R0 " + (SceneObject::Find("R0") ? "found" : "gone"));
    // Destroying a later root from a callback: it goes now and is not destroyed again.
    EngineObject::DestroyImmediate(gone);
  };
  // Leaves the engine as the only holder, so destroyed objects can be freed while the world is
  // still going through its roots.
  first = child = second = third = fourth = nullptr;
  Ticks(1);
  Take();
  World::Get().DestroyAllObjects();
  // During its own OnDestroy R1 is still listed as a root, while R0 is already gone from both the
  // list and the search. R3 goes early, from inside R1's callback, and does not appear again after
  // R2.
  EXPECT_EQ(Take(), (Journal{"R0:OnDisable", "R0c:OnDisable", "R0:OnDestroy", "R0c:OnDestroy", "R1:OnDisable",
                             "R1:OnDestroy", "R1 sees roots R1 R2 R3 and R0 gone", "R3:OnDisable", "R3:OnDestroy",
                             "R2:OnDisable", "R2:OnDestroy"}));
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0);
  EXPECT_TRUE(World::Get().objects.empty());
}

TEST_F(Lifecycle, ManyDestroysKeepTheWorldsListsRight) {
  // Objects destroyed one by one from the front, the back and the middle: the survivors are found, counted and
  // destroyed in order at the end; the world's list never holds more than twice the living.
  std::vector<Ref<SceneObject>> made;
  for (int i = 0; i < 60; ++i) made.push_back(MakeRef<SceneObject>("O" + std::to_string(i)));
  for (int i = 0; i < 20; ++i) EngineObject::DestroyImmediate(made[static_cast<size_t>(i)].get());
  for (int i = 59; i >= 50; --i) EngineObject::DestroyImmediate(made[static_cast<size_t>(i)].get());
  for (int i = 30; i < 40; ++i) EngineObject::DestroyImmediate(made[static_cast<size_t>(i)].get());
  size_t alive = 0;
  for (auto& o : World::Get().objects) alive += o->IsDestroyed() ? 0 : 1;
  EXPECT_EQ(alive, 20u);
  // Destroyed objects may remain in the list, but no more of them than there are living ones: 20
  // living allow at most 40 entries.
  EXPECT_LE(World::Get().objects.size(), 40u);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 20);
  EXPECT_TRUE(SceneObject::Find("O20"));
  EXPECT_FALSE(SceneObject::Find("O30"));
  // The sibling index counts survivors only. Objects 20 to 29 take 0 to 9, then 40 to 45 take 10
  // to 15.
  EXPECT_EQ(made[45]->transform()->GetSiblingIndex(), 15);
  for (int i : {20, 45, 49}) AddRecorder(*made[static_cast<size_t>(i)], journal);
  Take();
  // Drops the test's references, so only the engine still holds the survivors when they are
  // destroyed.
  made.clear();
  World::Get().DestroyAllObjects();
  EXPECT_EQ(Take(), (Journal{"O20:OnDisable", "O20:OnDestroy", "O45:OnDisable", "O45:OnDestroy", "O49:OnDisable",
                             "O49:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
  auto o = MakeRef<SceneObject>("O");
  auto recorder = AddRecorder(*o, journal);
  Take();
  EngineObject::DestroyImmediate(recorder.get());
  EXPECT_EQ(Take(), (Journal{"O:OnDisable", "O:OnDestroy"}));
  EXPECT_TRUE(IsAlive(o));
  EXPECT_FALSE(o->GetComponent<Recorder>());
  // What remains is the transform, which an object cannot do without.
  EXPECT_EQ(o->components().size(), 1u);
  // The transform cannot go on its own.
  EngineObject::DestroyImmediate(o->transform());
  EXPECT_TRUE(IsAlive(o->transform()));
  EXPECT_TRUE(log.Contains("Can't destroy Transform component of 'O'"));
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledSeconds) {
  auto o = MakeRef<SceneObject>("O");
  // Start runs in the first frame, and the delay counts from there. A delay of 0.1 s is three
  // frames of 1/30 s, so the object outlives the third tick and goes in the fourth.
  o->AddComponent<Scripted>()->start = [&](Scripted& self) { EngineObject::Destroy(self.sceneObject(), 0.1f); };
  Ticks(3);  // started at 1/30 s: due at 4/30 s
  EXPECT_TRUE(IsAlive(o));
  Ticks(1);
  EXPECT_FALSE(IsAlive(o));
}

TEST_F(Lifecycle, ExceptionInACallbackIsLoggedAndTheOthersRun) {
  auto a = MakeRef<SceneObject>("A");
  a->AddComponent<Scripted>()->update = [](Scripted&) { throw System::InvalidOperationException("boom"); };
  auto b = MakeRef<SceneObject>("B");
  AddRecorder(*b, journal);
  Ticks(2);
  EXPECT_TRUE(log.Contains("InvalidOperationException: boom"));
  // B was added after A and is updated after it, so both of its updates come after A has thrown in
  // the same frame. The journal is read in place here, not emptied.
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "B:Update"), 2);
}

TEST_F(Lifecycle, FindAndTags) {
  auto p = MakeRef<SceneObject>("P");
  auto c = MakeRef<SceneObject>("C");
  auto hidden = MakeRef<SceneObject>("Hidden");
  c->transform()->SetParent(p->transform());
  c->set_tag("Player");
  hidden->set_tag("Player");
  hidden->SetActive(false);
  // A bare name matches at any depth, and a path matches parent and child. A leading slash ties
  // the path to a root, so "/C" finds nothing because C lies under P.
  EXPECT_EQ(SceneObject::Find("C"), c);
  EXPECT_EQ(SceneObject::Find("P/C"), c);
  EXPECT_EQ(SceneObject::Find("/P/C"), c);
  EXPECT_FALSE(SceneObject::Find("/C"));
  EXPECT_FALSE(SceneObject::Find("Hidden"));
  // Hidden carries the same tag but is inactive. Searches by tag pass over it just as searches by
  // name do, hence one result and not two.
  EXPECT_EQ(SceneObject::FindWithTag("Player"), c);
  EXPECT_EQ(SceneObject::FindSceneObjectsWithTag("Player").size(), 1u);
  EXPECT_TRUE(SceneObject::FindSceneObjectsWithTag("Nobody").empty());
  EXPECT_TRUE(c->CompareTag("Player"));
  // Layers run from 0 to 31. The two values just outside are refused with an exception, and 31
  // itself is accepted below.
  EXPECT_THROW(p->set_layer(32), System::ArgumentException);
  EXPECT_THROW(p->set_layer(-1), System::ArgumentException);
  p->set_layer(31);
  EXPECT_EQ(p->layer(), 31);
}

TEST_F(Lifecycle, ComponentLookupsByTypeAndName) {
  auto p = MakeRef<SceneObject>("P");
  auto c = MakeRef<SceneObject>("C");
  auto off = MakeRef<SceneObject>("Off");
  c->transform()->SetParent(p->transform());
  off->transform()->SetParent(c->transform());
  off->SetActive(false);
  auto onChild = AddRecorder(*c, journal);
  auto onOff = AddRecorder(*off, journal);
  const System::Type* frameBehaviour = System::TypeOf<FrameBehaviour>();

  // Asking for a base class finds a component of a derived one.
  EXPECT_EQ(c->GetComponent(frameBehaviour), onChild);
  // The name may be given with or without its namespace.
  EXPECT_EQ(c->GetComponent("Recorder"), onChild);
  EXPECT_EQ(c->GetComponent("EngineTest.Recorder"), onChild);
  EXPECT_EQ(c->GetComponent("Transform").get(), c->transform());
  EXPECT_FALSE(p->GetComponent<Recorder>());
  EXPECT_EQ(p->GetComponentInChildren<Recorder>(), onChild);
  EXPECT_EQ(p->GetComponentsInChildren<Recorder>().size(), 1u);
  // The flag includes inactive objects: C's recorder alone without it, C's and Off's with it.
  EXPECT_EQ(p->GetComponentsInChildren<Recorder>(true).size(), 2u);
  // The inactive object itself is skipped; its active parent is not.
  EXPECT_EQ(off->GetComponentInParent<Recorder>(), onChild);
  // The search upwards begins at the object itself. With inactive objects included it finds Off's
  // own recorder and the one on C.
  EXPECT_EQ(onOff->GetComponentsInParent(frameBehaviour, true).size(), 2u);
  EXPECT_EQ(c->GetComponentInParent<Transform>().get(), c->transform());
  // Both the transform and the recorder count, since each is a component.
  EXPECT_EQ(c->GetComponents(System::TypeOf<Component>()).size(), 2u);
  EXPECT_EQ(onChild->GetComponent<Transform>().get(), c->transform());
  EXPECT_EQ(onChild->name(), "C");
}

// Must stay unregistered. Adding it anywhere through the template form of AddComponent would
// register it, as that form does for Recorder below, and the refusals in the next test could then
// fail.
class NeverRegistered : public FrameBehaviour {
  DRUNE_CLASS("EngineTest", NeverRegistered, FrameBehaviour);
};

TEST_F(Lifecycle, AddComponentByType) {
  // The listed type decides the kind of transform the object is made with.
  auto o = MakeRef<SceneObject>("O", std::vector<const System::Type*>{System::TypeOf<RectTransform>()});
  EXPECT_NE(dynamic_cast<RectTransform*>(o->transform()), nullptr);
  EXPECT_FALSE(o->AddComponent(System::TypeOf<NeverRegistered>()));
  EXPECT_TRUE(log.Contains("cannot be made"));
  EXPECT_FALSE(o->AddComponent(System::TypeOf<Vector3>()));
  EXPECT_TRUE(log.Contains("which is not a component type"));
  // The object already has a transform, and asking for a second one by type gives nothing.
  EXPECT_FALSE(o->AddComponent(System::TypeOf<Transform>()));
  size_t roots = static_cast<size_t>(SceneManager::GetActiveScene().rootCount());
  std::vector<const System::Type*> refused{System::TypeOf<Recorder>(), System::TypeOf<NeverRegistered>()};
  // A constructor has no empty result to return, so one type that cannot be made causes an
  // exception. The half-built object must not stay behind among the scene's roots, which is why
  // they are counted before and after.
  EXPECT_THROW((void)MakeRef<SceneObject>("Refused", refused), System::ArgumentException);
  EXPECT_EQ(static_cast<size_t>(SceneManager::GetActiveScene().rootCount()), roots);

  o->AddComponent<Recorder>();  // registers the type
  auto added = o->AddComponent(System::TypeOf<Recorder>());
  ASSERT_TRUE(added);
  EXPECT_EQ(added->GetType(), System::TypeOf<Recorder>());
  // An object may hold several components of one type; the second add does not replace the first.
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 2u);
}

TEST_F(Lifecycle, RectTransformReplacesThePlainTransformInPlace) {
  auto parent = MakeRef<SceneObject>("P");
  auto o = MakeRef<SceneObject>("O");
  auto kid = MakeRef<SceneObject>("K");
  o->transform()->SetParent(parent->transform());
  kid->transform()->SetParent(o->transform());
  o->transform()->set_localPosition(Vector3(1, 2, 3));
  // Holds the old transform in memory, so that it can still be asked whether it is alive after
  // being replaced.
  Ref<Transform> old(o->transform());
  // Unlike other components, this one takes over from the existing transform. Local position,
  // parent, place among the siblings and children must all carry over, and pointers to the old
  // transform are out of date from here on.
  auto rect = o->AddComponent<RectTransform>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(o->transform(), rect.get());
  EXPECT_FALSE(IsAlive(old));
  EXPECT_EQ(rect->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(rect->parent(), parent->transform());
  EXPECT_EQ(parent->transform()->GetChild(0), rect.get());
  EXPECT_EQ(kid->transform()->parent(), rect.get());
  EXPECT_EQ(rect->anchoredPosition(), Vector2(1, 2));
}

// Holds references that a clone must remap: into the cloned hierarchy, and out of it.
class Linker : public FrameBehaviour {
  DRUNE_CLASS("EngineTest", Linker, FrameBehaviour);

public:
  Ref<Transform> inside;
  Ref<Transform> outside;
  int value = 0;
  // The base class copies its own fields first. The cast relies on the clone being a Linker too.
  // Map turns a reference to something inside the cloned hierarchy into its copy and leaves one
  // that points outside as it is; the plain number needs no mapping.
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override {
    FrameBehaviour::CopyFieldsTo(clone, map);
    auto& copy = static_cast<Linker&>(clone);
    copy.inside = map.Map(inside);
    copy.outside = map.Map(outside);
    copy.value = value;
  }
};

TEST_F(Lifecycle, InstantiateClonesTheHierarchyAndRemapsReferences) {
  auto other = MakeRef<SceneObject>("Other");
  auto root = MakeRef<SceneObject>("Root");
  auto kid = MakeRef<SceneObject>("Kid");
  kid->transform()->SetParent(root->transform());
  kid->transform()->set_localPosition(Vector3(0, 1, 0));
  // Moving the root carries the child along: its local (0, 1, 0) gives the world position (5, 1,
  // 0), which the copy is checked for below.
  root->transform()->set_position(Vector3(5, 0, 0));
  auto linker = root->AddComponent<Linker>();
  linker->inside = kid->transform();
  linker->outside = other->transform();
  linker->value = 7;
  linker->set_enabled(false);
  AddRecorder(*kid, journal);
  Take();

  Ref<SceneObject> copy = EngineObject::Instantiate(root);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->transform()->position(), Vector3(5, 0, 0));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  Transform* kidCopy = copy->transform()->GetChild(0);
  // Only the root of the copy gets the "(Clone)" suffix; children keep their names.
  EXPECT_EQ(kidCopy->name(), "Kid");
  EXPECT_EQ(kidCopy->position(), Vector3(5, 1, 0));
  auto linkerCopy = copy->GetComponent<Linker>();
  ASSERT_TRUE(linkerCopy);
  EXPECT_EQ(linkerCopy->inside.get(), kidCopy);
  EXPECT_EQ(linkerCopy->outside.get(), other->transform());
  EXPECT_EQ(linkerCopy->value, 7);
  EXPECT_FALSE(linkerCopy->enabled());
  // The copied recorder's entries say "Kid(Clone)" although the copied child is named plain "Kid",
  // so the label in the journal cannot be used to check an object's name.
  EXPECT_EQ(Take(), (Journal{"Kid(Clone):Awake", "Kid(Clone):OnEnable"}));
  // The original's reference must still point at the original child, not at the copy.
  EXPECT_EQ(linker->inside, kid->transform());

  // Cloning a component clones its whole object and answers with the copy's component.
  Ref<Linker> second = EngineObject::Instantiate(linker, other->transform());
  ASSERT_TRUE(second);
  EXPECT_NE(second, linker);
  EXPECT_EQ(second->transform()->parent(), other->transform());
  EXPECT_EQ(second->transform()->localPosition(), Vector3(5, 0, 0));
  // The cast gives the null a definite type, so that the call picks a suitable overload.
  EXPECT_THROW(EngineObject::Instantiate(static_cast<EngineObject*>(nullptr)), System::ArgumentException);
}

TEST_F(Lifecycle, AddingAComponentOfAnUnclonableKindMakesInstantiateFailCleanly) {
  // Has no default constructor, so a blank copy cannot be made from the type alone.
  struct Unclonable : FrameBehaviour {
    explicit Unclonable(int) {}
  };
  auto root = MakeRef<SceneObject>("Root");
  root->AddComponent<Unclonable>(1);
  size_t before = SceneManager::GetActiveScene().rootCount();
  // The failure comes when the object is cloned, not when the component is added. The root count
  // below shows that no half-made copy remains in the scene.
  EXPECT_THROW(EngineObject::Instantiate(root), System::NotSupportedException);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), static_cast<int32_t>(before));
}

}  // namespace
