// The world behind the engine's classes: object and scene bookkeeping, the lifecycle, routines, invokes, and the
// frame itself (PlayerLoop::Tick runs World::Tick).
#include "platform/engine/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/AssetPack.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
// Holds the engine's live state in one process-wide world and moves it on a frame at a time.
// Refresh compares a component's state with the callbacks it has had and sends what is due;
// behaviours it enables are queued, get Start from FlushStarts, and from then on receive the
// per-frame callbacks through Dispatch. Callbacks can change nearly any of this state, so the
// lists they can touch are copied, held by reference or walked by index. During a frame, ended
// routines, cancelled invokes and destroyed behaviours are only marked; Compact removes them when
// the frame is over.
World& World::Get() {
  // Leaked on purpose: objects released during static destruction still reach it.
  static World* world = new World();
  return *world;
}

// ---- Objects and scenes --------------------------------------------------------------------------------------

void World::Register(SceneObject* object) {
  // The world's own reference, taken here because the constructor cannot make a Ref of an unowned object.
  object->AddRef();
  objects.push_back(System::Ref<SceneObject>::Adopt(object));
  // Handle 0 means that no scene was chosen. Asking for the active scene here may itself create
  // one.
  if (object->_scene == 0) object->_scene = ActiveSceneHandle();
  // The transform is listed as a root without a look at its parent, so an object has to be
  // registered before it is put under another.
  if (SceneRecord* scene = FindScene(object->_scene)) scene->roots.push_back(object->_transform.get());
}

// Returns null for a handle that no scene has. Records are held by unique_ptr, so the pointer
// stays good when the list of scenes grows.
SceneRecord* World::FindScene(int32_t handle) {
  for (auto& scene : scenes) {
    if (scene->handle == handle) return scene.get();
  }
  return nullptr;
}

SceneRecord& World::NewScene(std::string name, std::string path, int32_t buildIndex, bool loaded) {
  auto record = std::make_unique<SceneRecord>();
  // Reset leaves this counter alone, so a handle kept from before a reset does not name a scene
  // made after it.
  record->handle = nextSceneHandle++;
  record->name = std::move(name);
  record->path = std::move(path);
  record->buildIndex = buildIndex;
  record->loaded = loaded;
  scenes.push_back(std::move(record));
  return *scenes.back();
}

// More than a getter: when the stored scene is gone or unloaded, the first loaded scene that is
// not persistent becomes the active one, and a scene is created if there is none. No
// activeSceneChanged event is raised for this.
int32_t World::ActiveSceneHandle() {
  SceneRecord* active = FindScene(activeScene);
  if (active != nullptr && active->loaded) return activeScene;
  for (auto& scene : scenes) {
    if (scene->loaded && !scene->persistent) {
      activeScene = scene->handle;
      return activeScene;
    }
  }
  // Code made objects before any scene was loaded: they go to an empty scene made at run time.
  activeScene = NewScene("", "", -1, true).handle;
  return activeScene;
}

SceneRecord& World::PersistentScene() {
  if (SceneRecord* scene = FindScene(persistentScene)) return *scene;
  SceneRecord& scene = NewScene("DontDestroyOnLoad", "", -1, true);
  // The flag keeps this scene from being picked as the active one, both in ActiveSceneHandle and
  // when another scene is unloaded.
  scene.persistent = true;
  persistentScene = scene.handle;
  return scene;
}

// Takes the transform out of the list it stands in but leaves its _parent as it was; the caller
// sets that afterwards.
void World::RemoveFromSiblings(Transform* t) {
  std::vector<Transform*>* list = t->SiblingList();
  if (list == nullptr) return;
  // A transform is listed once; the search stops there.
  if (auto it = std::find(list->begin(), list->end(), t); it != list->end()) list->erase(it);
  // The parent is told after the erase, so it sees its children without this one.
  if (t->_parent != nullptr) t->_parent->OnChildrenChanged();
}

// Changes only the scene handle stored in each object; the scenes' lists of roots are the caller's
// business.
void World::SetSubtreeScene(Transform* t, int32_t scene) {
  if (SceneObject* object = t->sceneObject()) object->_scene = scene;
  for (Transform* child : t->_children) SetSubtreeScene(child, scene);
}

void World::MoveRoot(Transform* root, int32_t toScene) {
  SceneObject* object = root->sceneObject();
  // Only a root can change scenes by itself, as a child belongs to its parent's scene. A move to
  // the scene it is already in does nothing, so its place among the roots is kept.
  if (object == nullptr || root->parent() != nullptr || object->_scene == toScene) return;
  RemoveFromSiblings(root);
  SetSubtreeScene(root, toScene);
  if (SceneRecord* scene = FindScene(toScene)) scene->roots.push_back(root);
}

// Loaded scenes in the order they were made, with the persistent scene last even if it was made
// first: scenes 1, 2 (persistent) and 3 give 1, 3, 2.
std::vector<SceneRecord*> World::SearchOrder() {
  std::vector<SceneRecord*> order;
  for (auto& scene : scenes) {
    if (scene->loaded && !scene->persistent) order.push_back(scene.get());
  }
  if (SceneRecord* persistent = FindScene(persistentScene)) order.push_back(persistent);
  return order;
}

void World::UnloadScene(int32_t handle) {
  SceneRecord* record = FindScene(handle);
  if (record == nullptr || !record->loaded) return;
  // The roots are copied as references because destroying them runs callbacks that can change the
  // scene's own list or release objects.
  std::vector<System::Ref<SceneObject>> roots;
  for (Transform* root : record->roots) {
    if (root->sceneObject() != nullptr) roots.emplace_back(root->sceneObject());
  }
  DestroyRoots(roots);
  // Looked up again because callbacks have run since the first lookup. The record stays in the
  // list, marked as unloaded, so its handle can still be found.
  record = FindScene(handle);
  record->loaded = false;
  record->roots.clear();
  if (activeScene == handle) {
    // If no other loaded scene is found the handle stays 0, and ActiveSceneHandle settles the
    // matter when it is next asked.
    activeScene = 0;
    for (auto& scene : scenes) {
      if (scene->loaded && !scene->persistent) {
        activeScene = scene->handle;
        break;
      }
    }
  }
  // Raised last, so listeners see the scene unloaded and the new active scene already chosen.
  sceneUnloaded.Invoke(Scene{handle});
}

// ---- Lifecycle -----------------------------------------------------------------------------------------------

void World::Refresh(Component& c) {
  // Brings one component's callbacks in line with its state: Awake once when it is first active,
  // then OnEnable or OnDisable at each change. Calling it again with nothing changed sends
  // nothing, so it can be called after any change of activity, parent or enabled flag.
  SceneObject* object = c._sceneObject;
  // An object still being built is passed over; Instantiate clears the flag when the whole copy is
  // ready and refreshes it then.
  if (object == nullptr || c.IsDestroyed() || c._dying || object->_building || object->IsDestroyed()) return;
  // The callbacks below may destroy the component; this reference keeps it valid until the method
  // returns.
  System::Ref<Component> keep(&c);
  FrameBehaviour* behaviour = c.AsFrameBehaviour();
  // An object under one whose destruction has begun is going too: it gets no more Awake or OnEnable.
  auto isActive = [&] {
    if (!object->activeInHierarchy()) return false;
    for (const Transform* t = object->transform(); t != nullptr; t = t->parent()) {
      if (t->sceneObject() != nullptr && t->sceneObject()->_dying) return false;
    }
    return true;
  };
  bool active = isActive();
  if (active && !c._awoken) {
    // Set before the call, so a Refresh that Awake itself causes does not send Awake a second
    // time.
    c._awoken = true;
    if (behaviour != nullptr) CallbackGuard::Run([&] { behaviour->Awake(); });
    // Awake may have destroyed the component or taken it off its object; it must get no OnEnable
    // then.
    if (c.IsDestroyed() || c._dying || c._sceneObject != object) return;
    // Awake may also have switched the object off, so the earlier answer cannot be used for
    // OnEnable.
    active = isActive();
  }
  auto* switchable = dynamic_cast<Behaviour*>(&c);
  // A component that is not a Behaviour has no enabled flag and counts as enabled.
  bool wanted = c._awoken && active && (switchable == nullptr || switchable->enabled());
  if (wanted && !c._enabledNotified) {
    // Recorded before the callback for the same reason as _awoken: a nested Refresh then finds
    // nothing left to send.
    c._enabledNotified = true;
    if (behaviour != nullptr) {
      CallbackGuard::Run([&] { behaviour->OnEnable(); });
      if (!behaviour->_started) QueueStart(*behaviour);
    }
  } else if (!wanted && c._enabledNotified) {
    c._enabledNotified = false;
    if (behaviour != nullptr) CallbackGuard::Run([&] { behaviour->OnDisable(); });
  }
  // Routines stop when the object is inactive, not when just the behaviour is disabled. Activity
  // is worked out afresh because OnEnable or OnDisable may have changed it.
  if (behaviour != nullptr && !isActive()) StopRoutinesOf(*behaviour);
}

void World::RefreshSubtree(SceneObject& object) {
  if (object._building || object.IsDestroyed()) return;
  System::Ref<SceneObject> keep(&object);
  // Works on a copy, as a callback may add or remove components while the loop runs. The object's
  // own components come before its children, so a parent is awake before what lies below it.
  std::vector<System::Ref<Component>> components = object._components;
  for (auto& component : components) Refresh(*component);
  std::vector<System::Ref<SceneObject>> children;
  for (Transform* child : object._transform->_children) {
    if (child->sceneObject() != nullptr) children.emplace_back(child->sceneObject());
  }
  for (auto& child : children) {
    // A callback may have destroyed the child or moved it elsewhere since the list was taken; a
    // moved child is no longer part of this subtree.
    if (!child->IsDestroyed() && child->_transform->parent() == object._transform.get()) RefreshSubtree(*child);
  }
}

void World::QueueStart(FrameBehaviour& behaviour) {
  // The flag keeps a behaviour in the queue once, even if it is disabled and enabled again before
  // Start.
  if (behaviour._startQueued) return;
  behaviour._startQueued = true;
  pendingStart.emplace_back(&behaviour);
}

void World::FlushStarts() {
  // Loops until the queue stays empty: a Start that enables further behaviours fills pendingStart
  // again, and those get their Start in the same flush.
  while (!pendingStart.empty()) {
    std::vector<System::Ref<FrameBehaviour>> batch = std::move(pendingStart);
    pendingStart.clear();
    for (auto& behaviour : batch) {
      // Cleared before the checks, so a behaviour that was disabled while it waited is dropped
      // here and queued anew by its next OnEnable.
      behaviour->_startQueued = false;
      if (behaviour->IsDestroyed() || behaviour->_started || !behaviour->_enabledNotified) continue;
      behaviour->_started = true;
      CallbackGuard::Run([&] { behaviour->Start(); });
    }
  }
}

void World::Destroy(EngineObject* obj, double delay) {
  // The first request stands: a second Destroy of the same object is ignored, even with a shorter
  // delay.
  if (!IsAlive(obj) || obj->_destroyPending) return;
  if (auto* transform = dynamic_cast<Transform*>(obj); transform != nullptr && transform->sceneObject() != nullptr) {
    Debug::LogError("Can't destroy Transform component of '" + transform->name() +
                    "'. If you want to destroy the scene object, please call 'Destroy' on the scene object instead. "
                    "Destroying the transform component is not allowed.");
    return;
  }
  obj->_destroyPending = true;
  // The delay counts in scaled game time, and a negative one counts as 0. At time 10 a delay of
  // 2.5 gives 12.5; the object lives on until the destruction step of the first frame that reaches
  // it.
  pendingDestroy.push_back({System::Ref<EngineObject>(obj), clock.time + std::max(0.0, delay)});
}

void World::DestroyImmediate(EngineObject* obj) {
  if (!IsAlive(obj)) return;
  if (auto* transform = dynamic_cast<Transform*>(obj); transform != nullptr && transform->sceneObject() != nullptr) {
    Debug::LogError("Can't destroy Transform component of '" + transform->name() +
                    "'. If you want to destroy the scene object, please call 'Destroy' on the scene object instead. "
                    "Destroying the transform component is not allowed.");
    return;
  }
  System::Ref<EngineObject> keep(obj);
  obj->DestroyNow();
}

namespace {

// Lists an object before its children, and holds references so that the entries stay valid while
// callbacks run.
void CollectSubtree(SceneObject* object, std::vector<System::Ref<SceneObject>>& out) {
  out.emplace_back(object);
  for (Transform* child : object->transform()->children()) {
    if (child->sceneObject() != nullptr) CollectSubtree(child->sceneObject(), out);
  }
}

}  // namespace

void World::DestroySceneObject(SceneObject& object) {
  // A callback that destroys the same object again, or one below it, ends here, as the whole
  // subtree is marked as dying before the first callback.
  if (object.IsDestroyed() || object._dying) return;
  System::Ref<SceneObject> keep(&object);
  std::vector<System::Ref<SceneObject>> subtree;
  CollectSubtree(&object, subtree);
  for (auto& o : subtree) o->_dying = true;

  // OnDisable for the whole subtree, then OnDestroy, as the engine sends them.
  for (auto& o : subtree) {
    // Copied for each object, as OnDisable may add or remove components.
    std::vector<System::Ref<Component>> components = o->_components;
    for (auto& c : components) {
      if (!c->_enabledNotified || c->IsDestroyed()) continue;
      // Cleared before the call, so that OnDisable is sent once even if the callback causes
      // another Refresh or destroys the component.
      c->_enabledNotified = false;
      if (FrameBehaviour* behaviour = c->AsFrameBehaviour()) CallbackGuard::Run([&] { behaviour->OnDisable(); });
    }
  }
  for (auto& o : subtree) {
    std::vector<System::Ref<Component>> components = o->_components;
    for (auto& c : components) {
      if (c->IsDestroyed() || c->_dying) continue;
      // From here on DestroyComponent and Refresh leave this component alone, so OnDestroy cannot
      // be sent twice.
      c->_dying = true;
      FrameBehaviour* behaviour = c->AsFrameBehaviour();
      if (behaviour == nullptr) continue;
      StopRoutinesOf(*behaviour);
      CancelInvokesOf(*behaviour);
      // A component that never had Awake gets no OnDestroy either.
      if (c->_awoken) CallbackGuard::Run([&] { behaviour->OnDestroy(); });
    }
  }

  // Whatever the callbacks attached meanwhile goes too, without callbacks of its own.
  if (object._transform->_parent != nullptr || rootRemovalDeferred == 0) RemoveFromSiblings(object._transform.get());
  // Must follow RemoveFromSiblings, which uses _parent to tell the parent about its lost child.
  object._transform->_parent = nullptr;
  subtree.clear();
  // Collected a second time because OnDisable and OnDestroy may have attached new children or
  // moved some away.
  CollectSubtree(&object, subtree);
  for (auto& o : subtree) {
    for (auto& c : o->_components) {
      if (FrameBehaviour* behaviour = c->AsFrameBehaviour()) {
        // Done again because callbacks after the first pass may have started routines or invokes
        // on this behaviour.
        StopRoutinesOf(*behaviour);
        CancelInvokesOf(*behaviour);
      }
      c->_dying = true;
      c->_enabledNotified = false;
      c->_sceneObject = nullptr;
      c->MarkDestroyed();
    }
    // Dropping these references may free the components, so they are detached and marked as
    // destroyed first.
    o->_components.clear();
    o->_transform->_children.clear();
    o->_transform->_parent = nullptr;
    o->_dying = true;
    o->MarkDestroyed();
  }
  // The destroyed leave the world's list together once they are half of it, not each at its destroy (a walk of
  // the whole world); every reader of the list passes over them. While roots are destroyed together nothing
  // leaves, as the list holds what their scenes still name.
  destroyedListed += subtree.size();
  // With 10 objects listed, the fourth destroyed one leaves the list alone (8 is less than 10) and
  // the fifth sweeps it.
  if (rootRemovalDeferred == 0 && destroyedListed * 2 >= objects.size()) SweepObjects();
}

void World::SweepObjects() {
  std::erase_if(objects, [](const System::Ref<SceneObject>& o) { return o->IsDestroyed(); });
  destroyedListed = 0;
}

void World::DestroyRoots(const std::vector<System::Ref<SceneObject>>& roots) {
  // A destroyed root leaves its scene's list of roots with the others once all of them are gone: one pass over
  // each list instead of moving the rest of it at each root (quitting with 100,000 roots moved 40 GB). Until
  // then it has no scene object, so searches of the scene pass over it; the roots' count still counts it.
  ++rootRemovalDeferred;
  // The clean-up sits in a destructor so that it runs however the method is left. Calls can nest
  // when a callback unloads a scene; only the outermost one, which brings the counter back to 0,
  // clears the lists.
  struct Done {
    World& world;
    ~Done() {
      if (--world.rootRemovalDeferred > 0) return;
      for (auto& scene : world.scenes) std::erase_if(scene->roots, [](Transform* t) { return t->IsDestroyed(); });
      if (world.destroyedListed * 2 >= world.objects.size()) world.SweepObjects();
    }
  } done{*this};
  // Children need no entry of their own in the list: each root takes its whole subtree with it.
  for (const auto& root : roots) DestroySceneObject(*root);
}

void World::DestroyComponent(Component& c) {
  if (c.IsDestroyed() || c._dying) return;
  // A transform goes only together with its scene object; one that is attached to an object is
  // left as it is.
  if (dynamic_cast<Transform*>(&c) != nullptr && c._sceneObject != nullptr) return;
  System::Ref<Component> keep(&c);
  // Set before any callback, so a nested destroy of the same component returns at the top.
  c._dying = true;
  FrameBehaviour* behaviour = c.AsFrameBehaviour();
  if (c._enabledNotified) {
    c._enabledNotified = false;
    if (behaviour != nullptr) CallbackGuard::Run([&] { behaviour->OnDisable(); });
  }
  if (behaviour != nullptr) {
    StopRoutinesOf(*behaviour);
    CancelInvokesOf(*behaviour);
    if (c._awoken) CallbackGuard::Run([&] { behaviour->OnDestroy(); });
  }
  if (SceneObject* object = c._sceneObject) {
    // Compared by address, as the object can have several components of one type. The local
    // reference keeps the component alive past this point.
    std::erase_if(object->_components, [&](const System::Ref<Component>& x) { return x.get() == &c; });
  }
  c._sceneObject = nullptr;
  c.MarkDestroyed();
}

void World::DestroyAllObjects() {
  // Scenes can gain objects while objects are destroyed (a callback making one); go on until none is left.
  for (int round = 0; round < 8 && !objects.empty(); ++round) {
    std::vector<System::Ref<SceneObject>> roots;
    for (auto& o : objects) {
      if (!o->IsDestroyed() && o->transform()->parent() == nullptr) roots.push_back(o);
    }
    DestroyRoots(roots);
  }
  // Objects that callbacks still made in the eighth round are let go here without OnDisable or
  // OnDestroy; the limit keeps a callback that makes an object at each destroy from looping
  // forever.
  objects.clear();
  destroyedListed = 0;
  pendingDestroy.clear();
}

// ---- Routines and invokes ------------------------------------------------------------------------------------

System::Ref<Coroutine> World::StartRoutine(FrameBehaviour& owner, System::Ref<System::Object> enumerator,
                                           std::string methodName) {
  if (!IsAlive(&owner) || owner._sceneObject == nullptr) {
    Debug::LogError("Coroutine couldn't be started because the component is destroyed or on no scene object.");
    return nullptr;
  }
  if (!owner._sceneObject->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the the scene object '" + owner._sceneObject->name() +
                    "' is inactive!");
    return nullptr;
  }
  auto state = std::make_unique<RoutineState>();
  // The state is owned through unique_ptr, so this pointer stays good when the list of routines
  // grows.
  RoutineState* raw = state.get();
  raw->handle = System::Ref<Coroutine>(new Coroutine());
  raw->handle->_state = raw;
  raw->owner = &owner;
  raw->root = enumerator;
  raw->methodName = std::move(methodName);
  raw->stack.push_back(std::move(enumerator));
  routines.push_back(std::move(state));
  System::Ref<Coroutine> handle = raw->handle;
  // Runs the routine at once up to its first wait, before the caller has the handle. One that
  // never waits is returned already done.
  StepRoutine(*raw);
  return handle;
}

// Runs a routine until it has to wait or ends. The stack holds the nested enumerators, innermost
// at the back; the kind of wait chosen here is what ResumeRoutines tests later.
void World::StepRoutine(RoutineState& state) {
  if (state.finished) return;
  System::Ref<FrameBehaviour> keepOwner(state.owner);
  System::Ref<Coroutine> keepHandle = state.handle;
  // While the routine is marked as Running, ResumeRoutines passes over it, so it is not entered
  // again from its own code.
  state.wait = WaitKind::Running;
  while (!state.stack.empty() && !state.finished) {
    System::Ref<System::Object> top = state.stack.back();
    auto* enumerator = dynamic_cast<System::Collections::IEnumerator*>(top.get());
    bool more = false;
    bool ok = enumerator != nullptr && CallbackGuard::Run([&] { more = enumerator->MoveNext(); });
    // The routine may have been stopped from inside its own MoveNext. FinishRoutine has then
    // emptied the stack already, and nothing here may touch it.
    if (state.finished) return;
    // Something that is no enumerator, or a step the guard reports as failed, ends the whole
    // routine, including the enumerators around it.
    if (!ok) break;
    if (!more) {
      // The enumerator around it goes on in the same step; no frame is lost when an inner one
      // ends.
      state.stack.pop_back();
      continue;
    }
    System::Any current;
    CallbackGuard::Run([&] { current = enumerator->Current(); });
    // Frame and phase of the yield are noted so that ResumeRoutines does not resume the routine in
    // the very pass in which it yielded.
    state.frameYielded = clock.frameCount;
    state.phaseYielded = phaseCounter;
    System::Object* yielded = current.Kind() == System::AnyKind::Object ? current.ObjectPtr() : nullptr;
    if (yielded == nullptr) {
      // Yielding null or a plain value such as a number waits for the next frame.
      state.wait = WaitKind::NextFrame;
    } else if (auto* seconds = dynamic_cast<WaitForSeconds*>(yielded)) {
      state.wait = WaitKind::Seconds;
      // A wait of 1.5 seconds yielded at time 4.0 gives 5.5; the routine goes on in the first
      // later frame that reaches it.
      state.until = Time::TimeAsDouble() + seconds->seconds();
    } else if (dynamic_cast<WaitForEndOfFrame*>(yielded) != nullptr) {
      state.wait = WaitKind::EndOfFrame;
    } else if (dynamic_cast<WaitForFixedUpdate*>(yielded) != nullptr) {
      state.wait = WaitKind::FixedStep;
    } else if (auto* other = dynamic_cast<Coroutine*>(yielded)) {
      // Waiting on itself or on one that has ended is a plain frame's wait.
      if (other == state.handle.get() || other->isDone()) {
        state.wait = WaitKind::NextFrame;
      } else {
        state.wait = WaitKind::Routine;
        state.awaitedRoutine = System::Ref<Coroutine>(other);
        // Signing up as a waiter lets FinishRoutine resume this routine the moment the other one
        // ends, without waiting for a pass.
        if (other->_state != nullptr) other->_state->waiters.push_back(state.handle);
      }
    } else if (auto* operation = dynamic_cast<AsyncOperation*>(yielded)) {
      state.wait = WaitKind::Async;
      state.awaitedOperation = System::Ref<AsyncOperation>(operation);
    } else if (dynamic_cast<System::Collections::IEnumerator*>(yielded) != nullptr) {
      bool onStack = std::any_of(state.stack.begin(), state.stack.end(),
                                 [&](const System::Ref<System::Object>& e) { return e.get() == yielded; });
      // An enumerator already on the stack would be stepped from within itself, so yielding it is
      // treated as a one-frame wait.
      if (onStack) {
        state.wait = WaitKind::NextFrame;
      } else {
        // A nested enumerator is pushed and runs its first step at once, in the same call.
        state.stack.emplace_back(yielded);
        continue;
      }
    } else {
      state.wait = WaitKind::NextFrame;
    }
    return;
  }
  FinishRoutine(state);
}

// Both the normal end and a stop come through here, so routines waiting for this one go on in
// either case.
void World::FinishRoutine(RoutineState& state) {
  if (state.finished) return;
  // Set first, as the waiters resumed below can run code that stops this routine again.
  state.finished = true;
  state.stack.clear();
  state.awaitedRoutine = nullptr;
  state.awaitedOperation = nullptr;
  System::Ref<Coroutine> handle = state.handle;
  handle->_done = true;
  // Routines waiting for this one go on at once, as the engine resumes them.
  std::vector<System::Ref<Coroutine>> waiters = std::move(state.waiters);
  state.waiters.clear();
  for (const System::Ref<Coroutine>& waiter : waiters) {
    RoutineState* other = waiter->_state;
    // A waiter may have been stopped, or have gone on to wait for something else, since it signed
    // up; only one still waiting for this very routine is stepped.
    if (other != nullptr && !other->finished && other->wait == WaitKind::Routine && other->awaitedRoutine == handle) {
      other->awaitedRoutine = nullptr;
      StepRoutine(*other);
    }
  }
}

void World::StopRoutine(RoutineState& state) { FinishRoutine(state); }

void World::StopRoutinesOf(FrameBehaviour& owner) {
  // Walked by index with the size read each time, because ending a routine can resume its waiters,
  // and those may start new routines that grow the list.
  for (size_t i = 0; i < routines.size(); ++i) {
    RoutineState* state = routines[i].get();
    if (!state->finished && state->owner == &owner) FinishRoutine(*state);
  }
}

void World::ForgetRoutinesOf(FrameBehaviour& owner) {
  for (auto& state : routines) {
    if (state->owner != &owner) continue;
    // Clears the owner from finished routines too, as they stay listed until Compact. Waiters are
    // not stepped from here; ResumeRoutines finds the routine done and resumes them.
    state->owner = nullptr;
    if (state->finished) continue;
    state->finished = true;
    state->stack.clear();
    if (state->handle) state->handle->_done = true;
  }
}

void World::ResumeRoutines(WaitKind kind) {
  // Raising the counter before the loop separates old yields from new ones. If this pass is 7, a
  // routine that waits for the end of the frame again during it notes 8, and 8 <= 7 fails until
  // the next such pass.
  uint64_t phase = phaseCounter++;
  int32_t frame = clock.frameCount;
  // Routines started during the pass lie beyond this count and have already run their first step.
  size_t count = routines.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineState* state = routines[i].get();
    if (state->finished) continue;
    bool due = false;
    switch (state->wait) {
      case WaitKind::NextFrame:
        // A null yielded in Update of frame 12 is not due in frame 12's pass, as 12 < 12 is false;
        // it resumes in frame 13.
        due = kind == WaitKind::NextFrame && state->frameYielded < frame;
        break;
      case WaitKind::Seconds:
        due = kind == WaitKind::NextFrame && state->frameYielded < frame &&
              Time::TimeAsDouble() + kTimeTolerance >= state->until;
        break;
      case WaitKind::Async:
        due = kind == WaitKind::NextFrame && state->frameYielded < frame && state->awaitedOperation->isDone();
        break;
      case WaitKind::Routine:
        // Catches an awaited routine that ended without stepping its waiters, as happens in
        // ForgetRoutinesOf.
        due = kind == WaitKind::NextFrame && (!state->awaitedRoutine || state->awaitedRoutine->isDone());
        break;
      case WaitKind::EndOfFrame:
        due = kind == WaitKind::EndOfFrame && state->phaseYielded <= phase;
        break;
      case WaitKind::FixedStep:
        due = kind == WaitKind::FixedStep && state->phaseYielded <= phase;
        break;
      case WaitKind::Running:
        break;
    }
    if (due) StepRoutine(*state);
  }
}

void World::RunInvokes() {
  double now = Time::TimeAsDouble();
  int32_t frame = clock.frameCount;
  size_t count = invokes.size();
  for (size_t i = 0; i < count; ++i) {
    InvokeEntry& entry = invokes[i];
    if (entry.cancelled || entry.lastFrame == frame || now + kTimeTolerance < entry.due) continue;
    FrameBehaviour* owner = entry.owner;
    std::string name = entry.name;
    if (entry.repeatRate < 0) {
      // A negative rate marks a single call. The entry is cancelled before the call and leaves the
      // list in Compact, so the indexes of this loop stay right.
      entry.cancelled = true;
    } else {
      // At most one call a frame: calls a short rate missed are dropped, not caught up.
      while (entry.due <= now + kTimeTolerance) entry.due += entry.repeatRate;
      // With due at 1.0, a rate of 0.25 and the time at 1.6, the loop above moves due through 1.25
      // and 1.5 to 1.75, and the method is called once.
      entry.lastFrame = frame;
    }
    // `entry` may move from here on: the call can add invokes.
    System::Ref<FrameBehaviour> keep(owner);
    // The name is looked up at the time of the call, so a name the owner does not know shows up
    // here, not when the invoke was set.
    std::function<void()> method = owner->FindMethod(name);
    if (method) {
      CallbackGuard::Run(method);
    } else {
      Debug::LogError("Trying to Invoke method: " + owner->GetType()->Name() + "." + name + " couldn't be called.");
    }
  }
}

void World::CancelInvokesOf(FrameBehaviour& owner) {
  for (InvokeEntry& entry : invokes) {
    // Only marked, not erased: RunInvokes may be in the middle of the list when a method cancels
    // invokes.
    if (entry.owner == &owner) entry.cancelled = true;
  }
}

// ---- Cloning ------------------------------------------------------------------------------------------------

namespace {

// Pairs of original and copy gathered while the tree is built. The pairs hold plain pointers; the
// references in made keep the copies alive until Instantiate returns.
struct CloneBuild {
  CloneMap map;
  std::vector<std::pair<SceneObject*, SceneObject*>> objects;
  std::vector<std::pair<Component*, Component*>> components;
  std::vector<System::Ref<SceneObject>> made;
};

}  // namespace

// Copies a scene object with all below it, or an asset. Given a component, it copies the
// component's whole object and returns the matching component of the copy.
System::Ref<EngineObject> World::Instantiate(EngineObject* original, Transform* parent, bool worldSpace,
                                             const Vector3* position, const Quaternion* rotation) {
  if (!IsAlive(original)) throw System::ArgumentException("The Object you want to instantiate is null.", "original");
  SceneObject* source = dynamic_cast<SceneObject*>(original);
  if (source == nullptr) {
    if (auto* component = dynamic_cast<Component*>(original)) source = component->sceneObject();
  }
  if (source == nullptr) {
    if (dynamic_cast<Component*>(original) != nullptr)
      throw System::ArgumentException("The component to instantiate is on no scene object.", "original");
    System::Ref<EngineObject> copy = original->CloneAsset();
    if (copy) copy->set_name(original->name() + "(Clone)");
    return copy;
  }
  if (parent != nullptr && (parent->IsDestroyed() || parent->sceneObject() == nullptr))
    throw System::ArgumentException("The parent to instantiate under is not a live scene transform.", "parent");

  CloneBuild build;
  // Builds the copy of one object and, below it, of its children; nothing gets callbacks until the end.
  std::function<SceneObject*(SceneObject*)> copyObject = [&](SceneObject* from) -> SceneObject* {
    System::Ref<SceneObject> to(new SceneObject(from->name(), SceneObject::Live{}, ActiveSceneHandle()));
    build.made.push_back(to);
    build.objects.emplace_back(from, to.get());
    build.map.Add(from, to.get());
    // Comes before the transforms are paired, so the map records the transform that the copy has
    // after this call.
    if (dynamic_cast<RectTransform*>(from->transform()) != nullptr) to->AddComponent(System::TypeOf<RectTransform>());
    build.map.Add(from->transform(), to->transform());
    build.components.emplace_back(from->transform(), to->transform());
    for (const auto& component : from->_components) {
      // The copy already has its transform, paired above; making a second one here would be wrong.
      if (component.get() == from->transform() || component->IsDestroyed()) continue;
      System::Ref<Component> made = ComponentRegistry::Create(component->GetType());
      if (!made)
        throw System::NotSupportedException("Instantiate: components of type " + component->GetType()->FullName() +
                                            " cannot be made (the type is not registered).");
      to->Attach(made.get());
      build.map.Add(component.get(), made.get());
      build.components.emplace_back(component.get(), made.get());
    }
    std::vector<Transform*> children = from->transform()->children();
    for (Transform* child : children) {
      if (child->sceneObject() == nullptr) continue;
      SceneObject* childCopy = copyObject(child->sceneObject());
      childCopy->transform()->SetParent(to->transform(), false);
    }
    return to.get();
  };

  SceneObject* root = nullptr;
  try {
    root = copyObject(source);
    for (auto& [from, to] : build.objects) from->CopyFieldsTo(*to);
    // Fields are copied only once the whole tree exists. The map is complete by then, so a
    // reference from one part of the original to another can be turned into one between their
    // copies.
    for (auto& [from, to] : build.components) from->CopyFieldsTo(*to, build.map);
    root->set_name(source->name() + "(Clone)");
    Transform* t = root->transform();
    Transform* from = source->transform();
    if (parent != nullptr) {
      t->SetParent(parent, false);
      // In world space the copy takes the original's place whatever the parent's is. Otherwise the
      // copied local values stand and count from the new parent.
      if (worldSpace) {
        t->set_position(from->position());
        t->set_rotation(from->rotation());
      }
    } else {
      t->set_position(from->position());
      t->set_rotation(from->rotation());
    }
    // Set last, so a given position or rotation wins over the one taken from the original.
    if (position != nullptr) t->set_position(*position);
    if (rotation != nullptr) t->set_rotation(*rotation);
  } catch (...) {
    // Nothing has been awake: the partial copy goes without callbacks.
    for (auto& made : build.made) made->_building = false;
    // Each copy is destroyed on its own because some may not have been put under their parent yet;
    // those that went with a parent return at once.
    for (auto& made : build.made) DestroySceneObject(*made);
    throw;
  }
  // Cleared for the whole copy before the first Awake, as Refresh passes over objects still being
  // built and a callback may reach any part of the copy.
  for (auto& made : build.made) made->_building = false;
  RefreshSubtree(*root);
  if (dynamic_cast<SceneObject*>(original) != nullptr) return System::Ref<EngineObject>(root);
  return System::Ref<EngineObject>(build.map.Map(original));
}

System::Ref<EngineObject> EngineObject::Instantiate(EngineObject* original) {
  return World::Get().Instantiate(original, nullptr, false, nullptr, nullptr);
}

System::Ref<EngineObject> EngineObject::Instantiate(EngineObject* original, Transform* parent,
                                                    bool instantiateInWorldSpace) {
  return World::Get().Instantiate(original, parent, instantiateInWorldSpace, nullptr, nullptr);
}

System::Ref<EngineObject> EngineObject::Instantiate(EngineObject* original, const Vector3& position,
                                                    const Quaternion& rotation, Transform* parent) {
  // Both values are in world space, even with a parent: they are set after the parent is.
  return World::Get().Instantiate(original, parent, true, &position, &rotation);
}

// ---- The frame: pollers, callbacks in order, routines, destruction; pause, focus, shutdown and reset -------------

namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

}  // namespace

template <class F>
void World::Dispatch(F call) {
  // Behaviours added by the callbacks lie beyond this count and are left for a later dispatch.
  size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    FrameBehaviour* behaviour = behaviours[i].get();
    if (behaviour->IsDestroyed() || !behaviour->_started || !behaviour->_enabledNotified) continue;
    CallbackGuard::Run([&] { call(*behaviour); });
  }
}

template <class F>
void World::Broadcast(F call) {
  size_t count = behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    FrameBehaviour* behaviour = behaviours[i].get();
    // Unlike Dispatch, this does not ask for _started: an enabled behaviour still waiting for its
    // Start hears of pause, focus and quit too.
    if (behaviour->IsDestroyed() || !behaviour->_enabledNotified) continue;
    System::Ref<FrameBehaviour> keep(behaviour);
    CallbackGuard::Run([&] { call(*behaviour); });
  }
}

// Gives the pollers the idle time of a frame, at most about budgetSeconds. With none registered it
// returns at once, and the caller does any waiting.
void World::ServePollers(double budgetSeconds) {
  if (pollers.empty()) return;
  SteadyClock::time_point deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(budgetSeconds));
  bool first = true;
  while (true) {
    // Copied each round, as a poller's callbacks may add or remove pollers.
    std::vector<FramePoller> snapshot = pollers;
    std::vector<bool> pending(snapshot.size(), false);
    size_t pendingCount = 0;
    for (size_t i = 0; i < snapshot.size(); ++i) {
      bool p = false;
      CallbackGuard::Run([&] { p = snapshot[i].hasPendingWork(); });
      pending[i] = p;
      pendingCount += p ? 1 : 0;
    }
    for (size_t i = 0; i < snapshot.size(); ++i) {
      double remaining = std::max(0.0, std::chrono::duration<double>(deadline - SteadyClock::now()).count());
      // Several pollers with work share the wait in short slices; a single one may block for all of it.
      double wait = pending[i] ? (pendingCount > 1 ? std::min(remaining, 0.002) : remaining) : 0.0;
      // In the first round each poller is called even without work, then with a wait of 0. With
      // three busy pollers a round waits up to 6 ms, so none holds up the others for long.
      if (pending[i] || first) CallbackGuard::Run([&] { snapshot[i].poll(wait); });
    }
    first = false;
    if (pendingCount == 0 || SteadyClock::now() >= deadline) break;
  }
}

void World::Tick() {
  // A nested frame would compact the lists that the outer frame is still walking.
  if (dispatchDepth > 0) throw System::InvalidOperationException("PlayerLoop.Tick cannot run inside a frame.");
  ++dispatchDepth;
  struct Leave {
    World& world;
    ~Leave() { --world.dispatchDepth; }
  } leave{*this};

  // 1. The clock, the pollers, scene operations.
  double interval = PlayerLoop::FrameInterval();
  double unscaledDelta = interval;
  if (clockMode == ClockMode::Virtual) {
    // Virtual time moves by exactly one interval however long the pollers really took, so a run
    // does not depend on the speed of the machine.
    ServePollers(interval);
    clock.realtime += interval;
  } else {
    double remaining = nextDueWall - SecondsSince(startWall);
    ServePollers(std::max(0.0, remaining));
    // Measured again because the pollers may have returned early or run over; only what is left is
    // slept.
    remaining = nextDueWall - SecondsSince(startWall);
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
    SteadyClock::time_point now = SteadyClock::now();
    // The first frame has no earlier one to measure from and keeps the nominal interval.
    if (clock.frameCount > 0) unscaledDelta = std::chrono::duration<double>(now - lastFrameWall).count();
    lastFrameWall = now;
    // Keeps frames on a steady beat without making up lost ones. With an interval of 0.05 and a
    // frame due at 1.00, running at 1.01 makes the next due at 1.05; running at 1.20 makes it due
    // at 1.20, at once.
    nextDueWall = std::max(nextDueWall + interval, SecondsSince(startWall));
    if (clock.captureFramerate > 0) unscaledDelta = interval;
  }
  clock.frameCount++;
  clock.unscaledDeltaTime = unscaledDelta;
  clock.unscaledTime += unscaledDelta;
  // The cap comes before the scale: a stall of 0.5 s with a maximum of 0.1 and a scale of 0.5
  // moves game time by 0.05, while the unscaled time moves by the full 0.5.
  double scaledDelta = std::min(unscaledDelta, clock.maximumDeltaTime) * clock.timeScale;
  clock.deltaTime = scaledDelta;
  clock.time += scaledDelta;
  // A running average that gives the new frame a fifth of the weight: 0.02 followed by a frame of
  // 0.04 gives 0.024.
  clock.smoothDeltaTime = clock.frameCount == 1 ? scaledDelta : clock.smoothDeltaTime * 0.8 + scaledDelta * 0.2;
  // Injected input becomes this frame's state once, before anything reads it.
  Input::BeginFrame(static_cast<float>(unscaledDelta));
  ProcessSceneOperations();

  // 2. Fixed steps.
  FlushStarts();
  while (clock.fixedTime + clock.fixedDeltaTime <= clock.time + kTimeTolerance) {
    // Game time that does not fill a step is carried over: with steps of 0.02, a frame of 0.05
    // runs two and leaves 0.01 for the next frame. After a stall, the cap on the frame's delta
    // also limits the number of steps.
    clock.fixedTime += clock.fixedDeltaTime;
    // At a scale of 0.5 a step of 0.02 covers 0.04 of unscaled time. A scale of 0 would divide by
    // zero, so the step is then taken as it is.
    clock.fixedUnscaledDeltaTime = clock.timeScale > 0 ? clock.fixedDeltaTime / clock.timeScale : clock.fixedDeltaTime;
    clock.fixedUnscaledTime += clock.fixedUnscaledDeltaTime;
    clock.inFixedTimeStep = true;
    // Flushed at each step, so a behaviour made in one fixed step has had its Start before the
    // next one's FixedUpdate.
    FlushStarts();
    Dispatch([](FrameBehaviour& b) { b.FixedUpdate(); });
    ResumeRoutines(WaitKind::FixedStep);
    clock.inFixedTimeStep = false;
  }

  // 3. Update, invokes, routines.
  FlushStarts();
  Dispatch([](FrameBehaviour& b) { b.Update(); });
  RunInvokes();
  // Runs after Update and the invokes, so routines see what both changed in this frame; routines
  // they start now first resume in the next frame.
  ResumeRoutines(WaitKind::NextFrame);

  // 4. LateUpdate; 5. the end of the frame.
  FlushStarts();
  Dispatch([](FrameBehaviour& b) { b.LateUpdate(); });
  // The UI layer's layout and graphic rebuilds see every change of the frame's updates.
  if (PlayerLoop::canvasUpdate) CallbackGuard::Run(PlayerLoop::canvasUpdate);
  ResumeRoutines(WaitKind::EndOfFrame);

  // 6. Deferred destruction.
  for (size_t i = 0; i < pendingDestroy.size(); ++i) {
    if (pendingDestroy[i].due > clock.time + kTimeTolerance) continue;
    // Taken out of the list before it is destroyed, as its callbacks may call Destroy and grow the
    // list. Such new entries without a delay are reached by this same loop.
    System::Ref<EngineObject> object = std::move(pendingDestroy[i].object);
    pendingDestroy[i].object = nullptr;
    DestroyImmediate(object.get());
  }
  std::erase_if(pendingDestroy, [](const PendingDestroy& p) { return !p.object; });
  // Entries are removed only here, after the frame's loops are done; removing them earlier would
  // shift the indexes those loops use.
  Compact();
}

void World::Compact() {
  std::erase_if(behaviours, [](const System::Ref<FrameBehaviour>& b) { return b->IsDestroyed(); });
  std::erase_if(routines, [](const std::unique_ptr<RoutineState>& r) {
    if (!r->finished) return false;
    // The handle can outlive the state that is about to be freed, so its pointer to it is cleared
    // first.
    if (r->handle) r->handle->_state = nullptr;
    return true;
  });
  std::erase_if(invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

void World::DispatchPause(bool isPaused) {
  // A report of the state already held is ignored, so behaviours and listeners hear of changes
  // only.
  if (paused == isPaused) return;
  paused = isPaused;
  Broadcast([isPaused](FrameBehaviour& b) { b.OnApplicationPause(isPaused); });
  Application::pauseChanged().Invoke(isPaused);
}

void World::DispatchFocus(bool isFocused) {
  if (focused == isFocused) return;
  focused = isFocused;
  // Application is updated before the broadcast, so a behaviour that asks it during the callback
  // gets the new state.
  Application::SetFocused(isFocused);
  Broadcast([isFocused](FrameBehaviour& b) { b.OnApplicationFocus(isFocused); });
  Application::focusChanged().Invoke(isFocused);
}

void World::Shutdown() {
  if (shutDown) return;
  // Set before the callbacks, so a Shutdown called from OnApplicationQuit does nothing.
  shutDown = true;
  Broadcast([](FrameBehaviour& b) { b.OnApplicationQuit(); });
  Application::quitting().Invoke();
  // Comes after the quit callbacks, which still find their objects alive. Compact then drops the
  // behaviours, routines and invokes this has ended.
  DestroyAllObjects();
  Compact();
  Application::SetPlaying(false);
}

void World::Reset() {
  // Goes first because it still runs OnDisable and OnDestroy, which may use the scenes, the clock
  // and the lists cleared below.
  DestroyAllObjects();
  AssetPack::UnloadAllAssetPacks(true);
  for (auto& routine : routines) {
    if (routine->handle) {
      // Code may still hold these handles; they are marked as done and cut off from their state
      // before the states are freed.
      routine->handle->_done = true;
      routine->handle->_state = nullptr;
    }
  }
  routines.clear();
  behaviours.clear();
  pendingStart.clear();
  pendingDestroy.clear();
  invokes.clear();
  sceneOperations.clear();
  scenes.clear();
  activeScene = 0;
  persistentScene = 0;
  templateScene = 0;
  clock = Clock();
  clockMode = ClockMode::Virtual;
  frameRate = 30.0;
  startWall = SteadyClock::now();
  lastFrameWall = startWall;
  // Due at 0 seconds after the new start, so the first frame under a wall clock does not wait.
  nextDueWall = 0;
  pollers.clear();
  onLoadHooks.clear();
  Input::Reset();
  Screen::Reset();
  SystemInfo::Reset();
  JniRegistry::Reset();
  // The steps are run but stay registered, so they run at the next reset too.
  for (const auto& step : resetSteps) step();
  onLoadHooksRan = false;
  shutDown = false;
  paused = false;
  focused = true;
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
  Application::Reset();
}

}  // namespace HalvaneEngine
