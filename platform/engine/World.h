// The engine's state behind its public classes: live objects, scenes, the lifecycle, routines, invokes, clocks.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

// Main thread only. Not part of the engine's public surface: the public classes are the way in.

// How near a clock reading may come to a due time and count as reaching it: waits are given in single-precision
// seconds, so a due time computed from a float can sit a hair past the frame that should meet it.
inline constexpr double kTimeTolerance = 1e-5;
struct SceneRecord {
  int32_t handle = 0;
  std::string name;
  std::string path;
  int32_t buildIndex = -1;
  bool loaded = false;
  bool persistent = false;
  std::vector<Transform*> roots;
};

enum class WaitKind { Running, NextFrame, Seconds, EndOfFrame, FixedStep, Routine, Async };

struct RoutineState {
  System::Ref<Coroutine> handle;
  FrameBehaviour* owner = nullptr;
  // The routine this one was started as (for StopCoroutine by enumerator) and its name (by name).
  System::Ref<System::Object> root;
  std::string methodName;
  // Enumerators, outermost first; the last one is stepped.
  std::vector<System::Ref<System::Object>> stack;
  WaitKind wait = WaitKind::Running;
  double until = 0;
  int32_t frameYielded = 0;
  uint64_t phaseYielded = 0;
  System::Ref<Coroutine> awaitedRoutine;
  System::Ref<AsyncOperation> awaitedOperation;
  // Routines that yielded this one: finishing goes to them alone, never through every routine there is.
  std::vector<System::Ref<Coroutine>> waiters;
  bool finished = false;
};

struct InvokeEntry {
  FrameBehaviour* owner = nullptr;
  std::string name;
  double due = 0;
  double repeatRate = -1;  // below 0: once
  int32_t lastFrame = -1;
  bool cancelled = false;
};

struct Clock {
  double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
  double fixedTime = 0, fixedUnscaledTime = 0, fixedUnscaledDeltaTime = 0.02;
  double fixedDeltaTime = 0.02, maximumDeltaTime = 1.0 / 3.0, maximumParticleDeltaTime = 0.03;
  double timeScale = 1, smoothDeltaTime = 0, levelLoadTime = 0, realtime = 0;
  int32_t frameCount = 0;
  int32_t captureFramerate = 0;
  bool inFixedTimeStep = false;
};

struct FramePoller {
  int32_t id;
  std::function<bool()> hasPendingWork;
  std::function<void(double)> poll;
};

// A scene load or unload queued for a frame start.
class SceneOperation final : public AsyncOperation {
  DRUNE_CLASS("HalvaneEngine", SceneOperation, AsyncOperation);

public:
  enum class Kind { Load, Unload };
  SceneOperation(Kind kind, int32_t frame) : kind(kind), frameQueued(frame) {}
  using AsyncOperation::Complete;
  using AsyncOperation::SetProgress;

  Kind kind;
  int32_t frameQueued;
  SceneDescription description;
  LoadSceneMode mode = LoadSceneMode::Single;
  int32_t sceneHandle = 0;
};

class World {
public:
  static World& Get();

  // ---- Objects and scenes ----
  void Register(SceneObject* object);
  SceneRecord* FindScene(int32_t handle);
  SceneRecord& NewScene(std::string name, std::string path, int32_t buildIndex, bool loaded);
  // The active scene, making an empty run-time one when no scene is loaded.
  int32_t ActiveSceneHandle();
  SceneRecord& PersistentScene();
  // The scene that is never loaded, where object templates (assets) live.
  SceneRecord& TemplateScene();
  // Moves a root transform between scene root lists (and sets the scene of its subtree).
  void MoveRoot(Transform* root, int32_t toScene);
  void SetSubtreeScene(Transform* t, int32_t scene);
  void RemoveFromSiblings(Transform* t);
  // Roots of every loaded scene in load order, the persistent scene last.
  std::vector<SceneRecord*> SearchOrder();
  // Destroys every object of the scene (with callbacks) and forgets the scene, raising sceneUnloaded.
  void UnloadScene(int32_t handle);

  // ---- Lifecycle ----
  // Sends what the component's state now calls for: Awake, OnEnable, OnDisable (and queues Start).
  void Refresh(Component& component);
  void RefreshSubtree(SceneObject& object);
  void QueueStart(FrameBehaviour& behaviour);
  void FlushStarts();
  void Destroy(EngineObject* obj, double delay);
  void DestroyImmediate(EngineObject* obj);
  void DestroySceneObject(SceneObject& object);
  // Destroys the roots in order, their scenes' root lists letting go of them together at the end.
  void DestroyRoots(const std::vector<System::Ref<SceneObject>>& roots);
  void DestroyComponent(Component& component);
  void DestroyAllObjects();
  // Drops the destroyed objects from `objects`.
  void SweepObjects();

  // ---- Routines and invokes ----
  System::Ref<Coroutine> StartRoutine(FrameBehaviour& owner, System::Ref<System::Object> enumerator,
                                      std::string methodName);
  void StopRoutine(RoutineState& state);
  void StopRoutinesOf(FrameBehaviour& owner);
  // Ends the owner's routines without resuming anyone (the owner is being freed).
  void ForgetRoutinesOf(FrameBehaviour& owner);
  void StepRoutine(RoutineState& state);
  void FinishRoutine(RoutineState& state);
  void ResumeRoutines(WaitKind kind);
  void RunInvokes();
  void CancelInvokesOf(FrameBehaviour& owner);

  // ---- Frame ----
  void Tick();
  // Calls one frame callback on every component that has started and is enabled on an active object;
  // components added during the pass wait for the next one.
  template <class F>
  void Dispatch(F call);
  // An application event to every component enabled on an active object.
  template <class F>
  void Broadcast(F call);
  void ServePollers(double budgetSeconds);
  void Compact();
  void DispatchPause(bool paused);
  void DispatchFocus(bool focused);
  void Shutdown();
  void Reset();

  // Builds a described scene and activates it; an invalid handle when building failed (logged).
  Scene LoadDescription(const SceneDescription& description, LoadSceneMode mode);
  // Builds a described object as a template: in the template scene, found by no search, its components never
  // called; Instantiate makes live copies. A fault (a property setter failing) is thrown, nothing left behind.
  System::Ref<SceneObject> BuildTemplate(const SceneObjectDescription& description);
  // Builds described objects into a scene and sets their components' properties with no engine callback yet
  // (the made objects stay in their building state). On a fault whatever was made goes without callbacks and
  // the fault is thrown on.
  void BuildDescribed(const std::vector<const SceneObjectDescription*>& descriptions, int32_t handle,
                      std::vector<System::Ref<SceneObject>>& made, std::vector<System::Ref<SceneObject>>& roots);
  // Scene operations waiting for a frame start, in the order they were asked for.
  void ProcessSceneOperations();
  // Clones a scene object's hierarchy (see EngineObject::Instantiate).
  System::Ref<EngineObject> Instantiate(EngineObject* original, Transform* parent, bool worldSpace,
                                        const Vector3* position, const Quaternion* rotation);

  // Every object made, in order; destroyed ones stay until they are half of it (readers pass over them).
  std::vector<System::Ref<SceneObject>> objects;
  size_t destroyedListed = 0;
  int32_t rootRemovalDeferred = 0;
  // Records are never erased before Reset (an unloaded scene's handle still names it); pointers stay valid.
  std::vector<std::unique_ptr<SceneRecord>> scenes;
  int32_t activeScene = 0;
  int32_t persistentScene = 0;
  int32_t templateScene = 0;
  int32_t nextSceneHandle = 1;

  std::vector<System::Ref<FrameBehaviour>> behaviours;
  std::vector<System::Ref<FrameBehaviour>> pendingStart;
  struct PendingDestroy {
    System::Ref<EngineObject> object;
    double due;
  };
  std::vector<PendingDestroy> pendingDestroy;
  std::vector<std::unique_ptr<RoutineState>> routines;
  std::vector<InvokeEntry> invokes;

  std::deque<System::Ref<SceneOperation>> sceneOperations;
  uint64_t phaseCounter = 1;

  Clock clock;
  ClockMode clockMode = ClockMode::Virtual;
  double frameRate = 30.0;
  std::chrono::steady_clock::time_point startWall = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point lastFrameWall = startWall;
  double nextDueWall = 0;  // seconds since startWall
  std::vector<FramePoller> pollers;
  int32_t nextPollerId = 1;
  struct OnLoadHook {
    std::string name;
    std::function<void()> hook;
  };
  std::vector<OnLoadHook> onLoadHooks;
  // What the parts of the engine that keep state beside the world add to Reset (PlayerLoop::AddResetStep); kept
  // across resets.
  std::vector<std::function<void()>> resetSteps;
  bool onLoadHooksRan = false;
  bool shutDown = false;
  bool paused = false;
  bool focused = true;
  int32_t dispatchDepth = 0;

  Event<Scene, LoadSceneMode> sceneLoaded;
  Event<Scene> sceneUnloaded;
  Event<Scene, Scene> activeSceneChanged;

private:
  World() = default;
};

}  // namespace HalvaneEngine
