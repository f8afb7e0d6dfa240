// Game: the frame-loop component that drives the scripts: queue, runtime updates, scheduled and next-frame calls.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/quickjs/JSValue.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "resources/Tuple.h"

namespace HalvaneEngine {
class JniObject;
class SceneObject;
}

namespace Quick {

class HttpManager;
class JsFunction;
class JsObject;
class ScriptRuntime;
class SoundManager;
class TimerManager;

class Game : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", Game, HalvaneEngine::FrameBehaviour);

public:
  // A scheduled script function with the `this` it is called on; the pair holds its own reference to `this`.
  using ScheduledCall = Tuple<System::Ref<JsFunction>, System::Ref<JsObject>>;

  // Only the main-thread queue; everything else is made when the component wakes.
  Game();
  ~Game() override;

  // The component once it has woken; null before (and after it is destroyed).
  static Game* Instance();
  static const System::Ref<HalvaneEngine::JniObject>& AndroidActivity();

  static void Init(HalvaneEngine::FrameBehaviour* component);
  static void Init(HalvaneEngine::SceneObject* sceneObject);
  // Evaluates, in the default runtime, the start script that requires "init" and then the module, and calls it
  // with the module's name as its argument.
  static void StartJs(const std::string& moduleName);
  // The text StartJs evaluates: a function of the module name.
  static std::string StartScript();
  static void ResetJsModules();

  // The scripts' TimerManager, SoundManager and httpManager.
  const System::Ref<TimerManager>& timerManager() const { return _timerManager; }
  const System::Ref<SoundManager>& soundManager() const { return _soundManager; }
  const System::Ref<HttpManager>& httpManager() const { return _httpManager; }
  const std::string& advertisingId() const { return _advertisingId; }

  // Null functions are not queued: a null call would end the pass with a host error.
  void ScheduleUpdate(const System::Ref<JsFunction>& function, JSValue thisValue);
  void UnScheduleUpdate(const System::Ref<JsFunction>& function);
  void ScheduleFixedUpdate(const System::Ref<JsFunction>& function, JSValue thisValue);
  void UnScheduleFixedUpdate(const System::Ref<JsFunction>& function);
  void NextFrameCall(const System::Ref<JsFunction>& function);

  // From any thread. The routine (an object implementing IEnumerator) starts on this component during the queue
  // step of the next frame.
  void RunOnMainThread(System::Ref<System::Object> routine);
  // The action runs in the routine's first step; the routine ends a frame later.
  void RunOnMainThread(std::function<void()> action);

  void SetAndroid2HalvaneMessageHandler(const System::Ref<JsFunction>& handler);
  void SetApplicationPauseHandler(const System::Ref<JsFunction>& handler);
  void SetApplicationFocusHandler(const System::Ref<JsFunction>& handler);

  // Entries the Android host calls on the object it was told about.
  void ReceiveAndroid2HalvaneMessage(const std::string& message);
  void ReceiveAndroid2HalvanePermissionMessage(const std::string& message);
  void ReceiveAndroid2HalvaneResumeMessage(const std::string& message);
  // The host's message road: the named entry of the Game on the named object; false when there is none.
  static bool SendHostMessage(const std::string& objectName, const std::string& methodName,
                              const std::string& message);

  void OpenAndroidApplicationDetailsSetting();
  void Restart();
  void Exit();
  // At the end of the frame, the callback gets a new RGB texture of the screen's size with the screen read into
  // it; the texture is the callback's from then on.
  void CaptureScreen(const System::Ref<JsFunction>& callback);

  // The answer of the engine's advertising-identifier request.
  void OnAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled, const std::string& error);

  size_t ScheduledUpdateCount() const { return _scriptUpdateList ? _scriptUpdateList->entries.size() : 0; }
  size_t ScheduledFixedUpdateCount() const {
    return _scriptFixedUpdateList ? _scriptFixedUpdateList->entries.size() : 0;
  }
  size_t NextFrameCallCount() const { return _nextFrameCallList ? _nextFrameCallList->size() : 0; }

  // The process-wide statics back to their start (tests).
  static void ResetStatics();

protected:
  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool pauseStatus) override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnDestroy() override;

private:
  // One scheduled call with what the pass needs read out of its handles, so that a live entry costs no visit to
  // them: the function and `this` values (lent by the handles the call holds), and the context and runtime, or
  // a null context when the function's handle was not live when last looked at.
  struct ScheduledEntry {
    JSValue function;
    JSValue self;
    JSContext* ctx;
    ScriptRuntime* runtime;
    System::Ref<ScheduledCall> call;
    // Rounds the entry up to 64 bytes: the pass then finds the list's length and each entry without a division.
    uint64_t padding;
  };
  static_assert(sizeof(ScheduledEntry) == 64);
  struct CallList {
    std::vector<ScheduledEntry> entries;
    // The handles' liveness generation when every entry was last read from its handles.
    uint64_t checkedAt = 0;
  };
  static ScheduledEntry MakeEntry(System::Ref<ScheduledCall> call);
  static void Schedule(std::unique_ptr<CallList>& list, const System::Ref<JsFunction>& function, JSValue thisValue);
  void UnSchedule(std::unique_ptr<CallList>& list, const System::Ref<JsFunction>& function);
  void RunScheduled(const std::unique_ptr<CallList>& list);
  void RunExecutionQueue();
  void RunNextFrameCalls();
  static void CallHandler(System::Ref<JsFunction> handler, bool flag);

  System::Ref<TimerManager> _timerManager;
  System::Ref<SoundManager> _soundManager;
  System::Ref<HttpManager> _httpManager;
  std::string _advertisingId;
  System::Ref<JsFunction> _android2HalvaneMessageHandler;
  System::Ref<JsFunction> _applicationPauseHandler;
  System::Ref<JsFunction> _applicationFocusHandler;
  std::unique_ptr<CallList> _scriptUpdateList;
  std::unique_ptr<CallList> _scriptFixedUpdateList;
  // A pass over a scheduled list borrows its entries; one unscheduled while a pass runs (perhaps by the very call
  // it holds) waits here until the outermost pass ends.
  int32_t _scheduledPasses = 0;
  std::vector<System::Ref<ScheduledCall>> _retiredCalls;
  std::unique_ptr<std::vector<System::Ref<JsFunction>>> _nextFrameCallList;
  // Held while the queue runs: a post from the main thread during the run lands in the same pass.
  std::recursive_mutex _executionQueueLock;
  std::deque<std::function<void()>> _executionQueue;
};

}  // namespace Quick
