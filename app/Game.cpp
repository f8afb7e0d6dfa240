// Game: creation of the shared services, the per-frame and fixed-step passes, host messages and quit.
#include "app/Game.h"
#include "app/HalvaneUtils.h"

#include <utility>

#include "app/CrelwinUtils.h"
#include "app/HttpManager.h"
#include "display/text/IconText.h"
#include "resources/SoundManager.h"
#include "platform/engine/render/Sprite.h"
#include "resources/OnlineFileUtils.h"
#include "resources/TextureFactory.h"
#include "resources/UIEventTrigger.h"
#include "app/TimerManager.h"
#include "app/Utils.h"
#include "marshal/Marshal.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/util/Log.h"
#include "host/quickjs/ScopedValue.h"
#include "host/services/QuickJsRequire.h"
#include "platform/engine/Application.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JniClass.h"
#include "platform/engine/JniObject.h"
#include "platform/engine/JniRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/system/Exception.h"

namespace Quick {
namespace {

Game* g_instance = nullptr;

System::Ref<HalvaneEngine::JniObject>& Activity() {
  static System::Ref<HalvaneEngine::JniObject> activity;
  return activity;
}

// The URL sprite loader's road to the HTTP manager and the pack check.
class HttpSpriteSource final : public IUrlSpriteSource {
public:
  explicit HttpSpriteSource(System::Ref<HttpManager> http) : _http(std::move(http)) {}
  void DownloadSprite(const std::string& url, const std::string& filePath,
                      std::function<void(bool, const std::string&)> callback) override {
    _http->DownloadSprite(url, filePath, std::move(callback));
  }
  bool IsAssetPackFile(const std::string& path) override {
    try {
      return Utils::CheckFileIsAssetbundle(path);
    } catch (const System::Exception&) {
      return false;
    }
  }

private:
  System::Ref<HttpManager> _http;
};

}  // namespace

Game::Game() = default;

Game::~Game() {
  if (g_instance == this) {
    g_instance = nullptr;
    UIEventTrigger::SetServices({});
  }
}

Game* Game::Instance() { return g_instance; }

const System::Ref<HalvaneEngine::JniObject>& Game::AndroidActivity() { return Activity(); }

void Game::ResetStatics() {
  g_instance = nullptr;
  Activity() = nullptr;
  IconText::loadCallBack = nullptr;
  SoundManager::SetRoutineHost(nullptr);
  SoundManager::SetTimeout(nullptr);
}

void Game::Init(HalvaneEngine::FrameBehaviour* component) {
  if (component == nullptr) throw System::ArgumentNullException("Value cannot be null.", "component");
  Init(component->sceneObject());
}

void Game::Init(HalvaneEngine::SceneObject* sceneObject) {
  if (sceneObject == nullptr) throw System::ArgumentNullException("Value cannot be null.", "sceneObject");
  if (sceneObject->GetComponent<Game>()) return;
  sceneObject->AddComponent<Game>();
}

std::string Game::StartScript() {
  const std::string indent(16, ' ');
  return "\n" + indent + "(function (moduleName) {\n" + indent + "  // _ = require('lodash');\n" + indent +
         "  require('init');\n" + indent + "  require(moduleName);\n" + indent + "})";
}

void Game::StartJs(const std::string& moduleName) {
  System::Ref<ScriptRuntime> runtime = JsEngine::defaultRuntime();
  JSContext* ctx = runtime ? runtime->nativeContext() : nullptr;
  if (!ctx) {
    Log::Error("StartJs: no default script runtime.", moduleName);
    return;
  }
  // The name goes in as a value: spliced into the source, a quote in it would run as code.
  ScopedValue start(ctx, runtime->EvalString(StartScript()));
  if (start.get().IsException()) return;  // logged by the evaluation
  ScopedValue name(ctx, runtime->NewJsValue(moduleName));
  JSValue arg = name.get();
  ScopedValue result(ctx, QuickJs::JS_Call(ctx, start.get(), JSValue::Undefined, 1, &arg));
  // Errors of the start script keep the evaluation's tag, as when the name was part of its text.
  if (result.get().IsException()) QuickJs::quick_dump_exception(ctx, "<eval_string>");
}

void Game::ResetJsModules() {
  for (const System::Ref<ScriptRuntime>& runtime : JsEngine::GetAllRuntime()) {
    if (JSContext* ctx = runtime->nativeContext()) QuickJsRequire::Reset(ctx);
  }
}

void Game::Awake() {
  g_instance = this;
  CrelwinUtils::SetEnabled(true, false);
  _timerManager = System::MakeRef<TimerManager>();
  _soundManager = System::MakeRef<SoundManager>(0.35f, 0.8f);
  // resources/ calls nothing here: the sound manager's fades run on this component, its one-shot effects leave
  // their map through these timers.
  SoundManager::SetRoutineHost(this);
  SoundManager::SetTimeout([timers = _timerManager](SoundManager::Handler handler, float seconds) {
    timers->SetTimeout(std::move(handler), seconds);
  });
  _httpManager = System::MakeRef<HttpManager>();
  // The stand-in engine has no advertising identifier service: the id stays empty, as on a device that
  // refuses the request (OnAdvertisingIdentifier is where an answer lands).
  _advertisingId.clear();

  HalvaneEngine::JniClass player(HalvaneEngine::JniRegistry::kPlayerClass);
  Activity() = player.GetStatic<System::Ref<HalvaneEngine::JniObject>>(HalvaneEngine::JniRegistry::kActivityField);
  if (Activity()) {
    HalvaneEngine::JniClass activityClass(Activity()->ClassName());
    activityClass.CallStatic("setHalvaneGameObject", {System::Any(sceneObject()->name())});
  }

  OnlineFileUtils::SetSource(std::make_shared<HttpSpriteSource>(_httpManager));
  // The pointer-event trigger waits on the real-time timers and plays the UI sounds bound to objects.
  System::Ref<TimerManager> timers = _timerManager;
  System::Ref<SoundManager> sounds = _soundManager;
  UIEventTriggerServices triggerServices;
  triggerServices.setTimeout = [timers](std::function<void()> action, float seconds) {
    timers->SetTimeout(std::move(action), seconds);
  };
  triggerServices.playBoundSound = [sounds](HalvaneEngine::SceneObject* target, int32_t eventType) {
    return sounds->PlayGameObjectSound(target, static_cast<UIEventType>(eventType));
  };
  UIEventTrigger::SetServices(std::move(triggerServices));

  IconText::loadCallBack = [](const std::string& imageName, const IconText::Delivery& deliver) {
    TextureFactory::Instance().LoadTexture(imageName, System::TypeOf<HalvaneEngine::Sprite>(), deliver);
  };
}

void Game::OnAdvertisingIdentifier(const std::string& advertisingId, bool trackingEnabled, const std::string& error) {
  (void)trackingEnabled;
  if (!error.empty()) {
    Log::Error("RequestAdvertisingIdentifier:", error);
    return;
  }
  _advertisingId = advertisingId;
}

void Game::Update() {
  RunExecutionQueue();
  JsEngine::OnScriptRuntimeUpdate();
  RunScheduled(_scriptUpdateList);
  RunNextFrameCalls();
}

void Game::FixedUpdate() { RunScheduled(_scriptFixedUpdateList); }

void Game::RunExecutionQueue() {
  // The queue is swapped out under its lock and run after releasing it: a poster never waits for the actions,
  // and actions queued while they run (by them or by other threads) run next frame.
  // An empty queue costs no allocation (even an empty deque allocates).
  {
    std::lock_guard<std::recursive_mutex> lock(_executionQueueLock);
    if (_executionQueue.empty()) return;
  }
  std::deque<std::function<void()>> actions;
  {
    std::lock_guard<std::recursive_mutex> lock(_executionQueueLock);
    actions.swap(_executionQueue);
  }
  while (!actions.empty()) {
    std::function<void()> action = std::move(actions.front());
    actions.pop_front();
    action();
  }
}

void Game::RunScheduled(const std::unique_ptr<CallList>& list) {
  if (!list) return;
  // The length is read again before each call: entries added during the pass run in it, and removing one at or
  // before the index shifts the next one past it.
  // Entries are borrowed, not copied: one removed during the pass waits in _retiredCalls until the pass is over,
  // so the function and `this` of a running call stay alive.
  struct Pass {
    Game& game;
    explicit Pass(Game& g) : game(g) { ++game._scheduledPasses; }
    ~Pass() {
      if (--game._scheduledPasses == 0) {
        std::vector<System::Ref<ScheduledCall>> retired;
        retired.swap(game._retiredCalls);
      }
    }
  } pass(*this);
  // One call scope for the whole pass: whatever an update releases waits until the pass is over, so each call
  // needs neither a scope nor a reference of its own.
  JsBase::CallScope scope;
  // What the entries read from their handles holds until a watched handle is released or a runtime goes: then
  // they read again, once for the whole list. A release during the pass sends the rest of it down the road that
  // checks each handle, as every call did before.
  CallList& calls = *list;
  uint64_t generation = JsBase::LivenessGeneration();
  if (generation != calls.checkedAt) {
    for (ScheduledEntry& entry : calls.entries) entry = MakeEntry(std::move(entry.call));
    calls.checkedAt = generation;
  }
  // Updates may add and remove entries: the vector is read again for each one.
  for (size_t i = 0; i < calls.entries.size(); ++i) {
    const ScheduledEntry& entry = calls.entries[i];
    if (entry.ctx && JsBase::LivenessGeneration() == calls.checkedAt) [[likely]] {
      JsFunction::CallLiveInScope(*entry.runtime, entry.ctx, entry.function, entry.self);
    } else {
      const ScheduledCall* call = entry.call.get();
      call->First()->CallThisHeld(call->Second()->thisValue());
    }
  }
}

Game::ScheduledEntry Game::MakeEntry(System::Ref<ScheduledCall> call) {
  const JsFunction& function = *call->First();
  ScriptRuntime* runtime = function.LiveRuntimeOrNull();
  return ScheduledEntry{function.identity(), call->Second()->thisValue(), runtime ? function.ctx() : nullptr,
                        runtime, std::move(call), 0};
}

void Game::RunNextFrameCalls() {
  if (!_nextFrameCallList || _nextFrameCallList->empty()) return;
  std::vector<System::Ref<JsFunction>> calls = std::move(*_nextFrameCallList);
  _nextFrameCallList->clear();
  for (const System::Ref<JsFunction>& call : calls) call->Call();
}

void Game::Schedule(std::unique_ptr<CallList>& list, const System::Ref<JsFunction>& function, JSValue thisValue) {
  if (!function) return;
  if (!list) list = std::make_unique<CallList>();
  // Its release must reach the entries that read its value.
  function->Watch();
  list->entries.push_back(MakeEntry(
      Tuple<>::Create(function, System::Ref<JsObject>(System::MakeRef<JsObject>(function->ctx(), thisValue)))));
}

void Game::UnSchedule(std::unique_ptr<CallList>& list, const System::Ref<JsFunction>& function) {
  if (!list) return;
  for (auto it = list->entries.begin(); it != list->entries.end(); ++it) {
    // The entry keeps the function's identity: handles on one script function are equal (JsFunction::AreEqual).
    if (it->call->First() == function || (function && it->function == function->identity())) {
      if (_scheduledPasses > 0) _retiredCalls.push_back(it->call);
      list->entries.erase(it);
      return;
    }
  }
}

void Game::ScheduleUpdate(const System::Ref<JsFunction>& function, JSValue thisValue) {
  Schedule(_scriptUpdateList, function, thisValue);
}

void Game::UnScheduleUpdate(const System::Ref<JsFunction>& function) { UnSchedule(_scriptUpdateList, function); }

void Game::ScheduleFixedUpdate(const System::Ref<JsFunction>& function, JSValue thisValue) {
  Schedule(_scriptFixedUpdateList, function, thisValue);
}

void Game::UnScheduleFixedUpdate(const System::Ref<JsFunction>& function) {
  UnSchedule(_scriptFixedUpdateList, function);
}

void Game::NextFrameCall(const System::Ref<JsFunction>& function) {
  if (!function) return;
  if (!_nextFrameCallList) _nextFrameCallList = std::make_unique<std::vector<System::Ref<JsFunction>>>();
  _nextFrameCallList->push_back(function);
}

void Game::RunOnMainThread(System::Ref<System::Object> routine) {
  if (!routine) throw System::ArgumentNullException("Value cannot be null.", "routine");
  auto* enumerator = dynamic_cast<System::Collections::IEnumerator*>(routine.get());
  if (enumerator == nullptr) throw System::ArgumentException("The routine is no enumerator.", "routine");
  std::lock_guard<std::recursive_mutex> lock(_executionQueueLock);
  _executionQueue.push_back([this, routine = std::move(routine), enumerator] { StartCoroutine(enumerator); });
}

void Game::RunOnMainThread(std::function<void()> action) {
  int step = 0;
  System::Ref<System::Object> routine = System::MakeRef<HalvaneEngine::LambdaRoutine>(
      [action = std::move(action), step]() mutable -> std::optional<System::Any> {
        if (step++ > 0) return std::nullopt;
        if (action) action();
        return System::Any();
      });
  RunOnMainThread(std::move(routine));
}

void Game::SetAndroid2HalvaneMessageHandler(const System::Ref<JsFunction>& handler) {
  _android2HalvaneMessageHandler = handler;
}

void Game::SetApplicationPauseHandler(const System::Ref<JsFunction>& handler) { _applicationPauseHandler = handler; }

void Game::SetApplicationFocusHandler(const System::Ref<JsFunction>& handler) { _applicationFocusHandler = handler; }

// By value: a handler that replaces itself drops the member's reference while it runs.
void Game::CallHandler(System::Ref<JsFunction> handler, bool flag) {
  if (handler) handler->Call(flag);
}

void Game::OnApplicationPause(bool pauseStatus) {
  HalvaneEngine::Debug::Log("application pause ~~~~~~~");
  CallHandler(_applicationPauseHandler, pauseStatus);
}

void Game::OnApplicationFocus(bool hasFocus) {
  HalvaneEngine::Debug::Log("application focus ~~~~~~~");
  CallHandler(_applicationFocusHandler, hasFocus);
}

void Game::ReceiveAndroid2HalvaneMessage(const std::string& message) {
  Log::Debug("Game.ReceiveAndroid2HalvaneMessage:", message);
  System::Ref<JsFunction> handler = _android2HalvaneMessageHandler;
  if (handler) handler->Call(message);
}

void Game::ReceiveAndroid2HalvanePermissionMessage(const std::string& message) {
  Log::Debug("ReceiveAndroid2HalvanePermissionMessage:", message);
}

void Game::ReceiveAndroid2HalvaneResumeMessage(const std::string& message) {
  Log::Debug("ReceiveAndroid2HalvaneResumeMessage:", message);
}

bool Game::SendHostMessage(const std::string& objectName, const std::string& methodName, const std::string& message) {
  System::Ref<HalvaneEngine::SceneObject> target = HalvaneEngine::SceneObject::Find(objectName);
  if (!target) return false;
  System::Ref<Game> game = target->GetComponent<Game>();
  if (!game) return false;
  if (methodName == "ReceiveAndroid2HalvaneMessage") {
    game->ReceiveAndroid2HalvaneMessage(message);
  } else if (methodName == "ReceiveAndroid2HalvanePermissionMessage") {
    game->ReceiveAndroid2HalvanePermissionMessage(message);
  } else if (methodName == "ReceiveAndroid2HalvaneResumeMessage") {
    game->ReceiveAndroid2HalvaneResumeMessage(message);
  } else {
    return false;
  }
  return true;
}

void Game::OpenAndroidApplicationDetailsSetting() {
  auto intent = System::MakeRef<HalvaneEngine::JniObject>(
      "android.content.Intent", std::vector<System::Any>{System::Any("android.settings.APPLICATION_DETAILS_SETTINGS")});
  try {
    HalvaneEngine::JniClass uri("android.net.Uri");
    System::Ref<HalvaneEngine::JniObject> data = uri.CallStatic<System::Ref<HalvaneEngine::JniObject>>(
        "fromParts", {System::Any("package"), System::Any(HalvaneEngine::Application::identifier()), System::Any()});
    intent->Call("addFlags", {System::Any(int32_t{0x10000000})});
    intent->Call("setData", {System::Any(data)});
    if (!Activity()) throw System::NullReferenceException();
    Activity()->Call("startActivity", {System::Any(System::Ref<HalvaneEngine::JniObject>(intent))});
  } catch (...) {
    intent->Dispose();
    throw;
  }
  intent->Dispose();
}

void Game::Restart() {
  Log::Debug("Restarting...");
  if (!Activity()) throw System::NullReferenceException();
  Activity()->Call("Restart", {System::Any(int32_t{200})});
}

void Game::Exit() {
  if (HalvaneEngine::Application::isEditor()) {
    Log::Warn("Exit Application.");
    return;
  }
  HalvaneEngine::Application::Quit();
}

void Game::CaptureScreen(const System::Ref<JsFunction>& callback) {
  System::Ref<JsFunction> target = callback;
  int step = 0;
  StartCoroutine([target, step]() mutable -> std::optional<System::Any> {
    if (step++ == 0) return System::Any(System::Ref<System::Object>(System::MakeRef<HalvaneEngine::WaitForEndOfFrame>()));
    // The screen, even while a script has a render texture active.
    if (target) target->Call(HalvaneUtils::ReadIntoNewTexture(nullptr, HalvaneEngine::TextureFormat::RGB24));
    return std::nullopt;
  });
}

void Game::OnDestroy() {
  // A destroyed component is no instance: host code asking for it later finds none instead of a dead object.
  if (g_instance == this) {
    g_instance = nullptr;
    SoundManager::SetRoutineHost(nullptr);
    SoundManager::SetTimeout(nullptr);
  }
}

}  // namespace Quick
